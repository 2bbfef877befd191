#pragma once
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/document/prompter.h"
#include "core/document/warning_report.h"

class QMessageBox;

// The boxes the prompter shows, built apart from showing them so their text,
// caption, icon and buttons can be checked without running a dialog.
// `entries`: the text is a list of that many warnings, one paragraph each.
std::unique_ptr<QMessageBox> makeWarningBox(QWidget* parent, const std::string& text,
                                            const std::string& caption, int entries = 1);
std::unique_ptr<QMessageBox> makeQuestionBox(QWidget* parent, const std::string& text,
                                             const std::string& caption, Prompter::Buttons buttons);

// Widens a box so that its caption shows whole (QMessageBox sizes itself
// to its text only).
void KeepCaptionWhole(QMessageBox& box);

// A box whose text would make it taller than `area` (the screen it opens
// on) shows a count in its first line ("30 warnings:", else the text's
// first line and how many follow) and the text in a read-only field below
// it that scrolls, so that the box, its buttons included, fits the area.
// `entries` as for makeWarningBox. The field is named kLongListName.
void FitLongTextInto(QMessageBox& box, const QString& text, int entries, const QRect& area);
inline constexpr const char* kLongListName = "longList";

// Every user message as a modal message box over the window that asked
// (else the main window), above the always-on-top tool windows:
// warnings with the warning icon and OK, questions with the question icon
// and Yes/No or Yes/No/Cancel. The warnings of a batch make one box, each
// text once with its count.
class QMessageBoxPrompter : public Prompter {
 public:
  explicit QMessageBoxPrompter(QWidget* parent = nullptr);
  void setParent(QWidget* parent) { parent_ = parent; }
  QWidget* parent() const { return parent_; }
  // What a box is shown over: the asking window, else the parent.
  QWidget* boxParent() const;

  void warning(const std::string& text, const std::string& caption) override;
  Answer question(const std::string& text, const std::string& caption, Buttons buttons) override;
  void beginBatch() override;
  void endBatch() override;
  void dropBatch() override;

  // The caption of a batch's box when its warnings have different captions.
  static constexpr const char* kBatchCaption = "Warnings";

 private:
  QPointer<QWidget> parent_;
  int batchDepth_ = 0;
  WarningReport batch_;
  // What the batch held when each open batch began, innermost last.
  std::vector<WarningReport> batchStarts_;
};
