#pragma once
#include <vector>

class TGenFilter;
class TTSDriverComponent;

// A design copied through its text (a stored set, its recall) names the
// files of its T/S driver units but does not hold the units: an untitled
// unit would come back as the default one, an edited unit as what its file
// holds. Such copies take the units themselves instead.

// While one is open on this thread, a T/S driver read from a text names its
// units without reading their files; CopyDriverUnits fills them.
class UnitFilesUnreadScope {
 public:
  UnitFilesUnreadScope();
  ~UnitFilesUnreadScope();
  UnitFilesUnreadScope(const UnitFilesUnreadScope&) = delete;
  UnitFilesUnreadScope& operator=(const UnitFilesUnreadScope&) = delete;

 private:
  bool outer_;
};
bool UnitFilesUnread();

// Every T/S driver of the design in chain order, group members of every
// value set included (a stored value set's driver holds units as well).
std::vector<TTSDriverComponent*> EveryTSDriver(const TGenFilter& design);

// Gives each T/S driver of `to` copies of the units of the driver in the
// same place of `from` (EveryTSDriver), as when
// `to` was just read from `from`'s text: values, file names, the current
// unit and what counts as unsaved. A driver with no counterpart of the same
// name reads its units' files. Returns how many drivers took copies; the
// caller rebuilds the network when it is more than none (a dual voice coil
// has more pins).
int CopyDriverUnits(const TGenFilter& from, TGenFilter& to);
