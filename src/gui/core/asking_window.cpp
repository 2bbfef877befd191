#include "asking_window.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QPointer>

#include "window_placement.h"

namespace {

QPointer<QWidget>& LastWorkWindow() {
  static QPointer<QWidget> window;
  return window;
}

QString RunFileDialog(QWidget* asking, const QString& caption, const QString& start, const QString& filter,
                      const QString& defaultSuffix, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(AskingWindow(asking), caption, start, filter);
  dialog.setAcceptMode(mode);
  dialog.setDefaultSuffix(defaultSuffix);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  ShowAboveAsker(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace

QWidget* AskingWindow(QWidget* owner) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  if (QWidget* last = LastWorkWindow().data(); last && last->isVisible()) return last;
  return owner ? owner->window() : nullptr;
}

void FollowWorkWindow() {
  static bool following = false;
  if (following || !qApp) return;
  following = true;
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
    QWidget* window = now ? now->window() : nullptr;
    if (window && !qobject_cast<QDialog*>(window)) LastWorkWindow() = window;
  });
}

void ShowAboveAsker(QDialog& dialog) {
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  const QWidget* parent = dialog.parentWidget();
  // Qt centres a dialog on its parent; a parent not yet shown has no place
  // on the screen, so the box takes the middle of the screen.
  if (!parent || !parent->window()->isVisible()) {
    CentreWindowOnScreen(dialog);
  } else {
    KeepWindowOnScreen(dialog);
  }
}

QString AskOpenFileName(QWidget* asking, const QString& caption, const QString& start, const QString& filter,
                        const QString& defaultSuffix) {
  return RunFileDialog(asking, caption, start, filter, defaultSuffix, QFileDialog::AcceptOpen);
}

QString AskSaveFileName(QWidget* asking, const QString& caption, const QString& start, const QString& filter,
                        const QString& defaultSuffix) {
  return RunFileDialog(asking, caption, start, filter, defaultSuffix, QFileDialog::AcceptSave);
}

QColor AskColor(QWidget* asking, const QColor& start) {
  QColorDialog dialog(start, AskingWindow(asking));
  ShowAboveAsker(dialog);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedColor();
}

std::optional<QString> AskText(QWidget* asking, const QString& caption, const QString& label, const QString& start) {
  QInputDialog dialog(AskingWindow(asking));
  dialog.setWindowTitle(caption);
  dialog.setLabelText(label);
  dialog.setTextValue(start);
  ShowAboveAsker(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}
