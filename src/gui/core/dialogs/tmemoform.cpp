/*
 * Edits a note in a frameless window laid over a given rectangle, holding the text to kMaxText as
 * it is typed and writing it into the note once, when the window is deactivated.
 */
#include "tmemoform.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/component_ui_registry.h"
#include "core/components/note.h"
#include "core/document/text_format.h"
#include "core/window_placement.h"

TMemoForm::TMemoForm(QWidget* owner, TComponentBase& note, const QRect& place)
    : ComponentDialog(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint,
                      &note) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  memo_ = new QPlainTextEdit(this);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(memo_);
  memo_->setPlainText(
      QString::fromStdString(DisplayText(static_cast<TUserNoteComponent&>(note).Text())));
  // Typed text stays within what the note reads back, so nothing is cut on
  // reload.
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
    // The limit counts UTF-8 bytes, not characters, so an accented letter may use two. Signals are
    // blocked because setPlainText would re-enter this handler, and the cursor is moved because
    // replacing the text resets it.
    const QString text = memo_->toPlainText();
    if (text.toUtf8().size() <= kMaxText) return;
    std::string bytes = text.toStdString();
    CutText(bytes, kMaxText);
    const QSignalBlocker block(memo_);
    memo_->setPlainText(QString::fromStdString(bytes));
    memo_->moveCursor(QTextCursor::End);
  });
  setGeometry(place);
  KeepWindowOnScreen(*this);
  memo_->setFocus();
}

void TMemoForm::onDeactivate() {
  // Closing can deactivate the window again, so the flag is set first and the text is stored once.
  if (written_) return;
  written_ = true;
  auto& note = static_cast<TUserNoteComponent&>(*component_);
  note.SetText(memo_->toPlainText().toStdString());
  ComponentUi().clearIfActive(this);
  close();
  if (note.owner) note.context().redraw();
}
