// The schematic's driver-set bar actions on a design.
#include <gtest/gtest.h>

#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/update_codes.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "recording_context.h"
#include "shell/driver_set_bar.h"

TEST(driverset_bar, NewChooseRenameAndDelete) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  auto* driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &d));
  driver->AddUnit(nullptr);  // setups 0 and 1, 1 current
  d.components.Append(driver);
  d.modified = false;

  EXPECT_EQ(AddDriverSet(d), UPD_SCHEMATIC);
  EXPECT_TRUE(d.modified);
  EXPECT_EQ(d.driverSet.currentSet().nickName, "Driver set 2");
  RenameDriverSet(d, "Second " + std::string(60, 'x'), false);
  EXPECT_EQ(d.driverSet.currentSet().nickName.size(), 51u);
  driver->SetDriverIndex(0);

  d.modified = false;
  EXPECT_EQ(ChooseDriverSet(d, -1, "typed"), 0);  // typing chooses nothing
  EXPECT_FALSE(d.modified);
  EXPECT_EQ(ChooseDriverSet(d, 1, "same"), 0);  // already current: only modified
  EXPECT_TRUE(d.modified);
  EXPECT_EQ(d.driverSet.itemsIndex(), 1);

  // The first set was made before the driver was placed: it has no entry.
  d.driverSet.set(0).AddComponent(driver);
  d.driverSet.set(0).entries[0].dIndex = 1;
  EXPECT_EQ(ChooseDriverSet(d, 0, "First"), UPD_ALL);
  EXPECT_EQ(driver->dIndex, 1);
  EXPECT_EQ(d.driverSet.currentSet().nickName, "First");

  const DriverSetBarRows rows = DriverSetRows(d);
  EXPECT_EQ(rows.names.size(), 2u);
  EXPECT_EQ(rows.current, 0);

  EXPECT_EQ(DeleteDriverSet(d), UPD_RESIMULATE_REDRAW);
  ASSERT_EQ(d.driverSet.nItems(), 1);
  EXPECT_EQ(d.driverSet.currentSet().nickName.substr(0, 6), "Second");
  EXPECT_EQ(driver->dIndex, 1);  // the remaining set is applied
}

// Every new set gets a name no other set bears.
TEST(driverset_bar, NewSetsAreNamedApart) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  struct Step {
    const char* renameCurrentTo;  // before the new set; null: keep
    const char* newName;
  };
  for (const Step& step : {Step{nullptr, "Driver set 2"}, Step{nullptr, "Driver set 3"},
                           Step{"Driver set 5", "Driver set 4"}, Step{"Driver set", "Driver set 6"}}) {
    if (step.renameCurrentTo) RenameDriverSet(d, step.renameCurrentTo, true);
    AddDriverSet(d);
    EXPECT_EQ(d.driverSet.currentSet().nickName, step.newName);
  }
  EXPECT_EQ(d.driverSet.set(0).nickName, "Driver set");
}
