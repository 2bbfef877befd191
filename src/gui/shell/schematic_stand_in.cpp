/*
 * Shows the current design's page without editing and lets two tabs switch that design between
 * edit and simulate mode. The design is asked for anew through a callback at each paint, tab
 * change and update, so no pointer to it is kept. A tab click stores the mode in the design and
 * then runs the same update that outside callers use, which brings tabs, graph window and drawing
 * into line.
 */
#include "schematic_stand_in.h"

#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/app_context.h"
#include "core/canvas_qpainter.h"
#include "core/component_array.h"
#include "core/gen_filter.h"
#include "core/symbols.h"

namespace {

constexpr int kCanvasWidth = 1920;
constexpr int kCanvasHeight = 1200;

// The page of the current design, drawn as the editor would draw it but
// taking no input.
class SchematicDrawing : public QWidget {
 public:
  SchematicDrawing(std::function<TGenFilter*()> currentDesign, QWidget* parent)
      : QWidget(parent), currentDesign_(std::move(currentDesign)) {
    setFixedSize(kCanvasWidth, kCanvasHeight);
    // Qt no longer erases the background, so paintEvent must fill the whole widget itself, even
    // when there is no design.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    TGenFilter* design = currentDesign_ ? currentDesign_() : nullptr;
    if (!design) return;
    QPainterCanvas canvas(painter);
    canvas.setSymbolPainter(PaintSchematicSymbol);
    design->DrawSchematic(canvas, !design->editMode);
  }

 private:
  std::function<TGenFilter*()> currentDesign_;
};

}  // namespace

std::unique_ptr<SchematicView> CreateSchematicWindow(const SchematicWindowParts& parts) {
  return std::make_unique<SchematicStandIn>(parts);
}

SchematicStandIn::SchematicStandIn(SchematicWindowParts parts)
    : QWidget(parts.mainWindow, Qt::Window), p_(std::move(parts)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabBar(this);
  tabs_->addTab("Edit");
  tabs_->addTab("Simulate");
  tabs_->setExpanding(false);
  layout->addWidget(tabs_);
  scroll_ = new QScrollArea(this);
  drawing_ = new SchematicDrawing(p_.currentDesign, scroll_);
  scroll_->setWidget(drawing_);
  scroll_->setBackgroundRole(QPalette::Base);
  layout->addWidget(scroll_);
  setWindowTitle("Schema");
  setGeometry(0, 240, 900, 640);
  // Connected last because adding the first tab already emits currentChanged, which would write
  // edit mode into the design during construction.
  connect(tabs_, &QTabBar::currentChanged, this, &SchematicStandIn::ModeTabChanged);
}

void SchematicStandIn::ModeTabChanged(int tab) {
  TGenFilter* design = p_.currentDesign ? p_.currentDesign() : nullptr;
  if (!design) return;
  if (p_.context) p_.context->closeActiveComponentDialog();
  design->editMode = tab == 0;
  UpdateEditMode();
}

void SchematicStandIn::UpdateEditMode() {
  TGenFilter* design = p_.currentDesign ? p_.currentDesign() : nullptr;
  if (!design) return;
  {
    // Following the design is no mode change of the user's.
    const QSignalBlocker blocker(tabs_);
    // Unblocked, a move from tab 0 to 1 would call back through ModeTabChanged into this method
    // and simulate twice.
    tabs_->setCurrentIndex(design->editMode ? 0 : 1);
  }
  if (design->editMode) {
    if (p_.showGraphWindow) p_.showGraphWindow(false);
    if (p_.clearComponentList) p_.clearComponentList();
  } else {
    design->components.ClearSelection();
    // The simulation runs before the graphs are refreshed and their window shown.
    design->Simulate();
    if (p_.refreshGraphs) p_.refreshGraphs();
    if (p_.showGraphWindow) p_.showGraphWindow(true);
  }
  setWindowTitle(QString("Schema, page %1").arg(design->page + 1));
  RedrawSchematic();
}

void SchematicStandIn::RedrawSchematic() {
  TGenFilter* design = p_.currentDesign ? p_.currentDesign() : nullptr;
  if (design) setWindowTitle(QString("Schema, page %1").arg(design->page + 1));
  // Only schedules a repaint; with no design the title stays and the drawing turns white.
  drawing_->update();
}
