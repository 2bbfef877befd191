#pragma once
#include <QMainWindow>

class GraphWindow;
class PlotView;
class QLabel;

// A graph page shown in a small window of its own (TSGraph): the very plot
// object of the graph window's page drawn into a second image, so that its
// legend, callout and ranges are shared with the page.
class DetachedGraph : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 500;   // the whole window, frame included
  static constexpr int kMaxHeight = 350;

  // owner: the main window (or null); graph: the window whose plot it shows.
  DetachedGraph(QWidget* owner, int page, GraphWindow& graph);

  int page() const { return page_; }
  PlotView& view() { return *view_; }
  // Draws the plot into the image again.
  void Redraw();
  QString Readout() const;

  // The caption of the detached window of a page.
  static QString CaptionFor(int page);

 protected:
  void showEvent(QShowEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  int page_;
  GraphWindow& graph_;
  PlotView* view_ = nullptr;
  QLabel* readoutPanel_ = nullptr;
};
