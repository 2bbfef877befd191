/*
 * Carries out the actions of the driver-set bar on a design's driver sets. The functions that
 * choose, add and delete mark the design modified themselves and return the update code for the
 * window to act on.
 */
#include "driver_set_bar.h"

#include "core/document/gen_filter.h"
#include "core/document/text_format.h"
#include "core/document/update_codes.h"

DriverSetBarRows DriverSetRows(const TGenFilter& design) {
  DriverSetBarRows rows;
  const TDriverSet& sets = design.driverSet;
  for (int i = 0; i < sets.nItems(); ++i) rows.names.push_back(sets.set(i).nickName);
  rows.current = sets.itemsIndex();
  return rows;
}

void RenameDriverSet(TGenFilter& design, const std::string& text, bool markModified) {
  std::string name = text;
  CutText(name, TDriverSetItems::kMaxNickName);
  design.driverSet.currentSet().nickName = name;
  if (markModified) design.modified = true;
}

int ChooseDriverSet(TGenFilter& design, int index, const std::string& text) {
  if (index < 0) return 0;
  // Set before the next test, so choosing the set that is already current still marks the design
  // modified, though it returns 0.
  design.modified = true;
  if (index == design.driverSet.itemsIndex() || index >= design.driverSet.nItems()) return 0;
  design.driverSet.SelectSet(index);
  // SelectSet comes first because the rename acts on the current set.
  RenameDriverSet(design, text, false);
  return UPD_ALL;
}

int AddDriverSet(TGenFilter& design) {
  // Each new set gets a name of its own ("Driver set 2", "Driver set 3", ...),
  // so that the list tells the sets apart.
  TDriverSet& sets = design.driverSet;
  const auto taken = [&sets](const std::string& name) {
    for (int i = 0; i < sets.nItems(); ++i)
      if (sets.set(i).nickName == name) return true;
    return false;
  };
  std::string name;
  // The empty name forces a first pass. With two sets, one of them named "Driver set 3", n starts
  // at 3, finds that taken and ends with "Driver set 4".
  for (int n = sets.nItems() + 1; name.empty() || taken(name); ++n) name = "Driver set " + std::to_string(n);
  sets.NewSet();
  sets.currentSet().nickName = name;
  design.modified = true;
  return UPD_SCHEMATIC;
}

int DeleteDriverSet(TGenFilter& design) {
  design.driverSet.DeleteSet();
  design.driverSet.SelectSet(design.driverSet.itemsIndex());
  design.modified = true;
  return UPD_RESIMULATE_REDRAW;
}
