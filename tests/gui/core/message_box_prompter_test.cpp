#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "core/message_box_prompter.h"
#include "core/window_placement.h"
#include "core/document/project_file.h"
#include "core/document/text_format.h"
#include "recording_context.h"
#include "scripted_prompter.h"
#include "test_environment.h"

namespace {

struct QuestionCase {
  Prompter::Buttons buttons;
  QMessageBox::StandardButtons expected;
  QMessageBox::StandardButton escape;
  QMessageBox::StandardButton enter;
};

}  // namespace

TEST(MessageBoxPrompter, WarningBoxHasTextCaptionIconAndOk) {
  QWidget owner;
  auto box = makeWarningBox(&owner, "Cannot close templates or scratch pad", "Close project");
  EXPECT_EQ(box->text(), "Cannot close templates or scratch pad");
  EXPECT_EQ(box->windowTitle(), "Close project");
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(box->parentWidget(), &owner);
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
}

TEST(MessageBoxPrompter, MultiLineAndLegacyTextShowsAsWritten) {
  // Line breaks stay; a Windows-1252 degree sign from an old file decodes.
  auto box = makeWarningBox(nullptr, "first line\n second <b>line</b>", "Angle 90\xB0");
  EXPECT_EQ(box->text(), "first line\n second <b>line</b>");
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Angle 90\u00B0"));
}

TEST(MessageBoxPrompter, QuestionBoxesHaveQuestionIconAndButtons) {
  const QuestionCase cases[] = {
      {Prompter::Buttons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Yes},
      {Prompter::Buttons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Cancel, QMessageBox::Yes},
      {Prompter::Buttons::YesNoDefaultNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::No},
  };
  QWidget owner;
  for (const QuestionCase& c : cases) {
    auto box = makeQuestionBox(&owner, "Save changes?", "Quenor", c.buttons);
    EXPECT_EQ(box->text(), "Save changes?");
    EXPECT_EQ(box->windowTitle(), "Quenor");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->standardButtons(), c.expected);
    EXPECT_EQ(box->standardButton(box->escapeButton()), c.escape);
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.enter);
    EXPECT_EQ(box->parentWidget(), &owner);
  }
}

// Enter on a question whose Yes destroys something answers No; on the
// others it answers Yes.
TEST(MessageBoxPrompter, EnterAnswersTheDefaultButton) {
  QWidget owner;
  owner.show();
  QMessageBoxPrompter prompter(&owner);
  const std::pair<Prompter::Buttons, Prompter::Answer> cases[] = {
      {Prompter::Buttons::YesNo, Prompter::Answer::Yes},
      {Prompter::Buttons::YesNoDefaultNo, Prompter::Answer::No},
  };
  for (const auto& [buttons, expected] : cases) {
    QTimer::singleShot(0, [] {
      if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(prompter.question("Replace it?", "Loudspeaker unit", buttons), expected);
  }
}

namespace {

// Closes every message box as soon as it runs, recording its caption, text
// and parent, and saving its picture when asked to.
class BoxCatcher {
 public:
  struct Caught {
    QString caption, text;
    QWidget* parent = nullptr;
  };

  explicit BoxCatcher(std::string picturePath = {}) : picturePath_(std::move(picturePath)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Catch(); });
    timer_.start(20);
  }

  std::vector<Caught> caught;

 private:
  void Catch() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // A long text scrolls in a field below the box's first line.
    const auto* list = box->findChild<QPlainTextEdit*>(kLongListName);
    caught.push_back({box->windowTitle(), list ? box->text() + "\n" + list->toPlainText() : box->text(),
                      box->parentWidget()});
    if (!picturePath_.empty() && caught.size() == 1) box->grab().save(QString::fromStdString(picturePath_));
    box->close();
  }

  std::string picturePath_;
  QTimer timer_;
};

}  // namespace

// The warnings of one batch make one box: each text once, a repeated one
// with its count, nothing dropped; questions are still asked at once.
TEST(MessageBoxPrompter, ABatchShowsItsWarningsInOneBox) {
  BoxCatcher catcher;
  QMessageBoxPrompter prompter;
  {
    PrompterBatch batch(prompter);
    for (int k = 0; k < 7; ++k) prompter.warning("Range 1..50000 Hz used", "Invalid range");
    {
      PrompterBatch inner(prompter);
      prompter.warning("Bad value", "Settings");
    }
    EXPECT_TRUE(catcher.caught.empty());
    prompter.question("Continue?", "Newer release", Prompter::Buttons::YesNo);
    EXPECT_EQ(catcher.caught.size(), 1u);
  }
  ASSERT_EQ(catcher.caught.size(), 2u);
  EXPECT_EQ(catcher.caught[1].caption, "Warnings");
  EXPECT_EQ(catcher.caught[1].text,
            "Invalid range: Range 1..50000 Hz used (7 times)\n\nSettings: Bad value");
  prompter.warning("Alone", "One");
  ASSERT_EQ(catcher.caught.size(), 3u);
  EXPECT_EQ(catcher.caught[2].caption, "One");
}

// A batch refused whole drops its own warnings, not those of the batch
// around it: the outer batch's box holds only what came before and after.
TEST(MessageBoxPrompter, ADroppedBatchShowsNoneOfItsWarnings) {
  BoxCatcher catcher;
  QMessageBoxPrompter prompter;
  {
    PrompterBatch batch(prompter);
    prompter.warning("Before", "Outer");
    {
      PrompterBatch inner(prompter);
      prompter.warning("Before", "Outer");
      for (int k = 0; k < 368; ++k) prompter.warning("Part of a refused file", "Load component");
      inner.drop();
    }
    prompter.warning("After", "Outer");
  }
  ASSERT_EQ(catcher.caught.size(), 1u);
  EXPECT_EQ(catcher.caught[0].caption, "Outer");
  EXPECT_EQ(catcher.caught[0].text, "Before\n\nAfter");
}

// The damaged test file: all its load warnings in one box, pictured.
TEST(MessageBoxPrompter, TheHostileFileGivesOneLoadReport) {
  BoxCatcher catcher(TestOutputPath("load_report.png"));
  QMessageBoxPrompter prompter;
  ScriptedPrompter counted;
  {
    HeadlessContext context(AppPaths(MakeTestDir("hostile_report"), MakeTestDir("hostile_report"),
                                     MakeTestDir("hostile_report")),
                            counted);
    ReadProjectFile(TestDataPath("hostile.kav"), context);
  }
  ASSERT_GT(counted.shown.size(), 1u);
  {
    HeadlessContext context(AppPaths(MakeTestDir("hostile_report"), MakeTestDir("hostile_report"),
                                     MakeTestDir("hostile_report")),
                            prompter);
    PrompterBatch batch(prompter);
    ReadProjectFile(TestDataPath("hostile.kav"), context);
  }
  ASSERT_EQ(catcher.caught.size(), 1u);
  // Every text of the one-by-one run is in the report.
  for (const auto& shown : counted.shown) {
    EXPECT_TRUE(catcher.caught[0].text.contains(QString::fromStdString(DisplayText(shown.text))))
        << shown.text;
  }
}

// A box is centred on the window the user works in, not on the owner.
TEST(MessageBoxPrompter, TheBoxBelongsToTheActiveWindow) {
  QWidget owner, other;
  owner.show();
  other.show();
  QApplication::setActiveWindow(&other);
  BoxCatcher catcher;
  QMessageBoxPrompter prompter(&owner);
  prompter.question("Do you really want to delete the component(s)", "Delete component(s)",
                    Prompter::Buttons::YesNo);
  ASSERT_EQ(catcher.caught.size(), 1u);
  EXPECT_EQ(catcher.caught[0].parent, &other);
}

namespace {

// The ways the window a box shows over goes away while the box waits.
enum class Going { Closed, Deleted, Hidden, SplashTimesOut };

const char* Named(Going going) {
  switch (going) {
    case Going::Closed: return "closed";
    case Going::Deleted: return "deleted";
    case Going::Hidden: return "hidden";
    case Going::SplashTimesOut: return "the start-up picture timing out";
  }
  return "";
}

// What the box looked like once its window had gone, and the button
// clicked on it then.
struct Watched {
  bool shownAfter = false;
  QWidget* parentAfter = nullptr;
  QMessageBox::StandardButton clicked = QMessageBox::NoButton;
};

// Waits for the box over `asker`, makes the asker go, checks the box is
// still there and clicks `answer` on it.
void GoThenAnswer(QPointer<QWidget> asker, Going going, QMessageBox::StandardButton answer, Watched& watched) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [=, &watched] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box->property("asked").toBool()) return;
    box->setProperty("asked", true);
    EXPECT_EQ(box->parentWidget(), asker.data());
    switch (going) {
      case Going::Closed: asker->close(); break;
      case Going::Deleted: delete asker.data(); break;
      case Going::Hidden: asker->hide(); break;
      case Going::SplashTimesOut: static_cast<QDialog*>(asker.data())->accept(); break;
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<QMessageBox> still = box;
    watched.shownAfter = still && still->isVisible();
    watched.parentAfter = still ? still->parentWidget() : nullptr;
    if (still) {
      watched.clicked = answer;
      QTest::mouseClick(still->button(answer), Qt::LeftButton);
    }
    poll->deleteLater();
  });
  poll->start(10);
}

}  // namespace

// A box waits for its answer whatever happens to the window it was shown
// over (a self-closing window, the start-up picture as its time runs out):
// it moves over the owner, and the answer given is the one returned.
TEST(MessageBoxPrompter, ABoxWaitsForItsAnswerWhenItsWindowGoes) {
  QWidget owner;
  owner.show();
  for (Going going : {Going::Closed, Going::Deleted, Going::Hidden, Going::SplashTimesOut}) {
    for (bool question : {true, false}) {
      SCOPED_TRACE(std::string(Named(going)) + (question ? ", question" : ", warning"));
      QMessageBoxPrompter prompter(&owner);
      Watched watched;
      bool answeredYes = false;
      if (going == Going::SplashTimesOut) {
        // The box is raised while the modal start-up picture runs.
        auto* splash = new QDialog(&owner, Qt::FramelessWindowHint | Qt::Dialog);
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->setModal(true);
        QTimer::singleShot(0, splash, [&, splash] {
          GoThenAnswer(splash, going, question ? QMessageBox::Yes : QMessageBox::Ok, watched);
          if (question) {
            answeredYes = prompter.question("Save changes?", "Quit", Prompter::Buttons::YesNoCancel) ==
                          Prompter::Answer::Yes;
          } else {
            prompter.warning("Values out of range were replaced", "Emulator");
          }
        });
        splash->exec();
      } else {
        auto* asker = new QWidget;
        asker->setAttribute(Qt::WA_DeleteOnClose);
        asker->show();
        QApplication::setActiveWindow(asker);
        GoThenAnswer(asker, going, question ? QMessageBox::Yes : QMessageBox::Ok, watched);
        if (question) {
          answeredYes = prompter.question("Save changes?", "Quit", Prompter::Buttons::YesNoCancel) ==
                        Prompter::Answer::Yes;
        } else {
          prompter.warning("Gone", "Warning");
        }
        if (going == Going::Hidden) delete asker;
      }
      EXPECT_TRUE(watched.shownAfter);
      EXPECT_EQ(watched.parentAfter, &owner);
      EXPECT_NE(watched.clicked, QMessageBox::NoButton);
      EXPECT_EQ(answeredYes, question);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// Right after a file dialog closes no window is active: the box comes over
// the window the user last worked in (a stay-on-top editor), not under it
// over the owner; a dialog never counts as that window.
TEST(MessageBoxPrompter, WithNoActiveWindowTheBoxComesOverTheLastWorkWindow) {
  QWidget owner;
  QMessageBoxPrompter prompter(&owner);
  QWidget editor;
  auto* field = new QPushButton("field", &editor);
  editor.show();
  QDialog fileDialog;
  auto* name = new QPushButton("name", &fileDialog);
  fileDialog.show();
  QApplication::setActiveWindow(&editor);
  field->setFocus();
  QApplication::setActiveWindow(&fileDialog);
  name->setFocus();
  QApplication::setActiveWindow(nullptr);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  EXPECT_EQ(prompter.boxParent(), &editor);
  // A window that is gone or hidden is not shown over.
  editor.hide();
  EXPECT_EQ(prompter.boxParent(), &owner);
}

namespace {

// The text of a batch of n "Load component" warnings, as the prompter joins
// them.
std::string LoadWarnings(int n) {
  WarningReport report;
  for (int k = 0; k < n; ++k)
    report.Add("Component 3 (number " + std::to_string(k + 1) +
                   ") lies outside the drawing area: pt[0]=(-50, 12000). It was moved to the edge.",
               "Load component");
  return report.Text();
}

}  // namespace

// A box of 30 (or 1500) warnings was taller than the screen, its OK button
// below the edge: the list scrolls in a box that fits the screen, its count
// in the first line. A short text shows as it is.
TEST(MessageBoxPrompter, ALongListScrollsInABoxThatFitsTheScreen) {
  QWidget owner;
  owner.show();
  const QRect area = AvailableAreaAt(owner.mapToGlobal(owner.rect().center()));
  for (int n : {2, 30, 1500}) {
    SCOPED_TRACE(n);
    const std::string text = LoadWarnings(n);
    auto box = makeWarningBox(&owner, text, "Load component", n);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(box->frameGeometry()))
        << box->frameGeometry().y() << " " << box->frameGeometry().height() << " of " << area.height();
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    const auto* list = box->findChild<QPlainTextEdit*>(kLongListName);
    if (n == 2) {
      EXPECT_EQ(list, nullptr);
      EXPECT_EQ(box->text().toStdString(), text);
      continue;
    }
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(box->text(), QString("%1 warnings:").arg(n));
    EXPECT_EQ(list->toPlainText().toStdString(), text);  // nothing left out
    EXPECT_TRUE(list->isReadOnly());
    if (n == 30) box->grab().save(QString::fromStdString(TestOutputPath("thirty_warnings.png")));
  }
}

// One long warning (a file's replaced values, one a line) keeps its first
// line, with how many lines follow, above the scrolling rest; through the
// prompter as the user meets it.
TEST(MessageBoxPrompter, ALongWarningKeepsItsFirstLine) {
  BoxCatcher catcher;
  QMessageBoxPrompter prompter;
  std::string text = "Values out of range were replaced in \"/home/u/.config/quenor/Quenor_snapshot.kav\":";
  for (int k = 0; k < 400; ++k) text += "\nSnapshot group 1, item " + std::to_string(k + 1) + ": offset=1e308";
  prompter.warning(text, "Snapshots");
  ASSERT_EQ(catcher.caught.size(), 1u);
  EXPECT_TRUE(catcher.caught[0].text.startsWith(
      "Values out of range were replaced in \"/home/u/.config/quenor/Quenor_snapshot.kav\": (400 more lines)\n"))
      << catcher.caught[0].text.left(200).toStdString();
  EXPECT_TRUE(catcher.caught[0].text.endsWith("item 400: offset=1e308"));
}

