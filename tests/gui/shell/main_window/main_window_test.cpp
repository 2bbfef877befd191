// Start-up of the main window: the run log, the project list, the window's
// size and menus, the audio switch and the shipped designs.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "main_window_support.h"
#include "shell/services/shell_context.h"

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

QStringList ComboItems(const TQuenorMainForm& window) {
  QStringList items;
  for (int i = 0; i < window.filterComboBox()->count(); ++i) items << window.filterComboBox()->itemText(i);
  return items;
}

// Sets or unsets QUENOR6_NO_AUDIO for one test.
class NoAudioVariable {
 public:
  // A null value removes the variable, so a test can ask for "unset" as a case of its own. The
  // last argument of setenv makes it replace a value that is already there.
  explicit NoAudioVariable(const char* value) {
    if (value) setenv("QUENOR6_NO_AUDIO", value, 1); else unsetenv("QUENOR6_NO_AUDIO");
  }
  // Leaves the variable unset whatever it held before, so the setting of one test or table row
  // does not reach the next.
  ~NoAudioVariable() { unsetenv("QUENOR6_NO_AUDIO"); }
};

TEST_F(MainWindowTest, StartUpWritesTheRunLogInOrderAndEndsOnTheNewProject) {
  NoAudioVariable audioOn(nullptr);
  Start();
  // The lists are compared whole: a missing, extra or moved entry fails. AudioSwitchTable relies
  // on "308 Port audio" being the second one.
  const std::vector<std::string> expected = {
      "298 Start menu", "308 Port audio",   "314 dFiltList",       "316 dFiltList",       "320 TExportItem",
      "322 TSnapshot",  "326 TTolAnalysis", "329 fftx",            "351 fftx",            "374 TGenFilter",
      "405 TGraph",     "410 Templates",    "417 TGenFilter",      "421 User Templates",  "429 TNetOptSettings",
      "460 snapshot",   "474 TEmulator",    "486 TSchematic",      "534 Scratch pad",     "549 updateEditMode",
      "557 update",     "559 update"};
  EXPECT_EQ(ReadLines(dir + "/quenor6_runlog.log"), expected);

  EXPECT_EQ(ComboItems(*window),
            QStringList({" 1 Templates", " 2 User defined templates", " 3 Scratch pad", " 4 New project"}));
  // Indexes count from 0 while the captions count from 1, so index 3 is " 4 New project". The
  // combo box and the session each keep an index, and the two have to agree.
  EXPECT_EQ(window->filterComboBox()->currentIndex(), 3);
  EXPECT_EQ(session().currentIndex(), 3);
  EXPECT_TRUE(window->modifiedLabel()->isHidden());
  EXPECT_TRUE(prompter.boxes.shown.empty());
  EXPECT_EQ(audio.initializeCount, 1);
  EXPECT_TRUE(window->context().fftBuffersAllocated());
  EXPECT_TRUE(window->windowTitle().startsWith("Quenor 6.63 "));
  // Being longer than the prefix proves that some text follows the version, without fixing what it
  // is.
  EXPECT_GT(window->windowTitle().size(), QString("Quenor 6.63 ").size());
}

TEST_F(MainWindowTest, WindowStartsAtTheCornerCollapsedWithinItsLimits) {
  Start();
  EXPECT_EQ(window->pos(), QPoint(0, 0));
  EXPECT_EQ(window->width(), TQuenorMainForm::kWidth);
  EXPECT_EQ(window->minimumSize(), QSize(430, 190));
  EXPECT_EQ(window->maximumSize(), QSize(550, 1000));
  EXPECT_FALSE(window->listShown());
  // The collapsed height is measured and only bounded, from the minimum height of 190 up to 230.
  // The second click on the list button must then bring back exactly this value.
  const int collapsed = window->height();
  EXPECT_GE(collapsed, 190);
  EXPECT_LE(collapsed, 230);

  window->ShowListBtnClick();
  EXPECT_TRUE(window->listShown());
  EXPECT_EQ(window->height(), TQuenorMainForm::kExpandedHeight);
  window->ShowListBtnClick();
  EXPECT_FALSE(window->listShown());
  EXPECT_EQ(window->height(), collapsed);
}

TEST_F(MainWindowTest, MenuItemsFollowTheCurrentDesign) {
  Start();
  for (const char* caption : {"Snapshot", "Emulator", "Tolerance analysis", "Lumo tool", "Ombrix"}) {
    // Stops the test on an unknown caption, since the next line dereferences the action.
    ASSERT_NE(window->action(caption), nullptr) << caption;
    EXPECT_TRUE(window->action(caption)->isVisible()) << caption;
  }
  EXPECT_FALSE(window->action("session")->isVisible());
  EXPECT_FALSE(window->action("Ombrix")->isEnabled());
  EXPECT_TRUE(window->action("Emulator")->isEnabled());
  EXPECT_TRUE(window->action("Settings")->isEnabled());
  EXPECT_EQ(window->action("Schema")->toolTip(), "Bring schema to front");

  const char* userOnly[] = {"Close", "current project", "current project as.."};
  for (int index = 0; index < 4; ++index) {
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is emitted by hand. Indexes 0 to 2 are the two template entries and the scratch pad,
    // where the three items must be disabled; index 3 is the new project.
    emit window->filterComboBox()->activated(index);
    for (const char* caption : userOnly) EXPECT_EQ(window->action(caption)->isEnabled(), index == 3) << caption;
  }
}

TEST_F(MainWindowTest, ControlsCarryTheirHintsAndLimits) {
  Start();
  EXPECT_EQ(window->filterComboBox()->toolTip(), "Short nickname");
  EXPECT_EQ(window->authorEdit()->toolTip(), "Author of this project");
  EXPECT_EQ(window->authorEdit()->maxLength(), 49);
  EXPECT_EQ(window->showListButton()->toolTip(), "Show/hide component list");
  EXPECT_TRUE(window->componentList()->isReadOnly());
  EXPECT_TRUE(window->filterComboBox()->isEditable());
}

// QUENOR6_NO_AUDIO: exactly "1" switches audio off; any other value starts it.
TEST_F(MainWindowTest, AudioSwitchTable) {
  struct Row {
    const char* value;
    bool started;
  };
  // "1 " with a trailing space is in the table to show that the value is neither trimmed nor
  // matched by its first character.
  for (Row row : {Row{nullptr, true}, Row{"0", true}, Row{"1 ", true}, Row{"1", false}}) {
    SCOPED_TRACE(row.value ? row.value : "(unset)");
    NoAudioVariable variable(row.value);
    prompter.boxes.shown.clear();
    // Sets the counters back for this row. The previous row's window is already gone by then, so
    // its terminate call cannot be counted here.
    audio = FakeAudio();
    Start();
    EXPECT_EQ(audio.initializeCount, row.started ? 1 : 0);
    EXPECT_EQ(window->action("Emulator")->isEnabled(), row.started);
    EXPECT_FALSE(window->action("Ombrix")->isEnabled());
    EXPECT_EQ(prompter.boxes.countCaption(kAudioOffCaption), row.started ? 0 : 1);
    // Looks at the second log line: with audio off, another entry must stand there.
    const bool logged = ReadLines(dir + "/quenor6_runlog.log").at(1) == "308 Port audio";
    EXPECT_EQ(logged, row.started);
    // The rest of the program works.
    window->action("New")->trigger();
    // Four designs exist after start-up, so "New" makes five.
    EXPECT_EQ(session().Count(), 5);
    // Audio is ended when the window is destroyed, so terminateCount is read only after this.
    window.reset();
    EXPECT_EQ(audio.terminateCount, row.started ? 1 : 0);
  }
}

TEST_F(MainWindowTest, AudioThatFailsToStartIsSwitchedOffAndNeverEnded) {
  audio.failWith = "no device";
  Start();
  EXPECT_EQ(audio.initializeCount, 1);
  ASSERT_EQ(prompter.boxes.shown.size(), 1u);
  EXPECT_EQ(prompter.boxes.shown[0].text, AudioFailedText("no device"));
  EXPECT_EQ(prompter.boxes.shown[0].caption, kAudioOffCaption);
  EXPECT_FALSE(window->action("Emulator")->isEnabled());
  window.reset();
  // Initialization was tried once but failed, so there is nothing to end and terminate must not be
  // called.
  EXPECT_EQ(audio.terminateCount, 0);
}

TEST_F(MainWindowTest, ShippedResourcesSeedTheUserFilesAndFillTheTemplates) {
  Start(true);
  EXPECT_TRUE(prompter.boxes.shown.empty());
  EXPECT_TRUE(std::filesystem::exists(userDir + "/Quenor_user_templates.kav"));
  EXPECT_TRUE(std::filesystem::exists(userDir + "/Quenor_scratch_pad.kav"));
  TGenFilter& templates = session().Design(0);
  EXPECT_EQ(templates.nickName, "Templates");
  EXPECT_GE(templates.components.list(CL_ALL).size(), 20u);
  bool onPage[4] = {};
  for (TComponentBase* c : templates.components.list(CL_ALL)) {
    // The range check comes first because page is used as an index into four flags; a part with a
    // page outside 0 to 3 is passed over.
    if (c->page >= 0 && c->page < 4) onPage[c->page] = true;
  }
  for (bool used : onPage) EXPECT_TRUE(used);
  // Shown as drawn: a design in edit mode is never simulated.
  EXPECT_TRUE(templates.editMode);
  EXPECT_EQ(session().Design(1).nickName, "User defined templates");
  EXPECT_EQ(session().Design(2).nickName, "Scratch pad");
  EXPECT_EQ(session().Design(3).nickName, "New project");
}

TEST_F(MainWindowTest, FileDialogsStartInTheWorkingDirectory) {
  setenv("QUENOR6WORKINGDIR", "/work/somewhere", 1);
  Start();
  // Unset before the dialog opens: the directory expected below must therefore have been taken
  // during start-up.
  unsetenv("QUENOR6WORKINGDIR");
  window->action("Open...")->trigger();
  EXPECT_EQ(prompter.dialogsRun, 1);
  EXPECT_EQ(prompter.lastStartDir, "/work/somewhere");
  // No path was queued for the dialog, so the four start-up designs remain alone.
  EXPECT_EQ(session().Count(), 4);
}

}  // namespace
