#include "window_placement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

// A strut that keeps a caption's width in a layout that fixes its window's
// size. In a column or a grid a spacer of that width is a minimum; in a row
// its width would add to the items' beside it, so there it takes only the
// width the row's items lack, worked out anew at every layout pass (the
// items shown change). Before, every row-laid dialog (the kinds' dialogs,
// the emulator) grew by the caption's width of blank space at its right.
class CaptionStrut : public QSpacerItem {
 public:
  CaptionStrut(QBoxLayout* row, int width)
      : QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), row_(row), width_(width) {}
  void setWidth(int width) { width_ = width; }
  QSize sizeHint() const override { return {Width(), 0}; }
  QSize minimumSize() const override { return sizeHint(); }
  QSize maximumSize() const override { return sizeHint(); }

 private:
  int Width() const {
    if (!row_) return width_;
    int taken = 0;
    int shown = 0;
    for (int i = 0; i < row_->count(); ++i) {
      QLayoutItem* item = row_->itemAt(i);
      if (item == this || item->isEmpty()) continue;
      taken += item->sizeHint().width();
      ++shown;
    }
    if (shown > 1) taken += std::max(0, row_->spacing()) * (shown - 1);
    return std::max(0, width_ - taken);
  }

  QBoxLayout* row_;  // null: a column or a grid
  int width_;
};

bool IsRow(const QBoxLayout& box) {
  return box.direction() == QBoxLayout::LeftToRight || box.direction() == QBoxLayout::RightToLeft;
}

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

// The window manager has put its frame around the window (or it has none).
bool Framed(const QWidget& window) {
  return window.windowFlags().testFlag(Qt::FramelessWindowHint) || window.frameGeometry() != window.geometry();
}

QSize LaidOutSize(const QWidget& window) {
  if (window.isVisible() || window.testAttribute(Qt::WA_Resized)) return window.size();
  return window.sizeHint().expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize());
}

// Puts the window's frame with its top-left at `topLeft`. Before the window
// exists, Qt hands a move on as the frame's place (north-west gravity) and
// the window manager puts the frame there; after, until the window manager
// has framed it, as the client area's, the frame coming round it a title
// bar higher; once framed, Qt knows the margins. Given the margins too
// early, the frame stood a title bar low, and the move that mended it once
// framed asked (static gravity now) for the client area at the very
// numbers openbox held as the frame's place: openbox saw no move, and the
// frame stayed past the bottom of the screen.
void MoveFrameTo(QWidget& window, QPoint topLeft) {
  if (window.testAttribute(Qt::WA_WState_Created) && !Framed(window)) {
    const QMargins margins = FrameMargins(window);
    topLeft += QPoint(margins.left(), margins.top());
  }
  if (topLeft != window.pos()) window.move(topLeft);
}

constexpr const char* kKeeperName = "quenorOnScreenKeeper";

QSize FrameSize(const QWidget& window) { return LaidOutSize(window).grownBy(FrameMargins(window)); }

// The middle of the available area, with the size the window shows with.
QPoint CentreOf(const QWidget& window) {
  const QSize frame = FrameSize(window);
  return AvailableAreaAt(window.pos()).center() - QPoint(frame.width() / 2, frame.height() / 2);
}

// Keeps its window inside the screen when the window is shown or its layout
// makes it grow. The place asked for (the anchor) is kept, so that a window
// that grows and shrinks again comes back to it; a window without one keeps
// the place Qt gives it (a dialog centred on its parent). A move the user
// makes becomes the anchor; a size the user drags is left alone.
class OnScreenKeeper : public QObject {
 public:
  explicit OnScreenKeeper(QWidget& window) : QObject(&window), window_(window), lastSet_(window.pos()) {
    setObjectName(kKeeperName);
    window.installEventFilter(this);
  }
  void setAnchor(std::optional<QPoint> anchor, bool centred) {
    anchor_ = anchor;
    centred_ = centred;
    if (anchor_) MoveOwn(*anchor_);
    if (anchor_ || centred_) Apply();
  }

  void setFollowGrowth(bool follow) { followGrowth_ = follow; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_) return false;
    if (event->type() == QEvent::Move) {
      // The window system echoes the program's own moves; only a place
      // that differs from the last one set is the user's. Until the window
      // manager has told its frame, the place reported is the client
      // area's, a title bar lower than the frame: not the user's either
      // (taken as such, the dialog jumped by that much at its next resize).
      if (!event->spontaneous()) {
        lastSet_ = window_.pos();
        // The program's own move of a shown window is a new place asked
        // for, as the user's is: kept as the anchor, a late frame or the
        // next growth put it back where it first showed.
        if (!movingOwn_ && anchor_ && window_.isVisible() && !settling_) anchor_ = window_.pos();
      } else if (window_.isVisible() && window_.pos() != lastSet_ && Framed(window_)) {
        anchor_ = window_.pos();
        centred_ = false;
        // A window without a place of its own is placed by the window
        // manager after it shows: where it puts it, the window gets shorter
        // before it is moved (the schematic below the main window).
        if (awaitingPlacement_) {
          awaitingPlacement_ = false;
          Apply(true);
        }
      }
      return false;
    }
    if (event->spontaneous()) return false;
    if (event->type() == QEvent::Show) {
      AwaitFrame();
      window_.setMinimumWidth(std::max(window_.minimumWidth(), CaptionWidth(window_)));
      KeepCaptionWidthInLayout();
      if (!anchor_ && !centred_) {
        // Qt places a dialog without a place of its own (centred on its
        // parent) only after this event; moving it now would keep Qt from
        // doing so. It is kept on the screen once it has shown.
        settling_ = true;
        awaitingPlacement_ = true;
        QTimer::singleShot(0, this, [this] {
          settling_ = false;
          Apply();
        });
        return false;
      }
    }
    const bool grown = followGrowth_ && event->type() == QEvent::Resize && window_.isVisible() && !settling_;
    if (event->type() == QEvent::Show || grown) Apply();
    return false;
  }

 private:
  // Shown before the window manager has framed it, the window was placed
  // with the frame of another window or none (a loaded machine frames late):
  // once its own frame is known it is placed again, so that the frame lies
  // whole on the screen (a dialog placed low ran a title bar's height past
  // the bottom). The window manager tells no event when it frames a window
  // whose place it keeps, so the frame is looked for a few times.
  void AwaitFrame() {
    if (Framed(window_)) return;
    if (!frameWatch_) {
      frameWatch_ = new QTimer(this);
      frameWatch_->setInterval(50);
      connect(frameWatch_, &QTimer::timeout, this, [this] {
        if (!window_.isVisible() || --frameTries_ <= 0) {
          frameWatch_->stop();
          return;
        }
        if (!Framed(window_)) return;
        frameWatch_->stop();
        if (!settling_) Apply();
      });
    }
    frameTries_ = 40;
    frameWatch_->start();
  }

  // A centred window stays centred as it takes its size (a message box
  // sizes itself as it shows).
  void Apply(bool shorterFirst = false) {
    if (shorterFirst) {
      // The room below and right of the window's place first.
      const QPoint at = anchor_.value_or(window_.pos());
      QRect room = AvailableAreaAt(at);
      room.setTopLeft(QPoint(std::clamp(at.x(), room.left(), room.right()), std::clamp(at.y(), room.top(), room.bottom())));
      FitInto(room);
    }
    FitInto(AvailableAreaAt(centred_ ? window_.pos() : anchor_.value_or(window_.pos())));
    const QPoint wanted = centred_ ? CentreOf(window_) : anchor_.value_or(window_.pos());
    const QRect frame(wanted, FrameSize(window_));
    const QPoint inside = TopLeftInside(frame, AvailableAreaAt(wanted));
    movingOwn_ = true;
    MoveFrameTo(window_, inside);
    movingOwn_ = false;
  }

  void MoveOwn(QPoint to) {
    movingOwn_ = true;
    window_.move(to);
    movingOwn_ = false;
  }

  // A window taller or wider than the area is made as small as the area
  // (its layout shrinks or scrolls); one whose controls cannot shrink that
  // far stays at its minimum, its title bar on the screen.
  void FitInto(const QRect& area) {
    if (!area.isValid()) return;
    const QSize room = area.size().shrunkBy(FrameMargins(window_));
    const QSize size = LaidOutSize(window_);
    const QSize capped = size.boundedTo(room).expandedTo(window_.minimumSize());
    if (capped != size) window_.resize(capped);
  }

  // A layout that fixes its window's size sets the size it computes over
  // any minimum width, whatever layout a dialog switches to (the filter
  // block's narrow kinds): a strut of the caption's width, taking no
  // height and no spacing, keeps the caption whole in it too.
  void KeepCaptionWidthInLayout() {
    QLayout* layout = window_.layout();
    if (!layout || layout->sizeConstraint() != QLayout::SetFixedSize) return;
    const int width = CaptionWidth(window_) - layout->contentsMargins().left() - layout->contentsMargins().right();
    if (strut_) {
      strut_->setWidth(width);
      layout->invalidate();
      return;
    }
    auto* box = qobject_cast<QBoxLayout*>(layout);
    strut_ = new CaptionStrut(box && IsRow(*box) ? box : nullptr, width);
    if (box) {
      box->addSpacerItem(strut_);
    } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
      grid->addItem(strut_, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    } else {
      delete strut_;
      strut_ = nullptr;
    }
  }

  QWidget& window_;
  CaptionStrut* strut_ = nullptr;  // owned by the window's layout
  QTimer* frameWatch_ = nullptr;
  int frameTries_ = 0;
  std::optional<QPoint> anchor_;
  QPoint lastSet_;
  bool centred_ = false;
  bool settling_ = false;
  bool awaitingPlacement_ = false;  // shown without a place, not yet placed by the window manager
  bool followGrowth_ = true;
  bool movingOwn_ = false;  // the keeper's own move: not a new anchor
};

OnScreenKeeper& Keep(QWidget& window, std::optional<QPoint> anchor, bool centred) {
  QObject* kept = window.findChild<QObject*>(kKeeperName, Qt::FindDirectChildrenOnly);
  if (!kept) kept = new OnScreenKeeper(window);
  auto* keeper = static_cast<OnScreenKeeper*>(kept);
  keeper->setAnchor(anchor, centred);
  return *keeper;
}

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

QPoint TopLeftBeside(const QRect& companion, QSize frame, const QRect& area) {
  const QPoint candidates[] = {QPoint(companion.right() + 1, companion.top()),
                               QPoint(companion.left() - frame.width(), companion.top()),
                               QPoint(companion.left(), companion.bottom() + 1),
                               QPoint(companion.left(), companion.top() - frame.height())};
  // Each moved into the area along the companion's edge; the first that
  // stands clear of the companion, else the one that covers least of it.
  QPoint best;
  qint64 leastCovered = -1;
  for (const QPoint at : candidates) {
    const QRect placed(TopLeftInside(QRect(at, frame), area), frame);
    const QRect covered = placed.intersected(companion);
    const qint64 coveredArea = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
    if (coveredArea == 0) return placed.topLeft();
    if (leastCovered < 0 || coveredArea < leastCovered) {
      leastCovered = coveredArea;
      best = placed.topLeft();
    }
  }
  return best;
}

int CaptionWidth(const QWidget& window) {
  if (window.windowFlags().testFlag(Qt::FramelessWindowHint) || window.windowTitle().isEmpty()) return 0;
  // Window managers draw captions in a bold face of about the program's
  // size; the icon, the three buttons and the margins take about eight
  // lines' height.
  QFont font = window.font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(window.windowTitle()) + 8 * metrics.height();
}

QRect AvailableAreaAt(QPoint point) {
  QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

void KeepWindowOnScreen(QWidget& window, bool followGrowth) {
  // A window already shown or moved keeps that place as its anchor; one not
  // placed yet takes the place it shows at.
  const bool placed = window.isVisible() || window.testAttribute(Qt::WA_Moved);
  Keep(window, placed ? std::optional<QPoint>(window.pos()) : std::nullopt, false).setFollowGrowth(followGrowth);
}

void BringWindowToFront(QWidget& window) {
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

void CentreWindowOnScreen(QWidget& window) { Keep(window, std::nullopt, true); }

void PlaceWindowAt(QWidget& window, QPoint at) { Keep(window, at, false); }

void PlaceWindowBeside(QWidget& window, const QWidget& companion) {
  const QRect frame(companion.pos(), FrameSize(companion));
  PlaceWindowAt(window, TopLeftBeside(frame, FrameSize(window), AvailableAreaAt(frame.center())));
}
