// Driver units whose edits are not yet in their files, and the question
// asked for each before a project is written.
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_bytes.h"
#include "../acoustic_fixture.h"
#include "core/components/component_group.h"
#include "core/document/project_paths.h"
#include "loudspeaker/drivers/unsaved_units.h"

namespace {

using S = TTSSpeaker;

class UnsavedUnits : public testing::Test {
 protected:
  TTSDriverComponent* AddDriver() {
    auto* d = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    design.components.Append(d);
    design.components.Rebuild();
    return d;
  }
  // A copy of the woofer's file in a directory of the test's own.
  std::string WooferCopy(const std::string& name) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << FileBytes(TestDataPath("loudspeaker/woofer17.unt"));
    return path;
  }
  ScriptedPrompter& prompter() { return ctx.script(); }
  std::vector<TGenFilter*> designs() { return {&design}; }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  std::string dir = MakeTestDir("unsaved_units");
  std::vector<std::string> chosen;  // what the unit save dialog was offered
  std::deque<std::string> answers;  // its answers (empty: cancelled)
  UnitPathChooser chooser = [this](const TTSSpeaker& unit) {
    chosen.push_back(SuggestedUnitPath(unit, dir + "/"));
    if (answers.empty()) return std::string();
    std::string path = answers.front();
    answers.pop_front();
    return path;
  };
};

TEST_F(UnsavedUnits, EditsAreTheDifferenceFromWhatTheFileHolds) {
  TTSDriverComponent* driver = AddDriver();
  TTSSpeaker& unit = driver->unit();
  EXPECT_FALSE(unit.HasUnsavedEdits());  // a default unit holds the defaults
  unit.P(S::kRe).val = 4.0;
  EXPECT_TRUE(unit.HasUnsavedEdits());
  unit.P(S::kRe).val = 8.0;  // back to the default value
  EXPECT_FALSE(unit.HasUnsavedEdits());

  design.projectDir = dir + "/";
  unit.LoadFromFile(WooferCopy("woofer.unt"));
  EXPECT_FALSE(unit.HasUnsavedEdits());
  unit.P(S::kBl).val = 6.5;
  EXPECT_TRUE(unit.HasUnsavedEdits());
  ASSERT_TRUE(unit.SaveToFile(dir + "/woofer.unt"));
  EXPECT_FALSE(unit.HasUnsavedEdits());
  // Moving the project elsewhere is no edit of the unit.
  design.projectDir = "/elsewhere/";
  EXPECT_FALSE(unit.HasUnsavedEdits());
  // Limits, the maker and the tables are in the file too.
  unit.P(S::kBl).maxVal = 20;
  EXPECT_TRUE(unit.HasUnsavedEdits());
  unit.LoadFromFile(dir + "/woofer.unt");
  unit.manufacturer = "Other";
  EXPECT_TRUE(unit.HasUnsavedEdits());

  // A unit whose file is gone holds the defaults: nothing to lose.
  unit.LoadFromFile(dir + "/gone.unt");
  EXPECT_FALSE(unit.HasUnsavedEdits());
  // An undo copy written elsewhere with the old name put back is not the
  // unit's own file.
  unit.LoadFromFile(dir + "/woofer.unt");
  const std::string own = unit.fileName;
  ASSERT_TRUE(unit.SaveToFile(dir + "/undo.0.unt"));
  unit.fileName = own;
  EXPECT_TRUE(unit.HasUnsavedEdits());
}

// One question per edited unit, in list order; each answer does what it
// says.
TEST_F(UnsavedUnits, EachEditedUnitIsAskedAbout) {
  TTSDriverComponent* first = AddDriver();
  TTSDriverComponent* second = AddDriver();
  second->nickName = "Tweeter";
  design.projectDir = dir + "/";
  const std::string wooferPath = WooferCopy("w1.unt");
  const std::string before = FileBytes(wooferPath);
  second->AddUnit(nullptr);  // untitled units: the first unchanged, the second edited
  second->unit().model = "TW 25";

  struct Case {
    const char* name;
    std::vector<Prompter::Answer> answers;
    std::vector<std::string> paths;
    bool goesOn;
    bool wooferSaved;
    int dialogs;
  };
  using A = Prompter::Answer;
  const Case cases[] = {
      {"cancel at the first", {A::Cancel}, {}, false, false, 0},
      {"no, then cancel", {A::No, A::Cancel}, {}, false, false, 0},
      {"no to both", {A::No, A::No}, {}, true, false, 0},
      {"yes, then yes without a name", {A::Yes, A::Yes}, {}, false, true, 1},
  };
  first->unit().LoadFromFile(wooferPath);
  first->unit().P(S::kRe).val = 5.5;
  EXPECT_EQ(EditedDriverUnits(designs()), (std::vector<TTSSpeaker*>{&first->unit(), &second->unit()}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(wooferPath, std::ios::binary) << before;
    first->unit().LoadFromFile(wooferPath);
    first->unit().P(S::kRe).val = 5.5;
    prompter().shown.clear();
    for (A a : c.answers) prompter().queue(a);
    chosen.clear();
    EXPECT_EQ(OfferToSaveEditedUnits(designs(), prompter(), chooser), c.goesOn);
    EXPECT_EQ(prompter().shown.size(), c.answers.size());
    EXPECT_EQ(FileBytes(wooferPath) != before, c.wooferSaved);
    EXPECT_EQ(static_cast<int>(chosen.size()), c.dialogs);
  }
  ASSERT_GE(prompter().shown.size(), 2u);
  EXPECT_EQ(prompter().shown[0].caption, kUnsavedUnitCaption);
  EXPECT_EQ(prompter().shown[0].text,
            "The driver unit \"W17-08\" of \"" + first->nickName + "\" was edited since it was saved to\n" +
                wooferPath + "\nSave the driver file first?\n"
                "No: the project will reopen with the values the file holds now, without these edits.");
  EXPECT_EQ(prompter().shown[1].text,
            "The driver unit \"TW 25\" of \"Tweeter\" was edited and has no driver file.\n"
            "Save it as a driver file first?\n"
            "No: the project will reopen with the default driver unit in its place.");
  EXPECT_EQ(chosen, std::vector<std::string>{dir + "/TW_25.unt"});

  // Yes to both, the untitled unit named in the dialog.
  prompter().queue(A::Yes);
  prompter().queue(A::Yes);
  answers.push_back(dir + "/tw25.unt");
  EXPECT_TRUE(OfferToSaveEditedUnits(designs(), prompter(), chooser));
  EXPECT_EQ(second->unit().fileName, dir + "/tw25.unt");
  EXPECT_TRUE(EditedDriverUnits(designs()).empty());
  TTSSpeaker reread(nullptr);
  reread.LoadFromFile(dir + "/tw25.unt");
  EXPECT_EQ(reread.model, "TW 25");
}

// A unit whose named file was a project (no unit) is saved under a new
// name: the project's bytes stay.
TEST_F(UnsavedUnits, AFileThatWasNoUnitIsNeverSavedOver) {
  TTSDriverComponent* driver = AddDriver();
  const std::string project = dir + "/design.kav";
  std::ofstream(project, std::ios::binary) << FileBytes(TestDataPath("emu_twoway.kav"));
  const std::string before = FileBytes(project);
  TTSSpeaker& unit = driver->unit();
  unit.LoadFromFile(project);
  unit.model = "W 17";
  ASSERT_TRUE(unit.HasUnsavedEdits());
  prompter().queue(Prompter::Answer::Yes);
  answers.push_back(dir + "/w17.unt");
  EXPECT_TRUE(OfferToSaveEditedUnits(designs(), prompter(), chooser));
  ASSERT_EQ(prompter().shown.size(), 1u);
  EXPECT_NE(prompter().shown[0].text.find(project + "\nis not a driver unit."), std::string::npos)
      << prompter().shown[0].text;
  EXPECT_EQ(chosen, std::vector<std::string>{dir + "/W_17.unt"});
  EXPECT_EQ(FileBytes(project), before);
  EXPECT_EQ(unit.fileName, dir + "/w17.unt");
  EXPECT_FALSE(unit.HasUnsavedEdits());
}

// Yes never writes a file the program ships (the Templates' woofer): such a
// unit is saved under a name of its own, proposed in the project's folder,
// as an untitled one is; a unit of the project's folder is saved over its
// file.
TEST_F(UnsavedUnits, YesNeverWritesTheProgramsOwnFiles) {
  const std::string shipped = ctx.paths().resourceDir() + "/Quenor_templates_woofer.unt";
  std::ofstream(shipped, std::ios::binary) << FileBytes(TestDataPath("loudspeaker/woofer17.unt"));
  const std::string shippedBytes = FileBytes(shipped);
  const std::string inProject = WooferCopy("woofer.unt");
  TTSDriverComponent* driver = AddDriver();

  struct Case {
    const char* name;
    std::string file;     // the unit's file ("" for an untitled unit)
    std::string chosen;   // the name given in the dialog
    bool goesOn;
    std::string savedTo;  // the unit's file afterwards ("" when unsaved)
    std::vector<std::string> offered;
  };
  const std::string own = dir + "/own.unt";
  const Case cases[] = {
      {"shipped", shipped, own, true, own, {dir + "/W17-08.unt"}},
      {"shipped, its own name chosen", shipped, shipped, false, "", {dir + "/W17-08.unt"}},
      {"shipped, no name", shipped, "", false, "", {dir + "/W17-08.unt"}},
      {"in the project's folder", inProject, "", true, inProject, {}},
      {"untitled", "", own, true, own, {dir + "/W17-08.unt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(own);
    if (c.file.empty()) {
      driver->AddUnit(nullptr);
      driver->unit().model = "W17-08";
    } else {
      ASSERT_TRUE(driver->unit().LoadFromFile(c.file).unitRead);
    }
    TTSSpeaker& edited = driver->unit();
    edited.P(S::kRe).val = 6.4;
    prompter().shown.clear();
    prompter().queue(Prompter::Answer::Yes);
    chosen.clear();
    answers.assign({c.chosen});
    EXPECT_EQ(OfferToSaveEditedUnits(designs(), prompter(), chooser), c.goesOn);
    EXPECT_EQ(FileBytes(shipped), shippedBytes);
    EXPECT_EQ(chosen, c.offered);
    EXPECT_EQ(edited.HasUnsavedEdits(), c.savedTo.empty());
    if (!c.savedTo.empty()) {
      EXPECT_EQ(edited.fileName, c.savedTo);
    }
    ASSERT_FALSE(prompter().shown.empty());
    if (c.file == shipped) {
      EXPECT_NE(prompter().shown[0].text.find(shipped + "\nis one of the program's own files"), std::string::npos)
          << prompter().shown[0].text;
    }
    // The one refusal: the name chosen was the shipped file's.
    EXPECT_EQ(prompter().shown.size(), c.chosen == shipped ? 2u : 1u);
  }
}

TEST_F(UnsavedUnits, AUnitFileThatCannotBeWrittenStopsTheProjectSave) {
  TTSDriverComponent* driver = AddDriver();
  driver->unit().P(S::kRe).val = 5.5;
  prompter().queue(Prompter::Answer::Yes);
  answers.push_back(dir + "/no/such/dir/unit.unt");
  EXPECT_FALSE(OfferToSaveEditedUnits(designs(), prompter(), chooser));
  ASSERT_EQ(prompter().shown.size(), 2u);  // the question, then the failure
  EXPECT_EQ(prompter().shown[1].caption, "Save driver unit");
  EXPECT_TRUE(driver->unit().HasUnsavedEdits());
}

// A group's driver counts in whichever value set it is, the shown one or
// a stored one: the project file names both sets' units.
TEST_F(UnsavedUnits, GroupMembersOfEveryValueSetAreAskedAbout) {
  TComponentGroup* group = TComponentGroup::Create(&design);
  std::vector<TTSSpeaker*> units;
  for (int set = 0; set < 2; ++set) {
    auto* member = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    member->unit().P(S::kRe).val = 4.0 + set;
    group->AddList().Append(member);
    units.push_back(&member->unit());
  }
  design.components.Append(group);
  design.components.Rebuild();
  ASSERT_EQ(group->CurrentList(), &group->List(0));
  EXPECT_EQ(EditedDriverUnits(designs()), units);
  prompter().queue(Prompter::Answer::No);
  prompter().queue(Prompter::Answer::No);
  EXPECT_TRUE(OfferToSaveEditedUnits(designs(), prompter(), chooser));
  EXPECT_EQ(prompter().shown.size(), 2u);
}

TEST_F(UnsavedUnits, SuggestedNamesComeFromTheModel) {
  TTSDriverComponent* driver = AddDriver();
  TTSSpeaker& unit = driver->unit();
  const std::pair<const char*, const char*> cases[] = {
      {"Enter model here", "/p/driver.unt"},
      {"W17-08 ", "/p/W17-08.unt"},
      {"A/B: c", "/p/AB_c.unt"},
      {"\xe9\xe9", "/p/driver.unt"},
      {"..", "/p/driver.unt"},
  };
  for (auto [model, path] : cases) {
    unit.model = model;
    EXPECT_EQ(SuggestedUnitPath(unit, "/p/"), path) << model;
  }
}

}  // namespace
