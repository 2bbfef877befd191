/*
 * Keeps a plot as a ready picture and turns mouse events into calls on the plot. Refresh draws the
 * picture, painting only copies it to the widget, and resizing draws it anew. Mouse moves and
 * presses return a result that Handle acts on: it passes on the readout, redraws, or runs an
 * editor hook and then redraws.
 */
#include "plot_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/plot/plot_polar.h"
#include "core/document/text_format.h"
#include "plot_target.h"
#include "print_page.h"

PlotView::PlotView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  // The picture is filled white at the widget's full size, so Qt need not erase the background
  // before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotView::setPlot(TPlot1* plot) {
  plot_ = plot;
  refresh();
}

void PlotView::refresh() {
  // A widget without area has no picture to paint on; the resize event that gives it one refreshes
  // again.
  if (width() <= 0 || height() <= 0) return;
  if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
  image_.fill(Qt::white);
  // A page with nothing to show shows only why.
  if (plot_ && emptyNote_.isEmpty()) DrawPlotToImage(*plot_, image_);
  if (!emptyNote_.isEmpty()) PaintPageNote(image_, emptyNote_);
  update();
}

void PlotView::setEmptyNote(const QString& note) {
  if (note == emptyNote_) return;
  emptyNote_ = note;
  refresh();
}

void PlotView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void PlotView::resizeEvent(QResizeEvent*) { refresh(); }

int PlotView::ButtonBits(Qt::MouseButtons buttons) {
  return (buttons & Qt::LeftButton ? kPlotLeftButton : 0) |
         (buttons & Qt::RightButton ? kPlotRightButton : 0);
}

bool PlotView::IsPolar() const { return dynamic_cast<const TPlotPolar*>(plot_) != nullptr; }

void PlotView::mouseMoveEvent(QMouseEvent* event) {
  if (!plot_) return;
  const QPoint p = event->position().toPoint();
  Handle(plot_->MouseMove(ButtonBits(event->buttons()), p.x(), p.y()),
         event->globalPosition().toPoint());
}

void PlotView::mousePressEvent(QMouseEvent* event) {
  if (!plot_) return;
  int button;
  if (event->button() == Qt::LeftButton) {
    button = kPlotLeft;
  } else if (event->button() == Qt::RightButton) {
    button = kPlotRight;
  } else {
    // Other buttons never reach the plot as a press.
    return;
  }
  const QPoint p = event->position().toPoint();
  const QPoint global = event->globalPosition().toPoint();
  const PlotMouseResult result = plot_->MouseDown(button, p.x(), p.y());
  Handle(result, global);
  // Show the readout's new mode at once.
  if (button == kPlotRight && result.action != PlotAction::EditCallout && !IsPolar()) {
    // The press itself need not return a readout, so a move to the same point asks for one. A
    // callout edit is left out, and so are polar plots.
    Handle(plot_->MouseMove(ButtonBits(event->buttons()), p.x(), p.y()), global);
  }
}

void PlotView::mouseReleaseEvent(QMouseEvent*) {
  if (plot_) plot_->MouseUp();
}

void PlotView::Handle(const PlotMouseResult& result, QPoint globalPos) {
  // The readout is independent of the action, so it is sent even when nothing is redrawn.
  if (result.readout) emit readoutChanged(QString::fromStdString(*result.readout));
  switch (result.action) {
    case PlotAction::None:
      break;
    case PlotAction::Redraw:
      refresh();
      break;
    case PlotAction::EditPen:
      if (penHook_ && result.curve) penHook_(*result.curve, globalPos);
      // Emitted even when no hook is set or the result names no curve.
      emit graphsChanged();
      refresh();
      break;
    case PlotAction::EditCallout:
      if (calloutHook_ && plot_->text) {
        calloutHook_(*plot_->text, globalPos);
        // The hook edits the plot's own string, so its length is limited here, before the redraw
        // uses it.
        CutText(*plot_->text, TPlot1::kMaxCalloutChars);
      }
      emit graphsChanged();
      refresh();
      break;
  }
}
