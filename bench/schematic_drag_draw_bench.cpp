// Dragging on the schematic window: one move step of a 20-component
// selection on a page of 500 components, drawn by the window into its
// offscreen images, against a full redraw of that page. Target: a move step
// (cached background) costs at most a quarter of the full redraw.
#include <benchmark/benchmark.h>

#include "core/document/app_paths.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "shell/schematic/schematic_window.h"

namespace {

constexpr int kColumns = 25;
constexpr int kRows = 20;  // 500 components
constexpr int kColumnStep = 12;
constexpr int kRowStep = 9;

class BenchHost : public SchematicHost {
 public:
  explicit BenchHost(TGenFilter& design) : design_(design) {}
  TGenFilter* currentDesign() override { return &design_; }

 private:
  TGenFilter& design_;
};

// Resistors, inductors and capacitors in a grid over the page, every second
// row upright; the window as large as the canvas, so all of it is visible.
struct Fixture {
  StreamPrompter prompter;
  HeadlessContext context{AppPaths::FromEnvironment("."), prompter};
  TGenFilter design{context, false};
  BenchHost host{design};
  std::unique_ptr<TSchematic> window;

  Fixture() {
    const int kinds[] = {CT_RESISTOR, CT_INDUCTOR, CT_CAPACITOR};
    for (int k = 0; k < kColumns * kRows; ++k) {
      TComponentBase* c = CreateComponent(kinds[k % 3], &design);
      c->pt[0] = {8 + (k % kColumns) * kColumnStep, 8 + (k / kColumns) * kRowStep};
      c->rot = (k / kColumns) % 2;
      c->UpdateGeometry();
      design.components.Append(c);
    }
    design.RebuildNetwork();
    SchematicEditorParts parts;
    parts.context = &context;
    parts.host = &host;
    window = CreateSchematicEditor(parts);
    window->resize(1936, 1300);
    window->show();
    window->UpdateEditMode();
  }
  SchematicController& controller() { return window->controller(); }
  // Pixel of the origin of the component in the column and row.
  static int X(int column) { return 6 * (8 + column * kColumnStep); }
  static int Y(int row) { return 6 * (8 + row * kRowStep); }
};

// Selects 5 x 4 components in the middle of the page with a rubber band and
// takes hold of them.
void GrabTwenty(Fixture& f) {
  SchematicController& c = f.controller();
  const int x0 = Fixture::X(10) - 30, y0 = Fixture::Y(8) - 30;
  const int x1 = Fixture::X(14) + 30, y1 = Fixture::Y(11) + 30;
  c.Press(SchematicController::Button::Left, false, x0, y0);
  c.Move(true, x1, y1);
  c.Release(SchematicController::Button::Left, false, x1, y1);
  c.Press(SchematicController::Button::Left, false, Fixture::X(12), Fixture::Y(9));
}

void BM_MoveStep(benchmark::State& state) {
  Fixture f;
  GrabTwenty(f);
  SchematicController& c = f.controller();
  if (c.selection.size() != 20) {
    state.SkipWithError("the rubber band did not select 20 components");
    return;
  }
  // The first step builds the cached background. Then the mouse swings
  // between one cell left and one cell right of where it took hold: each
  // event moves the selection by one cell (a step back needs 12 pixels,
  // as the move rounds towards the right).
  const int x = Fixture::X(12), y = Fixture::Y(9);
  TComponentBase* first = c.selection.front();
  const int before = first->pt[0].x;
  c.Move(true, x + 6, y);
  const bool moved = first->pt[0].x == before + 1;
  c.Move(true, x - 6, y);
  if (!moved || first->pt[0].x != before) {
    state.SkipWithError("the selection did not move and come back");
    return;
  }
  int step = 0;
  for (auto _ : state) c.Move(true, (step++ % 2 == 0) ? x + 6 : x - 6, y);
  state.counters["selected"] = static_cast<double>(c.selection.size());
}
BENCHMARK(BM_MoveStep)->Name("schematic_drag/move_step_20_of_500")->Unit(benchmark::kMicrosecond);

void BM_FullRedraw(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.controller().ForceRedraw(true);
  state.counters["components"] = f.design.components.count(CL_ALL);
}
BENCHMARK(BM_FullRedraw)->Name("schematic_drag/full_redraw_500")->Unit(benchmark::kMicrosecond);

}  // namespace
