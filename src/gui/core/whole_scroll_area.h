#pragma once
#include <QScrollArea>

// A scroll area that asks for its content's whole size, so that its window
// opens as large as without it (Qt would open a window that can shrink at
// two thirds of the screen), yet can be made smaller than the content:
// a window capped to a small screen (see window_placement.h) keeps every
// control reachable by scrolling instead of squeezing them.
class WholeScrollArea : public QScrollArea {
 public:
  // Takes `content` (its page of tabs, say) as the scrolled widget; `parent`
  // is in the window it belongs to.
  WholeScrollArea(QWidget* content, QWidget* parent);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // The content's size changes (a page shows more controls) reach the
  // window's layout, as they do without the scroll area; the window shows
  // first with its whole size.
  bool eventFilter(QObject* watched, QEvent* event) override;
};
