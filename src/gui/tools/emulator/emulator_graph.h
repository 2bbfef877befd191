#pragma once
#include <QWidget>

#include "core/plot/curve.h"
#include "core/plot/plot_xy.h"

class PlotView;
class QLabel;
class QTabWidget;
class TGenSettings;

// The emulator's companion window: the target and achieved transfer
// functions of the emulated filters, magnitude and phase on two pages, with
// the cursor readout below. Closing it is refused; it hides and shows with
// the emulator window.
class EmulatorGraph : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPlotWidth = 961;
  static constexpr int kPlotHeight = 691;

  explicit EmulatorGraph(QWidget* owner);

  // Both plots take the design's grid and displayed range and draw again.
  void Redraw(const TGenSettings* settings);
  // With a text, both pages show only it, saying why there is nothing to
  // draw; empty for the curves.
  void SetEmptyNote(const QString& note);

  TCurves magnitude;
  TCurves phase;
  TPlotXY magPlot{kPlotWidth, kPlotHeight};
  TPlotXY phasePlot{kPlotWidth, kPlotHeight};
  QTabWidget* pages() const { return pages_; }
  PlotView* magView() const { return magView_; }
  PlotView* phaseView() const { return phaseView_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QTabWidget* pages_ = nullptr;
  PlotView* magView_ = nullptr;
  PlotView* phaseView_ = nullptr;
  QLabel* readout_ = nullptr;
  QLabel* info_ = nullptr;
};
