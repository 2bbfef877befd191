// The main window's fields: the project combo (switching and renaming), the
// author and description, the "Modified" label, and refilling, which never
// edits a design.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "core/update_event.h"
#include "main_window_support.h"

namespace {

// Counts the update codes posted to the window.
class UpdateCounter : public QObject {
 public:
  // The filter sees an event when it is delivered, not when it is posted, so a test has to run the
  // event loop before it reads the count.
  explicit UpdateCounter(QObject* target) { target->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == UpdateEvent::EventType()) ++count;
    // False passes the event on, so the window still handles the updates being counted.
    return false;
  }
};

TEST_F(MainWindowTest, TypingIntoTheComboRenamesTheCurrentDesign) {
  Start();
  QLineEdit* line = window->filterComboBox()->lineEdit();
  struct Row {
    const char* typed;
    const char* nickname;
  };
  // The name is what follows the three-character number prefix: " 4 My design" gives "My design",
  // while " 4 " and the shorter "ab" give an empty name. The last row starts with the name already
  // empty and still has to mark the design modified.
  for (Row row : {Row{" 4 My design", "My design"}, Row{" 4 ", ""}, Row{"ab", ""}}) {
    SCOPED_TRACE(row.typed);
    current().modified = false;
    line->selectAll();
    QTest::keyClicks(line, row.typed);
    EXPECT_EQ(current().nickName, row.nickname);
    EXPECT_TRUE(current().modified);
    EXPECT_FALSE(window->modifiedLabel()->isHidden());
  }
}

TEST_F(MainWindowTest, ArrowKeysNeitherRenameNorSwitch) {
  Start();
  window->show();
  window->filterComboBox()->setFocus();
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
    QTest::keyClick(window->filterComboBox(), key);
    // Index 3 is the fourth design, which the combo shows with the one-based prefix " 4 ".
    EXPECT_EQ(session().currentIndex(), 3);
    EXPECT_EQ(current().nickName, "New project");
    EXPECT_FALSE(current().modified);
  }
  EXPECT_EQ(window->filterComboBox()->currentText(), " 4 New project");
}

TEST_F(MainWindowTest, SwitchingThroughTheComboKeepsModifiedFlags) {
  Start();
  prompter.openPaths.push_back(ShellData("series_rc.kav"));
  window->action("Open...")->trigger();
  session().Design(3).modified = true;
  // Setting the index in code would not emit activated, so the user's choice is played by emitting
  // it. The opened file sits at index 4, after the new project at 3.
  emit window->filterComboBox()->activated(3);
  EXPECT_EQ(session().currentIndex(), 3);
  EXPECT_FALSE(window->modifiedLabel()->isHidden());
  emit window->filterComboBox()->activated(4);
  EXPECT_EQ(session().currentIndex(), 4);
  EXPECT_TRUE(session().Design(3).modified);
  EXPECT_FALSE(session().Design(4).modified);
  EXPECT_TRUE(window->modifiedLabel()->isHidden());
  EXPECT_EQ(window->authorEdit()->text(), "Quenor tests");
}

TEST_F(MainWindowTest, AuthorMarksModifiedOnlyWhenChanged) {
  Start();
  prompter.openPaths.push_back(ShellData("series_rc.kav"));
  window->action("Open...")->trigger();
  // The signal comes with the text untouched, so the handler has to compare it with the stored
  // author before marking anything.
  emit window->authorEdit()->editingFinished();
  EXPECT_FALSE(current().modified);
  EXPECT_TRUE(window->modifiedLabel()->isHidden());

  window->authorEdit()->setText(QString::fromUtf8("Zoë"));
  emit window->authorEdit()->editingFinished();
  EXPECT_EQ(current().author, "Zo\xc3\xab");  // stored as UTF-8
  EXPECT_TRUE(current().modified);
  EXPECT_FALSE(window->modifiedLabel()->isHidden());
}

TEST_F(MainWindowTest, DescriptionIsCommittedWhenLeft) {
  Start();
  window->show();
  QPlainTextEdit* memo = window->descriptionEdit();
  memo->setFocus();
  QTest::keyClicks(memo, "two");
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClicks(memo, "lines");
  EXPECT_FALSE(current().modified);  // not before the field is left
  // The focus event is sent straight to the field, so the commit does not depend on the platform
  // moving the focus. The line break typed as Return is stored as "\r\n".
  QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(memo, &left);
  EXPECT_EQ(current().description, "two\r\nlines");
  EXPECT_TRUE(current().modified);

  // Typing stops at 200 characters.
  memo->setPlainText(QString(250, 'x'));
  // Text set in code is cut as well: 250 characters go in and 200 stay.
  EXPECT_EQ(memo->toPlainText().size(), 200);
}

TEST_F(MainWindowTest, RefillingNeverMarksModifiedNorPostsUpdates) {
  Start();
  prompter.openPaths.push_back(ShellData("series_rc.kav"));
  window->action("Open...")->trigger();
  // Updates posted by opening the file are delivered before the counter exists; otherwise they
  // would be counted as the refill's.
  Deliver();
  UpdateCounter counter(window.get());
  window->ShowCurrentProject();
  emit window->filterComboBox()->refillRequested();
  window->show();
  QApplication::processEvents();
  EXPECT_FALSE(current().modified);
  EXPECT_EQ(counter.count, 0);
  EXPECT_EQ(window->filterComboBox()->currentText(), " 5 Series RC");
}

TEST_F(MainWindowTest, OldTextsAreShownDecoded) {
  Start();
  current().author = "Bj\xf6rn";  // Windows-1252 from an old file
  window->ShowCurrentProject();
  EXPECT_EQ(window->authorEdit()->text(), QString::fromUtf8("Björn"));
  // Leaving the field unchanged keeps the stored bytes.
  emit window->authorEdit()->editingFinished();
  // Storing the shown text again would turn the single byte F6 into the UTF-8 pair C3 B6 and
  // change the design without an edit.
  EXPECT_EQ(current().author, "Bj\xf6rn");
  EXPECT_FALSE(current().modified);
}

}  // namespace
