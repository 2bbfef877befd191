// The measured-data driver editor without a window: which controls the
// unit's data allows, the setups' New, Clone and Delete with the driver
// sets following, and the page file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "data_test_support.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/driver_edit_model.h"
#include "recording_context.h"
#include "file_bytes.h"

namespace {

// Uses the error_code forms, so a directory that cannot be opened counts as 0 instead of throwing,
// and a failing step ends the count. Subdirectories count as one entry and are not entered.
std::size_t FilesIn(const std::string& dir) {
  std::error_code error;
  std::size_t n = 0;
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) ++n;
  return n;
}

TEST(lsdlg_driver_model, LayoutFollowsUnitsDataAndModel) {
  // Filled by position: the inputs run from units to impLoaded and the expected layout from
  // editedUnit on, so a field added or moved here must move in every row too.
  struct Case {
    const char* name;
    int units, unit, model, shape;
    bool extended, splAs1, impAs1, splLoaded, impLoaded;
    int editedUnit;
    bool connection, selector, offAxisGroup, extendedLabel, piston, offAxisFile, height, width, asDrv1,
        splAs1Enabled, impAs1Enabled, splControls, scImp;
  };
  // The "as unit 1" boxes matter only while unit 2 is really edited. With units 1 and unit 1 the
  // edited unit falls back to 0, and set boxes then disable nothing. For unit 2 of two, a box can
  // be changed only when that unit has its own file loaded, and a set box switches off the
  // matching controls: SPL for splC, impedance for scI.
  const Case cases[] = {
      // name            units unit model shape ext   as1s  as1i  loadS loadI  edit conn  sel   group extL  pist  file  hgt   wid   asDrv asSE  asIE  splC  scI
      {"one unit",           1, 0, 0, 0, false, true,  true,  false, false, 0, false, false, true,  false, true,  false, false, false, false, true,  true,  true,  true},
      {"2 -> 1, unit 2",     1, 1, 0, 0, false, true,  true,  true,  true,  0, false, false, true,  false, true,  false, false, false, false, true,  true,  true,  true},
      {"unit 2 as unit 1",   2, 1, 0, 0, false, true,  true,  false, false, 1, true,  true,  true,  false, true,  false, false, false, true,  false, false, false, false},
      {"unit 2 own data",    2, 1, 0, 0, false, false, false, true,  true,  1, true,  true,  true,  false, true,  false, false, false, true,  true,  true,  true,  true},
      {"unit 1 of two",      2, 0, 0, 0, false, true,  true,  false, false, 0, true,  true,  true,  false, true,  false, false, false, false, true,  true,  true,  true},
      {"rectangular",        1, 0, 0, 1, false, true,  true,  true,  true,  0, false, false, true,  false, true,  false, true,  true,  false, true,  true,  true,  true},
      {"imported text",      1, 0, 1, 1, false, true,  true,  true,  true,  0, false, false, true,  false, false, true,  false, true,  false, true,  true,  true,  true},
      {"imported Praxis",    1, 0, 2, 0, false, true,  true,  true,  true,  0, false, false, true,  false, false, true,  false, false, false, true,  true,  true,  true},
      {"extended SPL file",  1, 0, 0, 0, true,  true,  true,  true,  true,  0, false, false, false, true,  true,  false, false, false, false, true,  true,  true,  true},
      {"unit 2 SPL only",    2, 1, 0, 0, false, false, true,  true,  false, 1, true,  true,  true,  false, true,  false, false, false, true,  true,  false, true,  false},
  };
  for (const Case& c : cases) {
    // The call takes extended before model and shape, unlike the order of the table's columns.
    const DriverEditLayout l = driverEditLayout(c.units, c.unit, c.extended, c.model, c.shape, c.splAs1, c.impAs1,
                                                c.splLoaded, c.impLoaded);
    EXPECT_EQ(l.editedUnit, c.editedUnit) << c.name;
    EXPECT_EQ(l.connectionShown, c.connection) << c.name;
    EXPECT_EQ(l.unitSelectorShown, c.selector) << c.name;
    EXPECT_EQ(l.offAxisGroupShown, c.offAxisGroup) << c.name;
    EXPECT_EQ(l.extendedLabelShown, c.extendedLabel) << c.name;
    EXPECT_EQ(l.pistonShown, c.piston) << c.name;
    EXPECT_EQ(l.offAxisFileShown, c.offAxisFile) << c.name;
    EXPECT_EQ(l.heightShown, c.height) << c.name;
    EXPECT_EQ(l.widthLabel, c.width) << c.name;
    EXPECT_EQ(l.asDrv1Shown, c.asDrv1) << c.name;
    EXPECT_EQ(l.splAs1Enabled, c.splAs1Enabled) << c.name;
    EXPECT_EQ(l.impAs1Enabled, c.impAs1Enabled) << c.name;
    EXPECT_EQ(l.splControlsEnabled, c.splControls) << c.name;
    EXPECT_EQ(l.scImpEnabled, c.scImp) << c.name;
  }
}

TEST(lsdlg_driver_model, FileFieldsShowTheTailOfLoadedFiles) {
  // The name has 1 + 80 + 8 = 89 characters, so the field drops the first 19 and shows the last
  // 70, which keeps the file name visible. The loaded flag alone turns the field to "Not in use",
  // whatever the name.
  const std::string longName = "/" + std::string(80, 'd') + "/spl.txt";
  EXPECT_EQ(DriverFileField(longName, true), longName.substr(longName.size() - 70));
  EXPECT_EQ(DriverFileField("/a/spl.txt", true), "/a/spl.txt");
  EXPECT_EQ(DriverFileField("/a/spl.txt", false), "Not in use");
  EXPECT_STREQ(kSmoothingItems[5], "1 octave");
}

// Gives each test a design holding one measured driver. The driver pointer is handed to the
// design's component list and is not deleted here.
class lsdlg_driver_setups : public testing::Test {
 protected:
  void SetUp() override {
    driver = static_cast<TDriverComponent*>(CreateComponent(CT_DRIVER, &design));
    design.components.Append(driver);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& s : driver->setups) names.push_back(s->nickName);
    return names;
  }
  // Renames the setup a new component already has, then adds one for each further name. It relies
  // on AddDriverSetup making the new setup current, so the last name ends up current. The list
  // must not be empty.
  void Name(const std::vector<std::string>& names) {
    driver->setups.front()->SetNickName(names.front());
    for (std::size_t k = 1; k < names.size(); ++k) {
      AddDriverSetup(*driver);
      driver->current().SetNickName(names[k]);
    }
  }
  // Must stay declared before design, which is constructed with it: members are built in this
  // order and destroyed in reverse.
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  TDriverComponent* driver = nullptr;
};

TEST_F(lsdlg_driver_setups, NewAndCloneAppendAndBecomeCurrent) {
  Name({"Bass"});
  AddDriverSetup(*driver);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bass", "New driver setup"}));
  EXPECT_EQ(driver->dIndex, 1);
  EXPECT_EQ(driver->dCount, 2);

  // The clone carries every value of its source, through its text form.
  driver->dIndex = 0;
  TDriver& bass = driver->current();
  // The values are set on the setup and on its second unit, so a clone that copied only the
  // setup's own fields would fail. 2.5 and 0.125 have exact binary and short decimal forms, so
  // they can be compared exactly after passing through text.
  bass.nDriverUnits = 2;
  bass.elConn = 1;
  bass.vcHeatKperW = 2.5;
  bass.SetText("two woofers");
  bass.units[1]->dX = 0.125;
  bass.units[1]->splAs1 = false;
  // Counted before the clone so that the check at the end can show that cloning leaves no extra
  // file in the temporary directory.
  const std::size_t filesBefore = FilesIn(ctx.paths().tempDir());
  CloneDriverSetup(*driver);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bass", "New driver setup", "Clone - Bass"}));
  // The clone goes to the end of the list, not next to its source: the source is 0 and the clone
  // is 2.
  EXPECT_EQ(driver->dIndex, 2);
  EXPECT_EQ(driver->dCount, 3);
  const TDriver& clone = driver->current();
  EXPECT_EQ(clone.nDriverUnits, 2);
  EXPECT_EQ(clone.elConn, 1);
  EXPECT_EQ(clone.vcHeatKperW, 2.5);
  EXPECT_EQ(clone.dText, "two woofers");
  EXPECT_EQ(clone.units[1]->dX, 0.125);
  EXPECT_FALSE(clone.units[1]->splAs1);
  EXPECT_EQ(clone.owner, driver);
  EXPECT_EQ(FilesIn(ctx.paths().tempDir()), filesBefore);

  // A 45-byte name gives a 49-byte clone name.
  driver->current().SetNickName(std::string(45, 'n'));
  CloneDriverSetup(*driver);
  // The prefix "Clone - " takes 8 bytes, so 45 + 8 = 53 is cut to the limit of 49 and 41 of the
  // n's remain.
  EXPECT_EQ(driver->current().nickName, "Clone - " + std::string(41, 'n'));
  EXPECT_EQ(driver->current().nickName.size(), TDriver::kMaxNickName);
}

TEST_F(lsdlg_driver_setups, DeleteMakesTheNeighbourCurrentAndNeverTheLast) {
  struct Case {
    int current;
    std::vector<std::string> names;
    int dIndex;
  };
  // The setup before the deleted one becomes current: deleting 1 gives 0 and deleting 2 gives 1.
  // Deleting 0 has none before it, so the index stays 0 and now means B.
  const Case cases[] = {{0, {"B", "C"}, 0}, {1, {"A", "C"}, 0}, {2, {"A", "B"}, 1}};
  for (const Case& c : cases) {
    RecordingContext context;
    TGenFilter d(context, false);
    auto* driverHere = static_cast<TDriverComponent*>(CreateComponent(CT_DRIVER, &d));
    d.components.Append(driverHere);
    // Names() and Name() work on the fixture's pointer, so it is aimed at this case's own driver.
    // It is cleared at the end of the pass because the local design goes out of scope there.
    driver = driverHere;
    Name({"A", "B", "C"});
    driver->dIndex = c.current;
    EXPECT_TRUE(DeleteDriverSetup(*driver));
    EXPECT_EQ(Names(), c.names) << c.current;
    EXPECT_EQ(driver->dIndex, c.dIndex) << c.current;
    EXPECT_EQ(driver->dCount, 2);
    driver = nullptr;
  }
  // Back to the driver from SetUp, the only component of the fixture's design. It still has its
  // single setup, so the delete is refused and changes nothing.
  driver = static_cast<TDriverComponent*>(design.components.head);
  EXPECT_FALSE(DeleteDriverSetup(*driver));
  EXPECT_EQ(driver->setups.size(), 1u);
}

TEST_F(lsdlg_driver_setups, DriverSetsKeepRecallingTheirSetupAfterADelete) {
  Name({"A", "B", "C"});
  // A set's entry recalls a setup by index, not by name or pointer, so deleting a setup must
  // renumber the entries of every set, not just those of the current one.
  design.driverSet.currentSet().AddComponent(driver);
  design.driverSet.NewSet();  // S1
  // NewSet makes the new set current, so each of these assignments lands in the set just created.
  design.driverSet.currentSet().entries[0].dIndex = 2;
  design.driverSet.NewSet();  // S2
  design.driverSet.currentSet().entries[0].dIndex = 1;
  design.driverSet.NewSet();  // S3 recalls A, which goes
  design.driverSet.currentSet().entries[0].dIndex = 0;
  driver->dIndex = 0;
  ASSERT_TRUE(DeleteDriverSetup(*driver));
  // With A (0) gone the indexes above it move down by one: 2 becomes 1 and 1 becomes 0. The entry
  // that named A itself takes the driver's new current index.
  EXPECT_EQ(design.driverSet.set(1).entries[0].dIndex, 1);  // C
  EXPECT_EQ(design.driverSet.set(2).entries[0].dIndex, 0);  // B
  EXPECT_EQ(design.driverSet.set(3).entries[0].dIndex, 0);  // the new current setup
  // Selecting the sets checks that the renumbered indexes lead to the right setups, not merely
  // that the numbers changed.
  design.driverSet.SelectSet(1);
  EXPECT_EQ(driver->current().nickName, "C");
  design.driverSet.SelectSet(2);
  EXPECT_EQ(driver->current().nickName, "B");
}

TEST(lsdlg_driver_model, PageFileIsReadOnlyWhenItIsEightBytesOfAFile) {
  const std::string dir = MakeTestDir("pages");
  const DialogState defaults{1, 0};
  const std::string good = dir + "/good.cfg";
  ASSERT_TRUE(WriteDialogStateFile(good, {0, 1}));
  // Two 32-bit integers, low byte first: outer, then inner. The length is given explicitly because
  // the text would otherwise end at its first zero byte.
  EXPECT_EQ(FileBytes(good), std::string("\0\0\0\0\x01\0\0\0", 8));
  WriteTextFile(dir + "/long.cfg", std::string("\0\0\0\0\x01\0\0\0\0", 9));
  // Right size, but outer is 2 where only 0 and 1 are pages. Only that field falls back to its
  // default, 1; inner keeps the 1 from the file.
  WriteTextFile(dir + "/range.cfg", std::string("\x02\0\0\0\x01\0\0\0", 8));
  std::filesystem::create_directory(dir + "/dir.cfg");
  // Opening a FIFO for reading normally waits for a writer. None comes here, so a reader that did
  // not turn it away would hang the test.
  ASSERT_EQ(::mkfifo((dir + "/fifo.cfg").c_str(), 0600), 0);
  struct Case {
    const char* file;
    DialogState expected;
  };
  const Case cases[] = {{"good.cfg", {0, 1}},  {"long.cfg", {1, 0}}, {"range.cfg", {1, 1}},
                        {"dir.cfg", {1, 0}},   {"fifo.cfg", {1, 0}}, {"missing.cfg", {1, 0}}};
  for (const Case& c : cases) {
    // The two 2s are the page counts of outer and inner, so an index must lie below them.
    const DialogState s = ReadDialogStateFile(dir + "/" + c.file, 2, 2, defaults);
    EXPECT_EQ(s.outer, c.expected.outer) << c.file;
    EXPECT_EQ(s.inner, c.expected.inner) << c.file;
  }
  // A directory in the way: not written, nothing left behind.
  EXPECT_FALSE(WriteDialogStateFile(dir + "/dir.cfg", {0, 0}));
  EXPECT_FALSE(WriteDialogStateFile("", {0, 0}));
  // A file that was not read is not written over with the default pages;
  // pages the user chose keep it aside as "<name>.bad".
  const auto bytesOf = [](const std::string& path) { return FileBytes(path); };
  // Reports success although the file is left as it was: the default pages are not worth replacing
  // an unread file.
  EXPECT_TRUE(WriteDialogStateFile(dir + "/long.cfg", defaults));
  EXPECT_EQ(bytesOf(dir + "/long.cfg"), std::string("\0\0\0\0\x01\0\0\0\0", 9));
  EXPECT_TRUE(WriteDialogStateFile(dir + "/long.cfg", {0, 1}));
  EXPECT_EQ(bytesOf(dir + "/long.cfg.bad"), std::string("\0\0\0\0\x01\0\0\0\0", 9));
  // Inner 1 can only come from the newly written file, as the default is 0.
  EXPECT_EQ(ReadDialogStateFile(dir + "/long.cfg", 2, 2, defaults).inner, 1);
}

}  // namespace
