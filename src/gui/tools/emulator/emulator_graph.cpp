/*
 * Shows two plots on tab pages with a shared readout line beneath. The curves and plots are public
 * members filled from outside; after a change the caller runs Redraw, which copies the displayed
 * range into both plots and refreshes both views.
 */
#include "emulator_graph.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/plot_view.h"
#include "core/settings/gen_settings.h"
#include "core/window_placement.h"

EmulatorGraph::EmulatorGraph(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setWindowTitle("Emulator, target and achieved transfer function");
  setMinimumSize(150, 100);
  // The opening size is also the largest, so the user can only shrink the window, down to 150 by
  // 100.
  setMaximumSize(600, 400);
  resize(600, 400);
  // Whole on the screen; the emulator window puts it beside itself.
  KeepWindowOnScreen(*this);
  magnitude.unit = "dB";
  magnitude.layer = 2;
  phase.unit = "deg";
  phase.layer = 1;
  // The plots point at this object's own curve members, so new curve data needs no second hookup,
  // only a Redraw.
  magPlot.groups[0] = &magnitude;
  phasePlot.groups[0] = &phase;
  magPlot.xUnit = "Hz";
  phasePlot.xUnit = "Hz";

  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  pages_ = new QTabWidget(this);
  magView_ = new PlotView(pages_);
  magView_->setPlot(&magPlot);
  phaseView_ = new PlotView(pages_);
  phaseView_->setPlot(&phasePlot);
  pages_->addTab(magView_, "Magnitude");
  pages_->addTab(phaseView_, "Phase");
  top->addWidget(pages_, 1);
  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  readout_ = new QLabel(status);
  readout_->setFixedWidth(150);
  info_ = new QLabel(status);
  info_->setFixedWidth(50);
  status->addWidget(readout_);
  status->addWidget(info_);
  top->addWidget(status);
  for (PlotView* view : {magView_, phaseView_}) {
    view->setCursor(Qt::CrossCursor);
    connect(view, &PlotView::readoutChanged, readout_, &QLabel::setText);
  }
  // A page change passes no settings: the views are refreshed with the grid and range they already
  // have.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { Redraw(nullptr); });
}

void EmulatorGraph::Redraw(const TGenSettings* s) {
  for (TPlotXY* plot : {&magPlot, &phasePlot}) {
    if (!s) break;
    // This is the address of the grid's own storage, so call Redraw again after the grid is
    // resized or its settings are replaced.
    plot->x = s->f.data();
    // Without an active range the plots keep their former limits and scale.
    if (s->activeRange) {
      plot->xMin = s->activeRange->fLow;
      plot->xMax = s->activeRange->fHigh;
      plot->logX = s->activeRange->logFScale;
    }
  }
  magView_->refresh();
  phaseView_->refresh();
}

void EmulatorGraph::SetEmptyNote(const QString& note) {
  magView_->setEmptyNote(note);
  phaseView_->setEmptyNote(note);
}

// An ignored close event leaves the window open.
void EmulatorGraph::closeEvent(QCloseEvent* event) { event->ignore(); }
