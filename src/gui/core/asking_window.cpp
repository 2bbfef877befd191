#include "asking_window.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QPointer>

#include "teditnum.h"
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

// Moves a running dialog to the keeper when the window it belongs to is
// hidden: a window hides before it is deleted, and deleting it would take
// the dialog along.
class AskerWatch : public QObject {
 public:
  AskerWatch(QDialog& dialog, QWidget* keeper) : dialog_(&dialog), keeper_(keeper) { Watch(dialog.parentWidget()); }
  ~AskerWatch() override {
    if (asker_) asker_->removeEventFilter(this);
  }
  void answered() { answered_ = true; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == asker_ && event->type() == QEvent::Hide && !event->spontaneous()) MoveToKeeper();
    return false;
  }

 private:
  void Watch(QWidget* asker) {
    asker_ = asker ? asker->window() : nullptr;
    if (asker_) asker_->installEventFilter(this);
  }

  void MoveToKeeper() {
    asker_->removeEventFilter(this);
    QWidget* gone = asker_;
    asker_ = nullptr;
    if (!dialog_ || answered_) return;
    QWidget* keeper = keeper_ ? keeper_->window() : nullptr;
    if (keeper == gone || (keeper && gone->isAncestorOf(keeper))) keeper = nullptr;
    const QPoint at = dialog_->pos();
    dialog_->setParent(keeper, dialog_->windowFlags());
    dialog_->move(at);
    dialog_->show();
    Watch(keeper);
  }

  QPointer<QDialog> dialog_;
  QPointer<QWidget> keeper_;
  QPointer<QWidget> asker_;
  bool answered_ = false;
};

}  // namespace

int RunAboveAsker(QDialog& dialog, QWidget* keeper) {
  // exec would end as the dialog hides on moving; a loop of its own waits
  // for the answer alone.
  const QPointer<QDialog> alive(&dialog);
  AskerWatch watch(dialog, keeper);
  // The box taking the focus ends no editing: what was typed waits for the
  // answer where it was.
  const TEditNum::Hold typedTextWaits;
  const QPointer<QWidget> workedIn = QApplication::activeWindow();
  QEventLoop loop;
  int result = QDialog::Rejected;
  QObject::connect(&dialog, &QDialog::finished, &loop, [&](int r) {
    result = r;
    watch.answered();
    loop.quit();
  });
  QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
  if (dialog.windowModality() == Qt::NonModal) dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  loop.exec(QEventLoop::DialogExec);
  // The window the user worked in takes the focus back, its text with it.
  if (workedIn && workedIn->isVisible() && workedIn != alive.data()) workedIn->activateWindow();
  return alive ? result : QDialog::Rejected;
}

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
