#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "core/canvas_qpainter.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/app_paths.h"
#include "core/document/headless_context.h"
#include "core/symbols.h"

// A full schematic page of 1000 two-pin parts (resistors, inductors and
// capacitors in a grid, every second row turned upright) drawn into the
// 1584 x 1188 image of the schematic area. Target: <= 30 us per component.

namespace {

constexpr int kParts = 1000;

void BM_DrawSchematic1000TwoPinParts(benchmark::State& state) {
  StreamPrompter prompter;
  HeadlessContext context(AppPaths::FromEnvironment("."), prompter);
  TGenFilter design(context, false);
  const int kinds[] = {CT_RESISTOR, CT_INDUCTOR, CT_CAPACITOR};
  for (int k = 0; k < kParts; ++k) {
    TComponentBase* c = CreateComponent(kinds[k % 3], &design);
    c->pt[0] = {6 + (k % 40) * 6, 6 + (k / 40) * 7};
    c->rot = (k / 40) % 2;
    design.components.Append(c);
  }
  design.RebuildNetwork();

  QImage image(1584, 1188, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    QPainterCanvas canvas(painter);
    canvas.setSymbolPainter(PaintSchematicSymbol);
    canvas.setBackgroundOpaque(false);  // as the schematic window draws
    design.DrawSchematic(canvas, true);
  }
  // Seconds per component, shown with an SI prefix ("12u" is 12 us).
  state.counters["per_component"] = benchmark::Counter(
      kParts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawSchematic1000TwoPinParts)->Unit(benchmark::kMillisecond);

}  // namespace
