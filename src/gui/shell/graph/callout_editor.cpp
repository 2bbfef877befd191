/*
 * Edits a string that belongs to the caller in a small modal window and gives the result back
 * once, at the end. The constructor loads the display form of the string and has the length check
 * run after each change; done() then passes through WriteBack, so the caller's string stays as it
 * was while the user types. The request to redraw is posted only after the string holds its new
 * value.
 */
#include "callout_editor.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/document/text_format.h"
#include "core/document/update_codes.h"
#include "core/update_event.h"
#include "shell/small_window_rules.h"
#include "core/window_placement.h"

CalloutEditor::CalloutEditor(QWidget* owner, QObject* notifyTarget, std::string& text)
    : QDialog(owner, Qt::Tool), text_(text), notifyTarget_(notifyTarget), memo_(new QPlainTextEdit(this)) {
  setWindowTitle(QStringLiteral("Callout text"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(memo_);
  memo_->setToolTip(QStringLiteral("Write text and click outside box when done"));
  // Lines wrap at the window's edge, as a note does.
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo_->setPlainText(QString::fromStdString(DisplayText(text)));
  // The connection below is made after the text is loaded, so a text that is already too long has
  // to be cut by this direct call.
  KeepWithinLimit();
  connect(memo_, &QPlainTextEdit::textChanged, this, &CalloutEditor::KeepWithinLimit);
  resize(kClientWidth, kClientHeight);
}

void CalloutEditor::Edit(QWidget* owner, QObject* notifyTarget, std::string& text, QPoint screenPos) {
  CalloutEditor editor(owner, notifyTarget, text);
  PlaceWindowAt(editor, screenPos);
  editor.exec();
}

// Like an edit's maximum length: what goes beyond the limit is the text just
// typed or pasted, so it is taken away before the cursor.
void CalloutEditor::KeepWithinLimit() {
  const QString text = memo_->toPlainText();
  // The limit counts UTF-8 bytes, not characters: "é" uses 2 of them.
  qsizetype excess = text.toUtf8().size() - static_cast<qsizetype>(kMaxCalloutText);
  if (excess <= 0) return;
  QTextCursor cursor = memo_->textCursor();
  int end = cursor.position();
  // With the cursor at the very start nothing lies before it, so the cut is taken from the end of
  // the text.
  if (end == 0) end = static_cast<int>(text.size());
  int begin = end;
  while (begin > 0 && excess > 0) {
    // A surrogate pair goes as a whole, since half of one is not a valid character. With an excess
    // of 1 and a 4-byte emoji before the cursor, both units go and the excess becomes -3, which
    // ends the loop.
    const bool pair = begin >= 2 && text[begin - 1].isLowSurrogate() && text[begin - 2].isHighSurrogate();
    const int width = pair ? 2 : 1;
    excess -= text.mid(begin - width, width).toUtf8().size();
    begin -= width;
  }
  // Removing text would emit textChanged and enter this method again.
  const QSignalBlocker blocker(memo_);
  cursor.setPosition(begin);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  memo_->setTextCursor(cursor);
}

void CalloutEditor::WriteBack() {
  // A second call of done() neither writes nor notifies again.
  if (written_) return;
  written_ = true;
  text_ = TrimCalloutText(memo_->toPlainText().toStdString());
  // The target may have been deleted while the editor was open; the QPointer is then null and only
  // the text is written.
  if (notifyTarget_) QCoreApplication::postEvent(notifyTarget_, new UpdateEvent(UPD_GRAPHS));
}

void CalloutEditor::done(int result) {
  WriteBack();
  QDialog::done(result);
}
