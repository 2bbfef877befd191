// Saving a project whose T/S driver units were edited but not saved to
// their files: File > Save, Save as and the session save ask per unit first.
#include "core/document/project_file.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/unit_copies.h"
#include "loudspeaker/drivers/unsaved_units.h"
#include "shell/store_areas.h"
#include "shell_test_support.h"

namespace {

using A = Prompter::Answer;

// The session's hooks with the unit save dialog answered from a queue.
class UnitDialogHooks : public RecordingShellHooks {
 public:
  std::string chooseUnitSavePath(const std::string& suggested) override {
    offered.push_back(suggested);
    if (unitPaths.empty()) return {};
    std::string path = unitPaths.front();
    unitPaths.pop_front();
    return path;
  }
  std::vector<std::string> offered;
  std::deque<std::string> unitPaths;
};

class ProjectSaveUnits : public testing::Test {
 protected:
  ProjectSaveUnits() {
    for (const char* name : {ProjectSession::kTemplatesName, ProjectSession::kUserTemplatesName})
      session.AppendDesign(std::make_unique<TGenFilter>(ctx, false)).nickName = name;
    session.New().nickName = ProjectSession::kScratchPadName;
    session.New();
  }
  TTSDriverComponent* AddDriver(TGenFilter& design) {
    auto* d = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    design.components.Append(d);
    design.components.Rebuild();
    return d;
  }
  // A driver whose unit comes from a copy of the woofer's file, then edited.
  TTSDriverComponent* EditedWoofer(TGenFilter& design, const std::string& unitPath) {
    WriteBytes(unitPath, FileBytes(TestDataPath("loudspeaker/woofer17.unt")));
    TTSDriverComponent* d = AddDriver(design);
    d->unit().LoadFromFile(unitPath);
    d->unit().P(TTSSpeaker::kRe).val = 5.5;
    design.modified = true;
    return d;
  }
  // Re of the first driver's unit after the project is opened again.
  double ReopenedRe(const std::string& project) {
    ProjectReadResult read = ReadProjectFile(project, ctx);
    EXPECT_EQ(read.designs.size(), 1u);
    for (TComponentBase* c : read.designs[0]->components.list(CL_ALL))
      if (c->typeId == CT_TSDRIVER) return static_cast<TTSDriverComponent*>(c)->unit().V(TTSSpeaker::kRe);
    return 0;
  }

  RecordingContext ctx;
  RecentFiles recent;
  UnitDialogHooks hooks;
  ProjectSession session{ctx, hooks, recent};
  std::string dir = MakeTestDir("project_save_units");
};

TEST_F(ProjectSaveUnits, YesSavesTheUnitBeforeTheProject) {
  TGenFilter& d = *session.currentFilter();
  EditedWoofer(d, dir + "/woofer.unt");
  ctx.script().queue(A::Yes);
  hooks.savePaths.push_back(dir + "/yes.kav");
  ASSERT_TRUE(session.SaveCurrent());
  EXPECT_EQ(ctx.script().countCaption(kUnsavedUnitCaption), 1);
  EXPECT_FALSE(d.modified);
  EXPECT_EQ(ReopenedRe(dir + "/yes.kav"), 5.5);
  // Nothing left to ask on the next save.
  d.modified = true;
  ASSERT_TRUE(session.SaveCurrent());
  EXPECT_EQ(ctx.script().countCaption(kUnsavedUnitCaption), 1);
}

TEST_F(ProjectSaveUnits, NoWritesTheProjectReferringToTheFileAsItIs) {
  TGenFilter& d = *session.currentFilter();
  EditedWoofer(d, dir + "/woofer.unt");
  const std::string unitBefore = FileBytes(dir + "/woofer.unt");
  ctx.script().queue(A::No);
  hooks.savePaths.push_back(dir + "/no.kav");
  ASSERT_TRUE(session.SaveCurrentAs());
  EXPECT_EQ(FileBytes(dir + "/woofer.unt"), unitBefore);
  EXPECT_EQ(ReopenedRe(dir + "/no.kav"), 6.2);  // the documented behaviour
  // The edit is still unsaved, so the next save asks again.
  ctx.script().queue(A::No);
  hooks.savePaths.push_back(dir + "/no2.kav");
  ASSERT_TRUE(session.SaveCurrentAs());
  EXPECT_EQ(ctx.script().countCaption(kUnsavedUnitCaption), 2);
}

TEST_F(ProjectSaveUnits, CancelCancelsTheProjectSave) {
  TGenFilter& d = *session.currentFilter();
  EditedWoofer(d, dir + "/woofer.unt");
  ctx.script().queue(A::Cancel);
  hooks.savePaths.push_back(dir + "/cancel.kav");
  EXPECT_FALSE(session.SaveCurrentAs());
  EXPECT_FALSE(std::ifstream(dir + "/cancel.kav").good());
  EXPECT_TRUE(d.modified);
  EXPECT_TRUE(d.fileName.empty());
}

// An untitled unit is offered a name in the project's directory; the
// project then names the new file and reopens with the edits.
TEST_F(ProjectSaveUnits, UntitledUnitIsSavedAsBeforeTheProject) {
  TGenFilter& d = *session.currentFilter();
  TTSDriverComponent* driver = AddDriver(d);
  driver->unit().model = "Mid 10";
  driver->unit().P(TTSSpeaker::kRe).val = 3.3;
  d.modified = true;
  ctx.script().queue(A::Yes);
  hooks.savePaths.push_back(dir + "/untitled.kav");
  hooks.unitPaths.push_back(dir + "/mid10.unt");
  ASSERT_TRUE(session.SaveCurrent());
  EXPECT_EQ(hooks.offered, std::vector<std::string>{dir + "/Mid_10.unt"});
  EXPECT_EQ(driver->unit().fileName, dir + "/mid10.unt");
  EXPECT_NE(FileBytes(dir + "/untitled.kav").find("\nmid10.unt\n"), std::string::npos);
  EXPECT_EQ(ReopenedRe(dir + "/untitled.kav"), 3.3);

  // A cancelled unit dialog keeps the project unsaved.
  driver->unit().P(TTSSpeaker::kRe).val = 3.4;
  driver->AddUnit(nullptr);
  driver->unit().P(TTSSpeaker::kRe).val = 4.4;
  ctx.script().queue(A::No);   // the first unit, named now
  ctx.script().queue(A::Yes);  // the new untitled one: the dialog is cancelled
  d.modified = true;
  EXPECT_FALSE(session.SaveCurrent());
  EXPECT_TRUE(d.modified);
}

// The session save and the save asked for on quitting go the same way.
TEST_F(ProjectSaveUnits, SessionAndQuitSavesAskToo) {
  EditedWoofer(*session.currentFilter(), dir + "/w1.unt");
  session.New();
  EditedWoofer(*session.currentFilter(), dir + "/w2.unt");
  ctx.script().queue(A::No);
  ctx.script().queue(A::Cancel);
  hooks.savePaths.push_back(dir + "/session.kav");
  EXPECT_FALSE(session.SaveSessionAs());
  EXPECT_EQ(ctx.script().countCaption(kUnsavedUnitCaption), 2);
  EXPECT_FALSE(std::ifstream(dir + "/session.kav").good());

  // Quit: save the first design (its unit: Cancel), so quitting stops.
  ctx.script().shown.clear();
  ctx.script().queue(A::Yes);
  ctx.script().queue(A::Cancel);
  hooks.savePaths.push_back(dir + "/quit.kav");
  EXPECT_FALSE(session.ConfirmQuit());
  EXPECT_EQ(ctx.script().countCaption(kUnsavedUnitCaption), 1);
}

// Units without edits never ask.
TEST_F(ProjectSaveUnits, UneditedUnitsAreNotAskedAbout) {
  TGenFilter& d = *session.currentFilter();
  AddDriver(d);
  TTSDriverComponent* loaded = AddDriver(d);
  WriteBytes(dir + "/woofer.unt", FileBytes(TestDataPath("loudspeaker/woofer17.unt")));
  loaded->unit().LoadFromFile(dir + "/woofer.unt");
  d.modified = true;
  hooks.savePaths.push_back(dir + "/plain.kav");
  ASSERT_TRUE(session.SaveCurrent());
  EXPECT_TRUE(ctx.script().shown.empty());
}

// Re of the first driver's unit in a design.
double FirstRe(const TGenFilter& design) {
  const std::vector<TTSDriverComponent*> drivers = EveryTSDriver(design);
  return drivers.empty() ? 0 : drivers.front()->unit().V(TTSSpeaker::kRe);
}

// A stored set's units are offered as the design's are, the area named;
// a set holding the same unit as one already asked about takes its answer.
// Reopened, the design and each area have what was saved.
TEST_F(ProjectSaveUnits, StoredSetsUnitsAreAskedAboutToo) {
  TGenFilter& d = *session.currentFilter();
  TTSDriverComponent* driver = AddDriver(d);
  driver->unit().model = "Small";
  driver->unit().P(TTSSpeaker::kRe).val = 5.0;
  StoreAreaHooks storeHooks;
  StoreAreas areas(session, storeHooks);
  ASSERT_TRUE(areas.StoreSet(1, false));
  ASSERT_TRUE(areas.StoreSet(2, false));
  driver->unit().P(TTSSpeaker::kRe).val = 4.0;

  ctx.script().queue(A::Yes);
  ctx.script().queue(A::Yes);
  hooks.unitPaths = {dir + "/main.unt", dir + "/set.unt"};
  hooks.savePaths.push_back(dir + "/sets.kav");
  ASSERT_TRUE(session.SaveCurrentAs());
  ASSERT_EQ(ctx.script().countCaption(kUnsavedUnitCaption), 2);
  EXPECT_EQ(ctx.script().shown[1].text,
            "The driver unit \"Small\" of \"" + driver->nickName +
                "\" in stored set R1 \"Unused 1\" was edited and has no driver file.\n"
                "Save it as a driver file first?\n"
                "No: the project will reopen with the default driver unit in its place.");
  EXPECT_EQ(EveryTSDriver(*d.StoredSet(2)).front()->unit().fileName, dir + "/set.unt");
  EXPECT_TRUE(EditedDriverUnits({&d}).empty());

  ProjectReadResult read = ReadProjectFile(dir + "/sets.kav", ctx);
  ASSERT_EQ(read.designs.size(), 1u);
  const TGenFilter& reopened = *read.designs[0];
  EXPECT_EQ(FirstRe(reopened), 4.0);
  ASSERT_NE(reopened.StoredSet(1), nullptr);
  ASSERT_NE(reopened.StoredSet(2), nullptr);
  EXPECT_EQ(FirstRe(*reopened.StoredSet(1)), 5.0);
  EXPECT_EQ(FirstRe(*reopened.StoredSet(2)), 5.0);
}

// A stored set's unit named after the same file as the design's, edited
// differently: once the design's unit was saved to that file, the set's
// unit is offered a file of its own, and No says what it gives.
TEST_F(ProjectSaveUnits, ASetsUnitIsNotSavedOverAFileJustSaved) {
  TGenFilter& d = *session.currentFilter();
  TTSDriverComponent* driver = EditedWoofer(d, dir + "/woofer.unt");
  StoreAreaHooks storeHooks;
  StoreAreas areas(session, storeHooks);
  ASSERT_TRUE(areas.StoreSet(3, false));
  driver->unit().P(TTSSpeaker::kRe).val = 4.4;

  ctx.script().queue(A::Yes);
  ctx.script().queue(A::Yes);
  hooks.unitPaths = {dir + "/set3.unt"};
  hooks.savePaths.push_back(dir + "/taken.kav");
  ASSERT_TRUE(session.SaveCurrentAs());
  ASSERT_EQ(ctx.script().countCaption(kUnsavedUnitCaption), 2);
  const std::string& second = ctx.script().shown[1].text;
  EXPECT_NE(second.find(" in stored set R3 \"Unused 3\" was edited, and its file\n" + dir +
                        "/woofer.unt\nwas just saved from another unit.\n"
                        "Save it as a driver file of its own first?\n"
                        "No: the project will reopen with that other unit's values in its place."),
            std::string::npos)
      << second;
  ProjectReadResult read = ReadProjectFile(dir + "/taken.kav", ctx);
  ASSERT_EQ(read.designs.size(), 1u);
  EXPECT_EQ(FirstRe(*read.designs[0]), 4.4);
  ASSERT_NE(read.designs[0]->StoredSet(3), nullptr);
  EXPECT_EQ(FirstRe(*read.designs[0]->StoredSet(3)), 5.5);
}

}  // namespace
