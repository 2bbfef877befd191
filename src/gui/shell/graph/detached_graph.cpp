/*
 * Draws a page of the graph window a second time, in a tool window with its own readout. Both
 * views point at the same plot object, so Redraw only has to fetch the page's note and repaint.
 * The pen and callout hooks are copied from the graph window at construction, and later changes
 * are pushed in by that window's setters. On closing, the graph window is told first and Qt
 * deletes this object afterwards, so whoever keeps a pointer to it needs one that notices the
 * deletion.
 */
#include "detached_graph.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>
#include <array>

#include "core/plot/graph_assignment.h"
#include "graph_window.h"
#include "plot_view_sync.h"

QString DetachedGraph::CaptionFor(int page) {
  // A page outside the table, such as -1, gives an empty caption instead of reading past the
  // array.
  return page >= 0 && page < GP_COUNT ? QString(kGraphPageTable[page].window) : QString();
}

DetachedGraph::DetachedGraph(QWidget* owner, int page, GraphWindow& graph)
    : QMainWindow(owner, Qt::Tool), page_(page), graph_(graph) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(CaptionFor(page));
  setMouseTracking(true);

  auto* central = new QWidget(this);
  central->setMouseTracking(true);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new PlotView(central);
  view_->setPenHook(graph.penHook());
  view_->setCalloutHook(graph.calloutHook());
  // The plot is borrowed from the graph window, which therefore has to outlive this view.
  view_->setPlot(&graph.Plot(page));
  PlotViewSync::Install(*view_);
  layout->addWidget(view_, 1);
  setCentralWidget(central);

  readoutPanel_ = new QLabel(this);
  readoutPanel_->setFixedWidth(150);
  auto* second = new QLabel(this);
  second->setFixedWidth(50);
  statusBar()->addWidget(readoutPanel_);
  statusBar()->addWidget(second);

  connect(view_, &PlotView::readoutChanged, readoutPanel_, &QLabel::setText);

  // The whole window, frame included, stays within 500 x 350; the frame is
  // known only once shown (see showEvent).
  setMaximumSize(kMaxWidth, kMaxHeight);
  resize(kMaxWidth, kMaxHeight);
}

void DetachedGraph::Redraw() {
  // The page's reason shows here too, in place of an empty picture.
  view_->setEmptyNote(graph_.PageNote(page_));
  view_->refresh();
}

QString DetachedGraph::Readout() const { return readoutPanel_->text(); }

void DetachedGraph::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Qt's maximum size excludes the frame, so the frame's share is taken off. A frame adding 10 x
  // 40 pixels leaves 490 x 310 for the contents.
  const QSize frame = frameGeometry().size() - geometry().size();
  const QSize limit(kMaxWidth - frame.width(), kMaxHeight - frame.height());
  // Showing the window again with the same frame changes nothing, so a size the user chose is
  // kept.
  if (limit != maximumSize()) {
    setMaximumSize(limit);
    resize(size().boundedTo(limit));
  }
}

void DetachedGraph::mouseMoveEvent(QMouseEvent* event) {
  // Moves that arrive here were not over the picture, so the last reading no longer applies.
  readoutPanel_->clear();
  QMainWindow::mouseMoveEvent(event);
}

void DetachedGraph::closeEvent(QCloseEvent* event) {
  // Clears the page's clone flag and box and makes the graph window forget this one before it is
  // deleted.
  graph_.DetachedClosed(page_);
  event->accept();
}
