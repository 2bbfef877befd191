#pragma once
#include <QDialog>
#include <QPointer>
#include <string>

class QPlainTextEdit;

// The text editor of a plot's callout box: a memo over the plot's text. The
// text goes back, trimmed, when the window closes (however it closes), and
// the notify target is then told to redraw the graphs (UPD_GRAPHS).
class CalloutEditor : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 361;
  static constexpr int kClientHeight = 255;

  // text is the plot's buffer; it must outlive the editor.
  CalloutEditor(QWidget* owner, QObject* notifyTarget, std::string& text);

  QPlainTextEdit* memo() const { return memo_; }

  // Opens the editor modally with its top-left corner at a screen point;
  // returns once the text was written back.
  static void Edit(QWidget* owner, QObject* notifyTarget, std::string& text, QPoint screenPos);

 public slots:
  void done(int result) override;

 private:
  void KeepWithinLimit();
  void WriteBack();

  std::string& text_;
  QPointer<QObject> notifyTarget_;
  QPlainTextEdit* memo_;
  bool written_ = false;
};
