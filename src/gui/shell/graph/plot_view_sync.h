#pragma once
#include <QObject>

class PlotView;

// One plot may be shown by several views (a graph page and its detached
// window). A plot maps mouse pixels by the size of its last drawing, so a
// view whose size differs from that drawing draws the plot again before the
// plot sees the event: the readout and the drags then use this view's size.
class PlotViewSync : public QObject {
 public:
  // Watches the view; the filter lives as the view's child.
  static void Install(PlotView& view);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};
