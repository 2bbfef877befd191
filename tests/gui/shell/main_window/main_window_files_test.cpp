// The File and Edit menus of the main window through scripted dialogs:
// opening, saving, closing, cloning, the missing-files report and quitting.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "main_window_support.h"
#include "shell/main_window/small_windows.h"
#include "file_bytes.h"

namespace {

// Runs the main window's menu actions while a scripted prompter stands in for the file dialogs and
// message boxes, then checks the session, the widgets and the files on disk. A test calls Start,
// queues the paths and answers that the dialogs will take, and then triggers the action that uses
// them up; an open or save dialog with nothing queued acts as cancelled. Start leaves four designs
// in the session, one of them the user's "New project", so the first design opened or added makes
// the count 5 and sits at index 4. Tests that loop over cases replace the prompter and the window
// for each case.
TEST_F(MainWindowTest, OpenAddsTheDesignAndShowsItsName) {
  Start();
  prompter.openPaths.push_back(ShellData("series_rc.kav"));
  window->action("Open...")->trigger();
  ASSERT_EQ(session().Count(), 5);
  EXPECT_EQ(current().nickName, "Series RC");
  EXPECT_EQ(current().fileName, ShellData("series_rc.kav"));
  EXPECT_EQ(window->filterComboBox()->currentText(), " 5 Series RC");
  EXPECT_EQ(window->authorEdit()->text(), "Quenor tests");
  EXPECT_EQ(window->descriptionEdit()->toPlainText(), "Generator into 8 ohm in series with 10 uF to ground.");
  EXPECT_EQ(window->fileNameLabel()->text().toStdString(), ShellData("series_rc.kav"));
  EXPECT_FALSE(current().modified);
  EXPECT_TRUE(window->modifiedLabel()->isHidden());
  EXPECT_EQ(window->missingFilesShown(), 0);
  EXPECT_TRUE(window->action("Close")->isEnabled());
}

TEST_F(MainWindowTest, OpenThatIsNoProjectAddsNothing) {
  Start();
  // Three different failures: a file that can be read but holds no design, a path that does not
  // exist, and a directory.
  const std::vector<std::string> paths = {ShellData("not_a_project.txt"), dir + "/absent.kav", dir};
  prompter.openPaths = {paths.begin(), paths.end()};
  for (std::size_t k = 0; k < paths.size(); ++k) window->action("Open...")->trigger();
  EXPECT_EQ(session().Count(), 4);
  // The three paths are used up by now, so this dialog returns nothing. The box count below stays
  // at three, which shows that cancelling is silent.
  window->action("Open...")->trigger();  // cancelled
  EXPECT_EQ(session().Count(), 4);

  // Each failed open says why, and none joins the recent files.
  ASSERT_EQ(prompter.boxes.shown.size(), paths.size());
  EXPECT_EQ(prompter.boxes.shown[0].text,
            "The file \"" + paths[0] + "\" holds no Quenor design.\nNothing was opened.");
  EXPECT_EQ(prompter.boxes.shown[1].text, "Cannot open \"" + paths[1] + "\":\nNo such file or directory");
  EXPECT_EQ(prompter.boxes.shown[2].text, "Cannot open \"" + paths[2] + "\":\nit is a directory");
  for (const auto& shown : prompter.boxes.shown) {
    EXPECT_FALSE(shown.isQuestion);
    EXPECT_EQ(shown.caption, "Open project");
  }
  EXPECT_TRUE(window->recentFiles().recentFiles.empty());
}

TEST_F(MainWindowTest, TheUsualKeysReachTheFileMenu) {
  Start();
  window->show();
  window->activateWindow();
  // Shortcuts are delivered only to an active window, so the key clicks below would be lost
  // without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(session().Count(), 5);
  prompter.openPaths.push_back(ShellData("series_rc.kav"));
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(session().Count(), 6);
  EXPECT_EQ(current().nickName, "Series RC");
  // Without the flag Ctrl+W would close the design unasked and the queued No would stay unused.
  current().modified = true;
  prompter.boxes.queue(Prompter::Answer::No);  // do not save it
  QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(session().Count(), 5);
  // Save and Save As, the latter on Ctrl+Shift+S where the desktop gives
  // it no key (as here).
  const std::string saved = dir + "/keyed.kav", savedAs = dir + "/keyed_as.kav";
  // Taken in order. Ctrl+S uses the first because the design shown after the close has no file
  // name yet; Ctrl+Shift+S must ask again although the design has one by then.
  prompter.savePaths = {saved, savedAs};
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(current().fileName, saved);
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(current().fileName, savedAs);
  EXPECT_TRUE(std::filesystem::exists(savedAs));
}

TEST_F(MainWindowTest, MissingDataFilesAreReportedOnceEach) {
  Start();
  prompter.openPaths = {ShellData("missing_data.kav"), ShellData("series_rc.kav")};
  window->action("Open...")->trigger();
  ASSERT_EQ(window->missingFilesShown(), 1);
  MissingFilesWindow* report = window->missingFilesWindow();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->windowTitle(), "Missing files");
  const QStringList lines = report->listText().split('\n');
  // The project names the absent file at least twice, which the two replacements in the next test
  // rely on, yet the report holds one path line and one reason line.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].endsWith("absent/impedance_data.txt")) << lines[0].toStdString();
  EXPECT_EQ(lines[1], "    No such file or directory");
  window->action("Open...")->trigger();
  // The second project has no missing files, so opening it must not bring the report up again.
  EXPECT_EQ(window->missingFilesShown(), 1);
}

// A curve file the reader refuses is listed with the reason and line the
// part's own Browse gives, and one past the size limit says so.
TEST_F(MainWindowTest, RefusedCurveFilesAreListedWithTheirReason) {
  Start();
  const std::string falling = dir + "/falling.zma";
  const std::string huge = dir + "/huge.zma";
  {
    std::ofstream(falling) << "20 8 0\n1000 9 0\n100 10 0\n";
    // The braces matter: with parentheses this would declare a stream variable named huge instead
    // of creating the file. resize_file below needs the file to exist.
    std::ofstream{huge};
  }
  // 86 << 20 is 90,177,536 bytes, well past the 64 MB limit, without writing any curve data.
  std::filesystem::resize_file(huge, std::uintmax_t{86} << 20);
  std::string text = FileBytes(ShellData("missing_data.kav"));
  const std::string absent = "absent/impedance_data.txt";
  text.replace(text.find(absent), absent.size(), falling);
  // The first reference is already replaced, so the same search now finds the second one. If there
  // were none, replace would throw on the npos position.
  text.replace(text.find(absent), absent.size(), huge);
  const std::string project = dir + "/refused_curves.kav";
  std::ofstream(project, std::ios::binary) << text;

  prompter.openPaths = {project};
  window->action("Open...")->trigger();
  ASSERT_EQ(window->missingFilesShown(), 1);
  ASSERT_NE(window->missingFilesWindow(), nullptr);
  const QStringList lines = window->missingFilesWindow()->listText().split('\n');
  // The entries come in the order in which the project refers to the files, each path followed by
  // its indented reason.
  const QStringList expected = {
      QString::fromStdString(falling),
      "    line 3: the frequency does not rise above the line before: 100 10 0",
      QString::fromStdString(huge),
      "    it is larger than 64 MB, more than any measured curve",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(MainWindowTest, SaveAsSaveAndReopenGiveTheSameFile) {
  Start();
  prompter.openPaths.push_back(ShellData("series_rc.kav"));
  window->action("Open...")->trigger();
  const std::string target = dir + "/saved.kav";
  prompter.savePaths.push_back(target);
  current().modified = true;
  // Setting the flag directly on the design does not refresh the label, so the test asks for it.
  window->UpdateModifiedLabel();
  EXPECT_FALSE(window->modifiedLabel()->isHidden());

  window->action("current project as..")->trigger();
  EXPECT_EQ(current().fileName, target);
  EXPECT_FALSE(current().modified);
  EXPECT_TRUE(window->modifiedLabel()->isHidden());
  EXPECT_EQ(window->fileNameLabel()->text().toStdString(), target);
  EXPECT_EQ(window->recentFiles().recentOut.front(), target);
  const std::string first = FileBytes(target);

  prompter.openPaths.push_back(target);
  window->action("Open...")->trigger();
  window->action("current project")->trigger();
  // The reopened design was read from the file and written back over it, so equal bytes show that
  // loading and saving lose nothing.
  EXPECT_EQ(FileBytes(target), first);
  // The three are Open, Save As and Open again.
  EXPECT_EQ(prompter.dialogsRun, 3);  // no dialog for a design with a file name
}

TEST_F(MainWindowTest, SaveOfADesignWithoutFileNameRunsTheDialog) {
  Start();
  const std::string target = dir + "/fresh.kav";
  prompter.savePaths.push_back(target);
  window->action("current project")->trigger();
  EXPECT_EQ(prompter.dialogsRun, 1);
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(current().fileName, target);
}

TEST_F(MainWindowTest, SessionAsWritesTheUserDesignsInOrder) {
  Start();
  prompter.openPaths.push_back(ShellData("session3.kav"));
  window->action("Open...")->trigger();
  // The four designs from Start and the three in the session file.
  ASSERT_EQ(session().Count(), 7);
  const std::string target = dir + "/session.kav";
  prompter.savePaths.push_back(target);
  window->action("session as...")->trigger();
  const std::string text = FileBytes(target);
  std::size_t blocks = 0;
  for (std::size_t at = text.find("GenFilter\n"); at != std::string::npos; at = text.find("GenFilter\n", at + 1)) {
    ++blocks;
  }
  EXPECT_EQ(blocks, 4u);  // "New project" and the three of the session
}

// One case of closing a design: its state before Close, the answers given, and whether the design
// must be gone and its file changed afterwards.
struct CloseRow {
  bool modified;
  std::vector<Prompter::Answer> answers;
  bool hasFileName;
  bool closed;
  bool written;
};

TEST_F(MainWindowTest, CloseAsksAboutUnsavedChanges) {
  const CloseRow rows[] = {
      {false, {}, true, true, false},
      {true, {Prompter::Answer::No}, true, true, false},
      {true, {Prompter::Answer::Cancel}, true, false, false},
      {true, {Prompter::Answer::Yes}, true, true, true},
      {true, {Prompter::Answer::Yes}, false, false, false},  // the save dialog cancelled
  };
  int k = 0;
  for (const CloseRow& row : rows) {
    SCOPED_TRACE(k++);
    prompter = ScriptedShellPrompter();
    Start();
    window->action("New")->trigger();
    const std::string path = dir + "/design.kav";
    if (row.hasFileName) {
      prompter.savePaths.push_back(path);
      window->action("current project as..")->trigger();
    }
    // In the last row this may read a file left by an earlier row; the value is compared only when
    // the design has a file name.
    const std::string before = FileBytes(path);
    // Set after Save As, which clears the flag. The new nickname makes any write show up in the
    // bytes, and in the first row it shows that the flag alone decides whether to ask.
    current().modified = row.modified;
    current().nickName = "Changed";
    for (auto answer : row.answers) prompter.boxes.queue(answer);
    window->action("Close")->trigger();
    EXPECT_EQ(session().Count(), row.closed ? 4 : 5);
    EXPECT_EQ(prompter.boxes.countCaption("Close project"), row.modified ? 1 : 0);
    if (row.closed) {
      EXPECT_EQ(session().currentIndex(), 3);
    }
    if (row.hasFileName) {
      EXPECT_EQ(FileBytes(path) != before, row.written);
    }
    window.reset();
  }
}

TEST_F(MainWindowTest, FixedDesignsCannotBeClosed) {
  Start();
  // Changing the index from code does not emit activated, so the signal is sent by hand to act as
  // a user's pick.
  emit window->filterComboBox()->activated(1);
  // The menu item is disabled there; the operation refuses all the same.
  EXPECT_FALSE(window->action("Close")->isEnabled());
  // Triggering a disabled action does nothing, so the session is called directly to reach its own
  // check.
  session().CloseCurrent();
  EXPECT_EQ(session().Count(), 4);
  ASSERT_EQ(prompter.boxes.shown.size(), 1u);
  EXPECT_EQ(prompter.boxes.shown[0].text, "Cannot close templates or scratch pad");
  EXPECT_EQ(prompter.boxes.shown[0].caption, "Close project");
}

TEST_F(MainWindowTest, CloneAppendsANamedCopyWithoutFileName) {
  Start();
  prompter.openPaths.push_back(ShellData("sets.kav"));
  window->action("Open...")->trigger();
  const std::string name = current().nickName;
  window->action("Clone project")->trigger();
  ASSERT_EQ(session().Count(), 6);
  EXPECT_EQ(current().nickName, "Clone - " + name);
  // With no file name, a plain save of the clone runs the dialog instead of overwriting the
  // original's file.
  EXPECT_TRUE(current().fileName.empty());
  EXPECT_NE(current().StoredSet(2), nullptr);
  EXPECT_NE(current().StoredSet(5), nullptr);
  EXPECT_EQ(window->filterComboBox()->currentIndex(), 5);
}

// Quitting asks about each modified user design; Cancel keeps the program.
TEST_F(MainWindowTest, QuittingAsksAboutEveryModifiedDesign) {
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel);
    prompter = ScriptedShellPrompter();
    Start();
    const std::string first = dir + "/first.kav";
    prompter.savePaths.push_back(first);
    // Gives the first design a file, so that the Yes below can save it without a dialog.
    window->action("current project as..")->trigger();
    current().modified = true;
    const std::string firstBefore = FileBytes(first);
    // Changed after the bytes were read, so a save on quitting must alter the file.
    current().author = "changed";
    window->action("New")->trigger();
    current().modified = true;
    prompter.boxes.queue(Prompter::Answer::Yes);
    prompter.boxes.queue(cancel ? Prompter::Answer::Cancel : Prompter::Answer::No);
    window->show();
    EXPECT_EQ(window->close(), !cancel);
    // Two in both runs, because Cancel is given to the second question.
    EXPECT_EQ(prompter.boxes.countCaption("Quit"), 2);
    // The first design is saved as soon as its question is answered; a later Cancel does not undo
    // that.
    EXPECT_NE(FileBytes(first), firstBefore);
    EXPECT_EQ(session().Count(), 5);
    window.reset();
  }
}

// A file and its copy open together share a nickname: each quit question
// names its file.
TEST_F(MainWindowTest, QuitQuestionsNameTheFilesOfOneNickname) {
  Start();
  const std::string original = dir + "/rc.kav", copy = dir + "/rc_copy.kav";
  std::filesystem::copy_file(ShellData("series_rc.kav"), original);
  std::filesystem::copy_file(ShellData("series_rc.kav"), copy);
  prompter.openPaths = {original, copy};
  window->action("Open...")->trigger();
  window->action("Open...")->trigger();
  ASSERT_EQ(session().Count(), 6);
  // The precondition of the test: with different nicknames the questions could be told apart
  // without the paths.
  ASSERT_EQ(session().Design(4).nickName, session().Design(5).nickName);
  session().Design(4).modified = true;
  session().Design(5).modified = true;
  prompter.boxes.queue(Prompter::Answer::No);
  prompter.boxes.queue(Prompter::Answer::No);
  window->show();
  EXPECT_TRUE(window->close());
  ASSERT_EQ(prompter.boxes.shown.size(), 2u);
  const std::string name = session().Design(4).nickName;
  EXPECT_EQ(prompter.boxes.shown[0].text, "Save changes to \"" + name + "\" (" + original + ") before closing?");
  EXPECT_EQ(prompter.boxes.shown[1].text, "Save changes to \"" + name + "\" (" + copy + ") before closing?");
}

}  // namespace
