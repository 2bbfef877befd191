#include "refusal_note.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>

namespace {

constexpr int kShownMs = 6000;

// Closes the note when the window it speaks for closes or hides.
class FollowWindow : public QObject {
 public:
  FollowWindow(QWidget* window, QLabel* note) : QObject(note), note_(note) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::Hide || event->type() == QEvent::Close) && note_) note_->close();
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QLabel> note_;
};

QPointer<QLabel>& Showing() {
  static QPointer<QLabel> note;
  return note;
}

QScreen* ScreenOf(QPoint at, const QWidget* field) {
  QScreen* screen = QGuiApplication::screenAt(at);
  return screen ? screen : field->screen();
}

// The note's size for its text in its own font (the label's own measure,
// frame and indent included): one line, wrapped at the screen's width when
// longer, so that no word is cut.
QSize FitText(QLabel& note, const QScreen* screen) {
  note.ensurePolished();
  const QSize line = note.sizeHint();
  const int widest = screen ? screen->availableGeometry().width() : line.width();
  if (line.width() <= widest) return line;
  note.setWordWrap(true);
  return {widest, note.heightForWidth(widest)};
}

// Under the field, moved as little as needed to show whole.
QPoint OnScreen(QPoint at, QSize size, const QWidget* field) {
  const QScreen* screen = ScreenOf(at, field);
  if (!screen) return at;
  const QRect area = screen->availableGeometry();
  const int x = qMax(area.left(), qMin(at.x(), area.right() + 1 - size.width()));
  int y = at.y();
  if (y + size.height() > area.bottom() + 1) y = field->mapToGlobal(QPoint(0, 0)).y() - size.height();
  return {x, qMax(area.top(), y)};
}

}  // namespace

QLabel* ShowRefusalNote(QWidget* field, const QString& text, bool outlivesWindow) {
  if (Showing()) Showing()->close();
  // A window already gone has no field to point at.
  if (!outlivesWindow && !field->window()->isVisible()) return nullptr;
  auto* note = new QLabel(text, nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
  note->setObjectName("refusalNote");
  note->setAttribute(Qt::WA_DeleteOnClose);
  note->setAttribute(Qt::WA_ShowWithoutActivating);
  note->setForegroundRole(QPalette::ToolTipText);
  note->setBackgroundRole(QPalette::ToolTipBase);
  note->setAutoFillBackground(true);
  note->setFrameStyle(QFrame::Box | QFrame::Plain);
  note->setMargin(2);
  const QPoint under = field->mapToGlobal(QPoint(0, field->height()));
  QScreen* screen = ScreenOf(under, field);
  // Measured in the font of the screen it shows on.
  if (screen) note->setScreen(screen);
  note->resize(FitText(*note, screen));
  note->move(OnScreen(under, note->size(), field));
  if (!outlivesWindow) new FollowWindow(field->window(), note);
  note->show();
  QTimer::singleShot(kShownMs, note, &QWidget::close);
  Showing() = note;
  return note;
}

namespace {
constexpr const char* kRefusedProperty = "refusedText";
constexpr const char* kOwnTipProperty = "refusedTextOwnTip";  // the tooltip the mark replaced
}  // namespace

void MarkRefusedText(QWidget* field, const QString& why) {
  if (!HoldsRefusedText(field)) {
    // A tint of the theme's own base, readable in light and dark themes.
    QPalette palette = field->palette();
    const QColor base = palette.color(QPalette::Base);
    const QColor red(220, 40, 40);
    const auto mix = [](int a, int b) { return (3 * a + b) / 4; };
    palette.setColor(QPalette::Base,
                     QColor(mix(base.red(), red.red()), mix(base.green(), red.green()), mix(base.blue(), red.blue())));
    field->setPalette(palette);
    field->setProperty(kOwnTipProperty, field->toolTip());
  }
  field->setProperty(kRefusedProperty, true);
  field->setToolTip(why);
}

void UnmarkRefusedText(QWidget* field) {
  if (!HoldsRefusedText(field)) return;
  field->setProperty(kRefusedProperty, false);
  field->setPalette(QPalette());  // inherits again
  field->setToolTip(field->property(kOwnTipProperty).toString());
}

bool HoldsRefusedText(const QWidget* field) { return field->property(kRefusedProperty).toBool(); }
