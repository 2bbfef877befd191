#include "window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QVariant>
#include <algorithm>

namespace {

// The frame around a window before the window manager has framed it (its
// margins are only known once it is mapped): those of a framed top-level
// window of the program, the same window manager's decoration.
QMargins FrameMargins(const QWidget& window) {
  if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
  QMargins own(window.geometry().left() - window.frameGeometry().left(),
               window.geometry().top() - window.frameGeometry().top(),
               window.frameGeometry().right() - window.geometry().right(),
               window.frameGeometry().bottom() - window.geometry().bottom());
  if (!own.isNull()) return own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible()) continue;
    const QRect inner = other->geometry();
    const QRect outer = other->frameGeometry();
    if (inner == outer) continue;
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
  }
  return {};
}

QSize LaidOutSize(const QWidget& window) {
  if (window.isVisible() || window.testAttribute(Qt::WA_Resized)) return window.size();
  return window.sizeHint().expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize());
}

void MoveInside(QWidget& window) {
  const QMargins margins = FrameMargins(window);
  const QRect frame(window.pos(), LaidOutSize(window).grownBy(margins));
  const QPoint inside = TopLeftInside(frame, AvailableAreaAt(frame.topLeft()));
  if (inside != window.pos()) window.move(inside);
}

constexpr const char* kKeptProperty = "quenorKeptOnScreen";
constexpr const char* kCentredProperty = "quenorCentredOnScreen";

// The middle of the available area, with the size the window shows with.
void Centre(QWidget& window) {
  const QMargins margins = FrameMargins(window);
  const QSize frame = LaidOutSize(window).grownBy(margins);
  const QRect area = AvailableAreaAt(window.pos());
  window.move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

// Keeps its window inside the screen when the window is shown or its layout
// makes it grow; a size the user drags (a spontaneous resize) is left alone.
class OnScreenKeeper : public QObject {
 public:
  explicit OnScreenKeeper(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_) return false;
    const bool grown = event->type() == QEvent::Resize && !event->spontaneous() && window_.isVisible();
    if (event->type() == QEvent::Show) window_.setMinimumWidth(std::max(window_.minimumWidth(), CaptionWidth(window_)));
    if (event->type() != QEvent::Show && !grown) return false;
    // A centred window stays centred as it takes its size (a message box
    // sizes itself as it shows).
    if (window_.property(kCentredProperty).toBool()) Centre(window_);
    MoveInside(window_);
    return false;
  }

 private:
  QWidget& window_;
};

}  // namespace

QPoint TopLeftInside(const QRect& frame, const QRect& area) {
  if (!area.isValid()) return frame.topLeft();
  // Right and bottom edges first, so that a frame too big for the area
  // ends with its top-left corner inside.
  int x = std::min(frame.left(), area.right() + 1 - frame.width());
  int y = std::min(frame.top(), area.bottom() + 1 - frame.height());
  x = std::max(x, area.left());
  y = std::max(y, area.top());
  return {x, y};
}

int CaptionWidth(const QWidget& window) {
  if (window.windowFlags().testFlag(Qt::FramelessWindowHint) || window.windowTitle().isEmpty()) return 0;
  // Window managers draw captions in a bold face of about the program's
  // size; the icon and the three buttons take about six lines' height.
  QFont font = window.font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(window.windowTitle()) + 6 * metrics.height();
}

QRect AvailableAreaAt(QPoint point) {
  QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

void KeepWindowOnScreen(QWidget& window) {
  if (!window.property(kKeptProperty).toBool()) {
    window.setProperty(kKeptProperty, true);
    new OnScreenKeeper(window);
  }
  MoveInside(window);
}

void CentreWindowOnScreen(QWidget& window) {
  window.setProperty(kCentredProperty, true);
  Centre(window);
  KeepWindowOnScreen(window);
}

void PlaceWindowAt(QWidget& window, QPoint at) {
  window.move(at);
  KeepWindowOnScreen(window);
}
