#pragma once
#include <QPointer>
#include <QWidget>
#include <string>

#include "core/message_box_prompter.h"
#include "core/document/prompter.h"

class QPrinter;

// Everything the shell asks of the user: the message boxes of the model's
// Prompter plus the file, colour and print dialogs. Tests replace it with a
// scripted one, so no dialog ever runs there.
class ShellPrompter : public Prompter {
 public:
  // The chosen path, or empty when the dialog was cancelled.
  virtual std::string chooseOpenPath(const std::string& startDir) = 0;
  virtual std::string chooseSavePath(const std::string& startDir) = 0;
  // The save dialog of a driver unit file (*.unt), offering suggestedPath.
  virtual std::string chooseUnitSavePath(const std::string& suggestedPath) = 0;
  // The colour as 0x00BBGGRR; false (colour unchanged) when cancelled.
  virtual bool chooseColor(int& bgr) = 0;
  // The print dialog on the printer, without options, or a PDF file where
  // no printer is installed (PrintSetup); false when cancelled.
  virtual bool setUpPrinter(QPrinter& printer) = 0;
  // A one-line input box starting from `text` (bytes as the model keeps
  // them); receives the entered text as UTF-8. False when cancelled.
  virtual bool askText(const std::string& caption, const std::string& prompt, std::string& text) = 0;
};

// The project-file filter of both file dialogs and their default suffix.
inline constexpr const char* kProjectFileFilter = "Quenor 6.0 project file (*.kav);;All files (*)";
inline constexpr const char* kProjectFileSuffix = "kav";
// The same for driver unit files.
inline constexpr const char* kUnitFileFilter = "Driver unit (*.unt);;All files (*)";
inline constexpr const char* kUnitFileSuffix = "unt";

// The real dialogs, owned by the main window.
class QtPrompter : public ShellPrompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr) : boxes_(parent), parent_(parent) {}
  void setParent(QWidget* parent) {
    parent_ = parent;
    boxes_.setParent(parent);
  }

  void warning(const std::string& text, const std::string& caption) override;
  Answer question(const std::string& text, const std::string& caption, Buttons buttons) override;
  void beginBatch() override { boxes_.beginBatch(); }
  void endBatch() override { boxes_.endBatch(); }
  void dropBatch() override { boxes_.dropBatch(); }
  std::string chooseOpenPath(const std::string& startDir) override;
  std::string chooseSavePath(const std::string& startDir) override;
  std::string chooseUnitSavePath(const std::string& suggestedPath) override;
  bool chooseColor(int& bgr) override;
  bool setUpPrinter(QPrinter& printer) override;
  bool askText(const std::string& caption, const std::string& prompt, std::string& text) override;

 private:
  QMessageBoxPrompter boxes_;
  QPointer<QWidget> parent_;
};
