#pragma once
#include <string>

#include "loudspeaker/enclosures/dialog_models.h"

class TData;
class TDriverComponent;

// What the measured-data driver editor shows and does, without a window:
// which controls the edited unit's data allow, the setup list's New, Clone
// and Delete, the file fields, and the pages kept between sessions.

// Which of the editor's controls are shown and enabled.
struct DriverEditLayout {
  int editedUnit = 0;               // limited to the setup's units
  bool connectionShown = false;     // "Series" / "Parallel"
  bool unitSelectorShown = false;
  bool offAxisGroupShown = true;    // with the smoothing list and "Phase lag simulation"
  bool extendedLabelShown = false;  // "Ext. off axis"
  bool pistonShown = true;          // shape list, radius/width and their labels
  bool offAxisFileShown = false;    // the off-axis file field and its "Browse"
  bool heightShown = false;         // rectangular piston only
  bool widthLabel = false;          // "Width" instead of "Radius"
  bool asDrv1Shown = false;         // both "As drv 1" boxes
  bool splAs1Enabled = true;
  bool impAs1Enabled = true;
  bool splControlsEnabled = true;   // scaling, delay, smoothing, shape, a, h, transfer function, phase lag, model
  bool scImpEnabled = true;
};

// extendedOffAxis: the SPL data the unit uses carries off-axis blocks;
// splLoaded/impLoaded: the unit's own data is loaded.
DriverEditLayout driverEditLayout(int nDriverUnits, int unit, bool extendedOffAxis, int offAxisModel, int shape,
                                  bool splAs1, bool impAs1, bool splLoaded, bool impLoaded);

// The smoothing choices, index = the data's smoothing value.
inline constexpr const char* kSmoothingItems[] = {"None",         "1/24th octave", "1/12th octave",
                                                  "1/6th octave", "1/3rd octave",  "1 octave"};

// A file field: the last 70 bytes of the name when the data is loaded,
// else "Not in use".
std::string DriverFileField(const std::string& fileName, bool loaded);

// Appends a default setup named "New driver setup" and makes it current.
void AddDriverSetup(TDriverComponent& c);
// Appends a copy of the current setup (through its own text form, in
// memory) named "Clone - <name>" (cut to 49 bytes) and makes it current.
void CloneDriverSetup(TDriverComponent& c);
// Deletes the current setup (never the only one): the next one becomes
// current when it was the first, else its predecessor. The design's driver
// sets follow (entries of later setups move down by one). False when
// nothing was deleted.
bool DeleteDriverSetup(TDriverComponent& c);

// The pages an editor was left on, kept as 8 bytes in a file of the user
// directory. A missing, unreadable or damaged file (a directory, a FIFO, a
// file of another size) gives the defaults; indices are range-checked. A
// file that is there but refused, or whose page a default replaced, is kept
// from being written over and kept aside before it is (user_file_guard.h).
DialogState ReadDialogStateFile(const std::string& path, int outerCount, int innerCount, DialogState defaults);
// Written atomically, as a per-user file; false when it could not be written.
bool WriteDialogStateFile(const std::string& path, const DialogState& state);
