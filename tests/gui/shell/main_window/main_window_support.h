#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPrinter>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "core/asking_window.h"
#include "core/document/app_paths.h"
#include "core/message_box_prompter.h"
#include "core/document/gen_filter.h"
#include "recording_context.h"
#include "scripted_prompter.h"
#include "text_difference.h"
#include "stand_in_emulator.h"
#include "shell/audio_library.h"
#include "shell/main_window/main_window.h"
#include "shell/schematic/schematic_window.h"
#include "shell/services/shell_context.h"
#include "shell/services/shell_prompter.h"

// Answers the message boxes as ScriptedPrompter does and the file and colour
// dialogs from queues (empty: cancelled); records the start directories.
class ScriptedShellPrompter : public ShellPrompter {
 public:
  void warning(const std::string& text, const std::string& caption) override { boxes.warning(text, caption); }
  void beginBatch() override { boxes.beginBatch(); }
  void endBatch() override { boxes.endBatch(); }
  void dropBatch() override { boxes.dropBatch(); }
  Answer question(const std::string& text, const std::string& caption, Buttons buttons) override {
    if (beforeQuestion) beforeQuestion();
    const Answer answer = boxes.question(text, caption, buttons);
    if (realBoxes) ShowAndAnswer(text, caption, buttons, answer);
    return answer;
  }
  std::string chooseOpenPath(const std::string& startDir) override { return Take(openPaths, startDir); }
  std::string chooseSavePath(const std::string& startDir) override { return Take(savePaths, startDir); }
  std::string chooseUnitSavePath(const std::string& suggested) override { return Take(unitPaths, suggested); }
  bool chooseColor(int& bgr) override {
    if (colors.empty()) return false;
    bgr = colors.front();
    colors.pop_front();
    return true;
  }
  // Accepted prints go to the PDF file printPdfPath when one is given.
  bool setUpPrinter(QPrinter& printer) override {
    if (printAccepted && !printPdfPath.empty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(printPdfPath));
    }
    return printAccepted;
  }
  // Answers from the queue (empty: cancelled); records what it was shown.
  bool askText(const std::string& caption, const std::string& prompt, std::string& text) override {
    asked.push_back(caption + " / " + prompt + " / " + text);
    if (texts.empty()) return false;
    text = texts.front();
    texts.pop_front();
    return true;
  }

  ScriptedPrompter boxes;
  // Runs as a question is asked (what is on screen then).
  std::function<void()> beforeQuestion;
  // Each question also shows as the program's own box, answered with the
  // scripted answer once the box has taken the focus from the window the
  // user worked in, as a user answers it; realBoxesFocused counts those.
  bool realBoxes = false;
  int realBoxesFocused = 0;
  std::function<void()> whileRealBoxShows;  // runs before the answer
  std::deque<std::string> openPaths;
  std::deque<std::string> savePaths;
  std::deque<std::string> unitPaths;
  std::deque<int> colors;
  std::deque<std::string> texts;
  std::vector<std::string> asked;
  bool printAccepted = false;
  std::string printPdfPath;
  int dialogsRun = 0;
  std::string lastStartDir;

 private:
  void ShowAndAnswer(const std::string& text, const std::string& caption, Buttons buttons, Answer answer) {
    const std::unique_ptr<QMessageBox> box = makeQuestionBox(nullptr, text, caption, buttons);
    const QMessageBox::StandardButton button = answer == Answer::Yes  ? QMessageBox::Yes
                                               : answer == Answer::No ? QMessageBox::No
                                                                      : QMessageBox::Cancel;
    QTimer answering;
    int tries = 0;
    QObject::connect(&answering, &QTimer::timeout, box.get(), [&, b = box.get()] {
      const bool focused = QApplication::activeWindow() == b;
      if (!focused && ++tries < 200) return;
      realBoxesFocused += focused ? 1 : 0;
      answering.stop();
      if (whileRealBoxShows) whileRealBoxShows();
      b->button(button)->click();
    });
    answering.start(5);
    RunAboveAsker(*box, nullptr);
  }

  std::string Take(std::deque<std::string>& queue, const std::string& startDir) {
    ++dialogsRun;
    lastStartDir = startDir;
    if (queue.empty()) return {};
    std::string path = queue.front();
    queue.pop_front();
    return path;
  }
};

// An audio library that starts (or fails) as told and counts the calls.
class FakeAudio : public AudioLibrary {
 public:
  bool Initialize(std::string& error) override {
    ++initializeCount;
    if (!failWith.empty()) error = failWith;
    return failWith.empty();
  }
  void Terminate() override { ++terminateCount; }

  std::string failWith;
  int initializeCount = 0;
  int terminateCount = 0;
};

inline std::string ShellData(const std::string& name) { return TestDataPath("shell/" + name); }
// The shipped resources of the source tree.
inline std::string ShippedResources() {
  return (std::filesystem::path(TestDataPath("")) / ".." / ".." / "resources").lexically_normal().string();
}

// A main window started as the program starts it, with its own directories,
// scripted dialogs, a fake audio library and no splash. Each test gets
// fresh directories, so nothing of one run leaks into the next.
class MainWindowTest : public testing::Test {
 protected:
  // Starts the window; resources: the shipped ones, or an empty directory,
  // or the directory `resources` names.
  void Start(bool shippedResources = false, const std::string& resources = {}) {
    dir = MakeTestDir("mainwindow");
    resourceDir = !resources.empty() ? resources : shippedResources ? ShippedResources() : MakeDir("resources");
    userDir = MakeDir("config");
    tempDir = MakeDir("temp");
    if (seedUserDir) seedUserDir(userDir);
    MainWindowOptions options;
    options.paths = AppPaths(resourceDir, userDir, tempDir);
    options.prompter = &prompter;
    options.audio = &audio;
    options.showSplash = false;
    options.runLogPath = dir + "/quenor6_runlog.log";
    if (standInEmulator) {
      options.emulator = &emulator;
      options.makeEmulatorWindow = [](QWidget* owner) -> EmulatorWindowBase* { return new StandInEmulatorWindow(owner); };
    }
    window = std::make_unique<TQuenorMainForm>(std::move(options));
  }

  std::string MakeDir(const std::string& name) {
    const std::string path = dir + "/" + name;
    std::filesystem::create_directories(path);
    return path;
  }

  // Delivers the posted update codes.
  void Deliver() { QCoreApplication::sendPostedEvents(window.get()); }

  // The schematic window at the size the mouse tests click in, shown; null
  // when the main window has none.
  TSchematic* ShowSchematic() {
    auto* schematic = dynamic_cast<TSchematic*>(window->schematic());
    if (!schematic) return nullptr;
    schematic->resize(1000, 700);
    schematic->show();
    return schematic;
  }

  // File > New, then the schematic shown as ShowSchematic shows it: where
  // a test that draws a design starts.
  TSchematic* NewDesignSchematic() {
    window->action("New")->trigger();
    Deliver();
    return ShowSchematic();
  }

  ProjectSession& session() { return window->session(); }
  TGenFilter& current() { return *window->currentFilter(); }

  ScriptedShellPrompter prompter;
  FakeAudio audio;
  // Fills the per-user directory before the program starts.
  std::function<void(const std::string& userDir)> seedUserDir;
  // The emulator core the window gets; false: the program's own engine.
  bool standInEmulator = true;
  StandInEmulator emulator;
  std::string dir, resourceDir, userDir, tempDir;
  std::unique_ptr<TQuenorMainForm> window;
};
