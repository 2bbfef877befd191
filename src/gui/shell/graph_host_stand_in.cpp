// The graph window's place until the window itself is wired in: a plain
// "Graph" window that applies the graph assignment and shows nothing else.
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "core/gen_filter.h"
#include "graph_host.h"

namespace {

class GraphStandIn : public GraphHost {
 public:
  explicit GraphStandIn(const GraphHostParts&) : window_(new QWidget(nullptr, Qt::Window)) {
    window_->setWindowTitle("Graph");
    auto* layout = new QVBoxLayout(window_.get());
    layout->addWidget(new QLabel("Graphs", window_.get()));
    window_->resize(600, 400);
  }

  QWidget* window() override { return window_.get(); }
  void AttachSettings(TGenFilter* design) override { design_ = design; }
  void Activate(TGenFilter&) override {}
  void setReady(bool ready) override { ready_ = ready; }
  void DesignClosing(TGenFilter& design) override {
    if (design_ == &design) design_ = nullptr;
  }

 protected:
  void Assign(TGenFilter& design) override {
    if (ready_) design.UpdateGraphs();
  }
  void Redraw() override {
    if (ready_) window_->update();
  }

 private:
  std::unique_ptr<QWidget> window_;
  TGenFilter* design_ = nullptr;
  bool ready_ = true;
};

}  // namespace

std::unique_ptr<GraphHost> CreateGraphHost(const GraphHostParts& parts) {
  return std::make_unique<GraphStandIn>(parts);
}
