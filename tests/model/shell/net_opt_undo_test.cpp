// The optimizer's undo record: unique copies in the temp directory, a run
// on opt_lc undone bit for bit, damaged copies refused without a change,
// and the T/S driver's unit parameters restored.
#include "shell/net_opt_undo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/components/component_array.h"
#include "core/components/passive_component.h"
#include "core/document/data_file.h"
#include "core/support/random.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "shell/store_areas.h"
#include "shell_test_support.h"
#include "tools/optimizer/net_opt_run.h"

namespace {

// The project and preset files are looked for in the directory the environment variable names, or
// in the working directory when it is not set.
std::string Xcheck(const std::string& name) {
  const char* dir = std::getenv("QUENOR_XCHECK_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

class NetOptUndoTest : public SessionTest {
 protected:
  void Open(const char* name) {
    ASSERT_TRUE(session.Open(Xcheck(name)));
    design = session.currentFilter();
    design->editMode = false;
    design->Simulate();
    ctx.optimizerShown = true;
  }
  // Finds a resistor, coil or capacitor by the designator it displays, and gives null when there
  // is none. The tests call it anew after a restore instead of keeping a part's pointer across it.
  TPassiveComponent* Part(const std::string& designator) {
    for (TComponentBase* c : design->components.list(CL_RLC)) {
      auto* part = static_cast<TPassiveComponent*>(c);
      if (part->GetValueDisplay().designator == designator) return part;
    }
    return nullptr;
  }
  bool Write() {
    std::string reason;
    return undo.Write(*design, ctx.paths(), areas, reason);
  }

  StoreAreaHooks storeHooks;
  // Built on the session and on storeHooks, so storeHooks has to be declared before it.
  StoreAreas areas{session, storeHooks};
  NetOptUndo undo;
  TGenFilter* design = nullptr;
};

TEST_F(NetOptUndoTest, CopiesHaveFreshUniqueNamesInTheTempDirectory) {
  Open("opt_lc.kav");
  ASSERT_TRUE(Write());
  const std::string first = undo.designFile();
  // A second record replaces the first: it gets a new name and the earlier file is deleted.
  ASSERT_TRUE(Write());
  const std::string second = undo.designFile();
  EXPECT_NE(first, second);
  EXPECT_FALSE(std::filesystem::exists(first));  // the old record went
  EXPECT_TRUE(std::filesystem::exists(second));
  EXPECT_EQ(std::filesystem::path(second).parent_path(), std::filesystem::path(ctx.paths().tempDir()));
  // rfind with position 0 can match just at the start, so this tests the prefix of the name.
  EXPECT_EQ(std::filesystem::path(second).filename().string().rfind("Quenor_tmp", 0), 0u);
  EXPECT_TRUE(undo.unitFiles().empty());  // no T/S driver
  undo.Discard();
  EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(NetOptUndoTest, UndoAfterTheOptLcRunRestoresL1AndC1) {
  Open("opt_lc.kav");
  // Set 1 is stored before the record is written and set 2 after the run, so that both sides of
  // the record are covered.
  ASSERT_TRUE(areas.StoreSet(1, false));
  const double l0 = Part("L1")->current().val, c0 = Part("C1")->current().val;
  ASSERT_TRUE(Write());

  NetOptPresetList presets;
  std::string bytes;
  ASSERT_TRUE(ReadDataFile(Xcheck("opt_presets.kav"), bytes));
  std::istringstream in(bytes);
  presets.Read(in);
  NetOptSettings& s = presets.at(1);
  // Makes sure the entry taken by its index is the preset meant.
  ASSERT_EQ(s.nickName, "lc2");
  // A fixed seed makes the run repeatable.
  TRandom random(1);
  {
    // The run has its own scope and is gone before the undo.
    NetOptRun run(*design, random);
    ASSERT_TRUE(run.Start(s));
    for (int k = 0; k < 100; ++k) run.Pass(s);
    run.Stop(s);
  }
  // Without a changed value the comparison after the undo would prove nothing.
  ASSERT_NE(Part("L1")->current().val, l0);
  // A set stored after the start stays, as does the one before.
  ASSERT_TRUE(areas.StoreSet(2, false));
  // The pointers are kept to show that the undo leaves the same stored sets in place, not copies
  // of them.
  TGenFilter* stored1 = design->StoredSet(1);
  TGenFilter* stored2 = design->StoredSet(2);

  session.SelectDesign(0);  // another design is current meanwhile
  ASSERT_TRUE(undo.Restore(session, areas));
  EXPECT_EQ(session.currentFilter(), design);
  // Compared exactly, so the copy has to hold the values without rounding.
  EXPECT_EQ(Part("L1")->current().val, l0);
  EXPECT_EQ(Part("C1")->current().val, c0);
  EXPECT_EQ(design->StoredSet(1), stored1);
  EXPECT_EQ(design->StoredSet(2), stored2);
  EXPECT_TRUE(design->modified);
  EXPECT_TRUE(prompter().shown.empty());
}

TEST_F(NetOptUndoTest, ADamagedCopyIsRefusedAndNothingChanges) {
  // `damage` gets the path of the design's copy and spoils the file there, after the record was
  // written and before the undo reads it.
  struct Case {
    const char* name;
    void (*damage)(const std::string& path);
  };
  const Case cases[] = {
      {"truncated", [](const std::string& p) {
         std::string text = FileBytes(p);
         WriteBytes(p, text.substr(0, text.size() * 2 / 3));
       }},
      {"empty", [](const std::string& p) { WriteBytes(p, ""); }},
      {"missing", [](const std::string& p) { std::remove(p.c_str()); }},
      {"a directory", [](const std::string& p) {
         // The path still exists but can no longer be read as a file.
         std::remove(p.c_str());
         std::filesystem::create_directory(p);
       }},
  };
  Open("opt_lc.kav");
  for (const Case& c : cases) {
    ASSERT_TRUE(Write()) << c.name;
    // Nothing takes this change back, as the undo is refused, so it builds up: after the fourth
    // case L1 is 1.5^4 = 5.0625 times its first value.
    Part("L1")->current().val *= 1.5;
    // Taken after the change to L1, so a refused undo that restored even a part of the design
    // would show.
    const std::string before = SavedText(*design);
    c.damage(undo.designFile());
    // Cleared so that the count below is of this case's messages alone.
    prompter().shown.clear();
    EXPECT_FALSE(undo.Restore(session, areas)) << c.name;
    ASSERT_EQ(prompter().shown.size(), 1u) << c.name;
    EXPECT_EQ(prompter().shown[0].text, "Unable to undo, possible file error (disk full?)");
    EXPECT_EQ(prompter().shown[0].caption, "Undo");
    EXPECT_EQ(SavedText(*design), before) << c.name;
    // Clears what the case left; a path that is already missing is no error here, and the
    // directory is empty.
    std::filesystem::remove(undo.designFile());
  }
}

TEST_F(NetOptUndoTest, AClosedDesignsRecordIsGone) {
  Open("opt_lc.kav");
  ASSERT_TRUE(Write());
  const std::string file = undo.designFile();
  EXPECT_TRUE(undo.Available(session));
  undo.DesignClosing(*design);
  EXPECT_FALSE(undo.Available(session));
  EXPECT_FALSE(std::filesystem::exists(file));
  // With no record the undo fails silently, whereas a damaged copy shows a message.
  EXPECT_FALSE(undo.Restore(session, areas));
  EXPECT_TRUE(prompter().shown.empty());
}

TEST_F(NetOptUndoTest, TheDriversUnitParametersComeBack) {
  Open("ts_closed_box.kav");
  TTSDriverComponent* driver = nullptr;
  for (TComponentBase* c : design->components.list(CL_RADIATORS))
    if (c->typeId == CT_TSDRIVER) driver = static_cast<TTSDriverComponent*>(c);
  ASSERT_NE(driver, nullptr);
  std::array<double, TTSSpeaker::kParamCount> before{};
  for (int i = 0; i < TTSSpeaker::kParamCount; ++i) before[i] = driver->unit().V(i);
  ASSERT_TRUE(Write());
  // One driver in the design, so one unit copy beside the design's.
  ASSERT_EQ(undo.unitFiles().size(), 1u);
  driver->unit().P(TTSSpeaker::kRe).val *= 1.3;
  driver->unit().P(TTSSpeaker::kBl).val *= 0.7;

  // A damaged unit copy refuses the whole undo.
  const std::string unitText = FileBytes(undo.unitFiles()[0]);
  WriteBytes(undo.unitFiles()[0], unitText.substr(0, unitText.size() / 2));
  EXPECT_FALSE(undo.Restore(session, areas));
  WriteBytes(undo.unitFiles()[0], unitText);

  // The refusal did not use up the record: once the copy is whole again, the same undo succeeds.
  ASSERT_TRUE(undo.Restore(session, areas));
  // Looked up again, since the restore may have put another part object in its place.
  driver = nullptr;
  for (TComponentBase* c : design->components.list(CL_RADIATORS))
    if (c->typeId == CT_TSDRIVER) driver = static_cast<TTSDriverComponent*>(c);
  ASSERT_NE(driver, nullptr);
  for (int i = 0; i < TTSSpeaker::kParamCount; ++i) EXPECT_EQ(driver->unit().V(i), before[i]) << i;
  // The driver's parameter table must point into the unit it holds now; equal values alone would
  // not show a pointer left on an earlier unit.
  EXPECT_EQ(driver->params[TTSSpeaker::kRe], &driver->unit().P(TTSSpeaker::kRe));
}

}  // namespace
