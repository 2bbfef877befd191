/*
 * Builds the graph window's plots, one object for each plot page, and keeps the design pointer and
 * the hooks it is given. The constructor fills plots_ before it sets ready_, so the flag is raised
 * once every page has its plot. The pen and callout hooks are moved into members and replace the
 * ones set before.
 */
#include "graph_window.h"

#include <QCheckBox>
#include <QCloseEvent>

#include "core/app_context.h"
#include "core/plot_polar.h"
#include "core/plot_xy.h"
#include "detached_graph.h"

GraphWindow::GraphWindow(AppContext& context, QWidget* owner, QWidget* parent)
    : QMainWindow(parent), context_(context), owner_(owner) {
  for (int p = 0; p < kPlotPages; ++p) {
    // The page number is the index into plots_, so the polar plot has to sit at GP_POLAR; the
    // other pages get XY plots of the same logical size.
    if (p == GP_POLAR) {
      plots_[p] = std::make_unique<TPlotPolar>(kLogicalWidth, kLogicalHeight);
    } else {
      plots_[p] = std::make_unique<TPlotXY>(kLogicalWidth, kLogicalHeight);
    }
  }
  resize(600, 400);
  ready_ = true;
}

GraphWindow::~GraphWindow() = default;

void GraphWindow::AttachSettings(TGenFilter* design) { design_ = design; }
void GraphWindow::Activate(TGenFilter&) {}
void GraphWindow::UpdateGraphs(TGenFilter&) {}
void GraphWindow::ApplyAssignment(const GraphAssignment&) {}
void GraphWindow::Redraw() {}
void GraphWindow::RepaintActivePage() {}
int GraphWindow::ActivePage() const { return 0; }
void GraphWindow::SetActivePage(int) {}
bool GraphWindow::PageVisible(int) const { return false; }
QStringList GraphWindow::VisibleTabCaptions() const { return {}; }
// The page is used as an index without a check, so the caller must keep it in range.
DetachedGraph* GraphWindow::Detached(int page) const { return detached_[page]; }
void GraphWindow::HandleUpdateMessage(int) {}
void GraphWindow::DetachedClosed(int) {}
void GraphWindow::ComputePolarMap(bool) {}
void GraphWindow::DrawPolarMap(bool) {}
bool GraphWindow::PolarMapHorizontal() const { return true; }
QImage GraphWindow::PolarMapImage(bool) const { return {}; }
QImage GraphWindow::CopyImage() { return {}; }
void GraphWindow::Copy() {}
bool GraphWindow::PrintTo(QPrinter&) { return false; }
std::string GraphWindow::ExportTo(const std::string&) { return {}; }
QString GraphWindow::Readout() const { return {}; }
void GraphWindow::setPenHook(PlotView::PenHook hook) { penHook_ = std::move(hook); }
void GraphWindow::setCalloutHook(PlotView::CalloutHook hook) { calloutHook_ = std::move(hook); }
void GraphWindow::Print() {}
void GraphWindow::Export() {}
bool GraphWindow::event(QEvent* e) { return QMainWindow::event(e); }
// Ignoring the event makes Qt cancel the close, so the window stays open.
void GraphWindow::closeEvent(QCloseEvent* e) { e->ignore(); }
void GraphWindow::resizeEvent(QResizeEvent* e) { QMainWindow::resizeEvent(e); }
