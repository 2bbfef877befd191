/*
 * Redraws a plot at the size of the view under the mouse before that view handles a move, press or
 * double click.
 */
#include "plot_view_sync.h"

#include <QEvent>

#include "core/plot_view.h"

void PlotViewSync::Install(PlotView& view) { view.installEventFilter(new PlotViewSync(&view)); }

bool PlotViewSync::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
      type == QEvent::MouseButtonDblClick) {
    auto* view = static_cast<PlotView*>(watched);
    const TPlot1* plot = view->plot();
    if (plot && (plot->pixelWidth != view->width() || plot->pixelHeight != view->height())) {
      view->refresh();
    }
  }
  // False lets the event go on to the view.
  return false;
}
