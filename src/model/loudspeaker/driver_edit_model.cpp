/*
 * Holds the logic of the driver editor apart from its window: the control layout, the changes to
 * the setup list, and the file that remembers the open pages. Layout is a pure function of the
 * unit's flags. New, Clone and Delete change the component's setups and keep dCount and dIndex in
 * step with them. Page state passes through the 8-byte encoding of the dialog models, and a file
 * that cannot be used as it stands is reported to the user file guard before defaults take its
 * place.
 */
#include "driver_edit_model.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <sstream>

#include "core/document/atomic_file.h"
#include "core/document/data_file.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "core/document/user_file_guard.h"
#include "core/support/helpers.h"
#include "loudspeaker/drivers/driver_component.h"

namespace {

constexpr int kShownFileChars = 70;
constexpr char kCloneFormat[] = "Clone - ";

// Takes ownership of the setup. dCount and dIndex are set from the list after the push, so both
// agree with it.
void AppendCurrent(TDriverComponent& c, std::unique_ptr<TDriver> setup) {
  c.setups.push_back(std::move(setup));
  c.dCount = static_cast<int>(c.setups.size());
  c.dIndex = c.dCount - 1;
}

}  // namespace

DriverEditLayout driverEditLayout(int nDriverUnits, int unit, bool extendedOffAxis, int offAxisModel, int shape,
                                  bool splAs1, bool impAs1, bool splLoaded, bool impLoaded) {
  DriverEditLayout l;
  const int units = std::clamp(nDriverUnits, 1, 2);
  // An index beyond the units in use falls back to the last one: unit 1 of a one-unit setup
  // becomes 0.
  l.editedUnit = std::clamp(unit, 0, units - 1);
  l.connectionShown = units > 1;
  l.unitSelectorShown = units > 1;
  l.offAxisGroupShown = !extendedOffAxis;
  l.extendedLabelShown = extendedOffAxis;
  l.pistonShown = offAxisModel == 0;
  l.offAxisFileShown = offAxisModel != 0;
  l.widthLabel = shape == 1;
  l.heightShown = l.pistonShown && shape == 1;
  // Only the second unit can borrow from the first, so the first keeps its controls enabled by
  // default. Borrowing SPL or impedance disables the second unit's own controls for that data, and
  // the boxes themselves depend on its own data being loaded.
  if (l.editedUnit > 0) {
    l.asDrv1Shown = true;
    l.splAs1Enabled = splLoaded;
    l.impAs1Enabled = impLoaded;
    l.splControlsEnabled = !splAs1;
    l.scImpEnabled = !impAs1;
  }
  return l;
}

std::string DriverFileField(const std::string& fileName, bool loaded) {
  return loaded ? RightChars(fileName, kShownFileChars) : std::string("Not in use");
}

void AddDriverSetup(TDriverComponent& c) {
  auto setup = std::make_unique<TDriver>(&c);
  setup->SetNickName("New driver setup");
  AppendCurrent(c, std::move(setup));
}

void CloneDriverSetup(TDriverComponent& c) {
  const TDriver& source = c.current();
  std::stringstream text;
  source.Save(text);
  std::string header;
  ReadLine(text, header);  // "Driver": the reader starts after it
  auto clone = std::make_unique<TDriver>(&c);
  std::vector<std::string> problems;
  clone->Load(text, problems);
  // Named after Load, so that a name read from the source's text cannot replace it.
  clone->SetNickName(kCloneFormat + source.nickName);
  AppendCurrent(c, std::move(clone));
}

bool DeleteDriverSetup(TDriverComponent& c) {
  if (c.setups.size() <= 1) return false;
  const int k = std::clamp(c.dIndex, 0, static_cast<int>(c.setups.size()) - 1);
  c.setups.erase(c.setups.begin() + k);
  c.dCount = static_cast<int>(c.setups.size());
  // With three setups, deleting index 2 selects 1, and deleting index 0 leaves 0, which is now the
  // former second setup.
  c.dIndex = k == 0 ? 0 : k - 1;
  // The driver sets are given the index the setup had before the erase, since their entries still
  // count by the old list.
  if (c.owner) c.owner->driverSet.SetupRemoved(&c, k);
  return true;
}

namespace {

FileWriter WriterOf(const DialogState& state) {
  // The bytes are captured by value, so the writer stays valid after the state it was made from is
  // gone.
  return [bytes = EncodeDialogState(state)](std::ostream& out) {
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  };
}

}  // namespace

DialogState ReadDialogStateFile(const std::string& path, int outerCount, int innerCount, DialogState defaults) {
  if (path.empty()) return defaults;
  std::string bytes;
  const DataFileRead read = ReadDataFile(path, bytes, 8);
  if (read && bytes.size() == 8) {
    const DialogState state = DecodeDialogState(bytes, outerCount, innerCount, defaults);
    // A page the editor does not have is replaced by its default: the file
    // is kept aside before it is written over, without a word, as a
    // refused one is.
    const DialogState held = DecodeDialogState(bytes, std::numeric_limits<int>::max(),
                                               std::numeric_limits<int>::max(), defaults);
    if (state.outer != held.outer || state.inner != held.inner)
      NoteReplacedValuesKept(path, WriterOf(state), UserFileWrite::OnItsOwn);
    return state;
  }
  // Not ours: the pages shown by default are not written over it.
  if (UserFileExists(path)) NoteRefusedUserFile(path, read ? "not 8 bytes" : read.reason, WriterOf(defaults));
  return defaults;
}

bool WriteDialogStateFile(const std::string& path, const DialogState& state) {
  if (path.empty()) return false;
  return WriteUserFile(path, WriterOf(state)).ok;
}
