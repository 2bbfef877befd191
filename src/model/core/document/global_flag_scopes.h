#pragma once
#include "program_values.h"

// The program-wide flags set for one scope and put back on every way out,
// exceptions included, so a failed paste, recall or evaluation cannot leave
// them changed.
template <bool (*Get)(), void (*Set)(bool), bool kValue>
class GlobalFlagScope {
 public:
  GlobalFlagScope() : was_(Get()) { Set(kValue); }
  ~GlobalFlagScope() { Set(was_); }
  GlobalFlagScope(const GlobalFlagScope&) = delete;
  GlobalFlagScope& operator=(const GlobalFlagScope&) = delete;

 private:
  bool was_;
};

// Copies read in this scope keep their fresh numbers (paste, list clone).
using RenumberOnLoadScope = GlobalFlagScope<GetRenumberOnLoad, SetRenumberOnLoad, true>;

// Parts released in this scope leave the references of their neighbours
// alone: the whole chain is being destroyed with them (a design's end, or a
// load that replaces every part).
using KeepLinksOnReleaseScope = GlobalFlagScope<GetUnlinkOnRelease, SetUnlinkOnRelease, false>;

// Components evaluated in this scope produce only the complex responses
// (the polar map's evaluations).
using QuickSimulationScope = GlobalFlagScope<IsQuickSimulation, SetQuickSimulation, true>;
