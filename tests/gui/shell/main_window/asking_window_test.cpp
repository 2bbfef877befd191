// Message boxes and file dialogs belong to the window that asked and stay
// above it, the always-on-top tool windows included; the store-name box and
// the print-to-file dialog of the schematic belong to the schematic; a box
// asked before any window is shown sits in the middle of the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QTimer>
#include <functional>
#include <string>

#include "core/asking_window.h"
#include "core/message_box_prompter.h"
#include "core/window_placement.h"
#include "shell/audio_library.h"
#include "shell/graph/pen_dialog.h"
#include "shell/services/shell_prompter.h"
#include "test_environment.h"

namespace {

// Closes the first modal dialog as soon as it runs, noting what it was.
class ModalCatcher {
 public:
  explicit ModalCatcher(std::string picturePath = {}) : picturePath_(std::move(picturePath)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Catch(); });
    timer_.start(20);
  }
  QString className;
  QWidget* parent = nullptr;
  bool onTop = false;
  QRect frame;

 private:
  void Catch() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !className.isEmpty()) return;
    className = dialog->metaObject()->className();
    parent = dialog->parentWidget();
    onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    frame = dialog->frameGeometry();
    if (!picturePath_.empty()) dialog->grab().save(QString::fromStdString(picturePath_));
    dialog->reject();
  }
  std::string picturePath_;
  QTimer timer_;
};

// An always-on-top tool window, as the emulator window and the component
// dialogs are, active over the main window.
struct Windows {
  Windows() {
    main.resize(400, 300);
    main.show();
    tool.resize(300, 200);
    tool.show();
    QApplication::setActiveWindow(&tool);
  }
  QWidget main;
  QWidget tool{nullptr, Qt::Tool | Qt::WindowStaysOnTopHint};
};

struct AskCase {
  const char* what;
  const char* dialogClass;
  std::function<void(QtPrompter&)> ask;
};

TEST(AskingWindow, EveryBoxAndFileDialogBelongsToTheWindowThatAskedAndStaysAboveIt) {
  QPrinter printer;
  const AskCase cases[] = {
      {"warning", "QMessageBox", [](QtPrompter& p) { p.warning("WAVE file format error", "Emulator"); }},
      {"question", "QMessageBox",
       [](QtPrompter& p) { p.question("Save changes?", "Quenor", Prompter::Buttons::YesNoCancel); }},
      {"open", "QFileDialog", [](QtPrompter& p) { p.chooseOpenPath(TestOutputPath("")); }},
      {"save", "QFileDialog", [](QtPrompter& p) { p.chooseSavePath(TestOutputPath("")); }},
      {"unit save", "QFileDialog", [](QtPrompter& p) { p.chooseUnitSavePath(TestOutputPath("a.unt")); }},
      {"store name", "QInputDialog",
       [](QtPrompter& p) {
         std::string name = "Unused 1";
         p.askText("Store as...", "Enter a name", name);
       }},
      {"print", "", [&printer](QtPrompter& p) { p.setUpPrinter(printer); }},
      {"colour", "QColorDialog",
       [](QtPrompter& p) {
         int bgr = 0x0000ff;
         p.chooseColor(bgr);
       }},
  };
  for (const AskCase& c : cases) {
    SCOPED_TRACE(c.what);
    Windows windows;
    QtPrompter prompter(&windows.main);
    ModalCatcher catcher;
    c.ask(prompter);
    if (*c.dialogClass) {
      EXPECT_EQ(catcher.className, c.dialogClass);
    }
    EXPECT_FALSE(catcher.className.isEmpty());
    EXPECT_EQ(catcher.parent, &windows.tool);
    EXPECT_TRUE(catcher.onTop);
  }
}

// The windows' own dialogs (the tools' export and snapshot file dialogs,
// the pen's colour, the graph nickname) go through the same helpers.
TEST(AskingWindow, TheOwnDialogsOfTheWindowsAreOverTheAskingWindow) {
  const QString dir = QString::fromStdString(TestOutputPath(""));
  const struct {
    const char* what;
    const char* dialogClass;
    std::function<void()> ask;
  } cases[] = {
      {"save", "QFileDialog", [&dir] { AskSaveFileName(nullptr, "Save As", dir, "All files (*)", "txt"); }},
      {"open", "QFileDialog", [&dir] { AskOpenFileName(nullptr, "Import", dir, "All files (*)"); }},
      {"colour", "QColorDialog", [] { AskColor(nullptr, Qt::red); }},
      {"pen colour", "QColorDialog", [] { PenDialog::ChooseWithColorDialog(0xff, nullptr); }},
      {"text", "QInputDialog", [] { AskText(nullptr, "Paste graph", "Enter a nickname for this graph", "Nameless graph"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Windows windows;
    ModalCatcher catcher;
    c.ask();
    EXPECT_EQ(catcher.className, c.dialogClass);
    EXPECT_EQ(catcher.parent, &windows.tool);
    EXPECT_TRUE(catcher.onTop);
  }
}

// Over a window that is shown, the box is centred on it (the emulator's
// "Open audio device" box over the emulator, not in the screen's corner).
TEST(AskingWindow, ABoxOverAShownWindowIsCentredOnIt) {
  Windows windows;
  windows.tool.move(200, 150);
  QMessageBoxPrompter prompter(&windows.main);
  ModalCatcher catcher;
  prompter.warning("No output device", "Open audio device");
  ASSERT_TRUE(catcher.frame.isValid());
  EXPECT_TRUE(windows.tool.frameGeometry().contains(catcher.frame.center()))
      << catcher.frame.x() << "," << catcher.frame.y();
}

// The start-up boxes come before the main window shows.
TEST(AskingWindow, ABoxBeforeAnyWindowIsShownSitsInTheMiddleOfTheScreen) {
  QWidget owner;  // created, not shown
  QApplication::setActiveWindow(nullptr);
  QMessageBoxPrompter prompter(&owner);
  ModalCatcher catcher(TestOutputPath("startup_box.png"));
  prompter.warning(kAudioOffText, kAudioOffCaption);
  const QRect area = AvailableAreaAt(QPoint(0, 0));
  ASSERT_TRUE(catcher.frame.isValid());
  EXPECT_TRUE(area.contains(catcher.frame));
  EXPECT_LE(std::abs(catcher.frame.center().x() - area.center().x()), 2);
  EXPECT_LE(std::abs(catcher.frame.center().y() - area.center().y()), 2);
}

}  // namespace
