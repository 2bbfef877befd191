// Measured curves, edge diffraction and the radiation element's listening
// positions: load and compute costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <memory>
#include <string>

#include "../tests/support/schematic_builder.h"
#include "bench_scratch.h"
#include "core/document/app_paths.h"
#include "core/document/data_file.h"
#include "core/support/fft.h"
#include "core/settings/gen_settings.h"
#include "core/document/headless_context.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "loudspeaker/enclosures/box_component.h"
#include "core/curves/data.h"
#include "core/curves/data_text.h"
#include "loudspeaker/radiation/diffraction.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/enclosures/horn_component.h"
#include "loudspeaker/radiation/offaxis.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"

namespace {

// A 20 000-line measurement file, written once.
const std::string& MeasurementFile() {
  static const std::string path = [] {
    const std::string p = BenchScratchDir() + "/measurement_20000.frd";
    std::ofstream out(p, std::ios::binary);
    for (int k = 0; k < 20000; ++k) {
      const double f = 10 * std::pow(2400.0, k / 19999.0);
      out << FmtE(f) << '\t' << FmtE(80 + 5 * std::sin(k * 0.01)) << '\t' << FmtE(std::fmod(k * 0.7, 340) - 170)
          << "\r\n";
    }
    return p;
  }();
  return path;
}

void BM_TDataLoad(benchmark::State& state) {
  GridDataContext ctx;
  ctx.SetLogGrid(20, 20000, 1000);
  TData d(&ctx, TDataKind::Spl);
  for (auto _ : state) {
    d.LoadFromFile(MeasurementFile());
    benchmark::DoNotOptimize(d.data.data());
  }
}
BENCHMARK(BM_TDataLoad)->Unit(benchmark::kMillisecond);

// The same file read and three numbers converted per line: the floor.
void BM_TDataParseOnly(benchmark::State& state) {
  for (auto _ : state) {
    std::string text;
    ReadDataFile(MeasurementFile(), text);
    double sum = 0;
    ForEachTextLine(text, [&sum](std::string_view line) {
      std::string_view tokens[3];
      const int n = SplitDataTokens(line, tokens, 3);
      for (int k = 0; k < n; ++k) sum += ParseDouble(tokens[k]);
      return true;
    });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TDataParseOnly)->Unit(benchmark::kMillisecond);

TFFT& Fft() {
  static TFFT fft;
  return fft;
}

// A miss recomputes the histogram (the angle changes every iteration past
// the cache); the counter reports path evaluations per miss.
void BM_DiffractionMiss(benchmark::State& state, double w, double h) {
  GridDataContext ctx;
  ctx.SetLogGrid(1, 50000, 500);
  TDiffraction engine;
  TDiffraction::TState cache;
  BaffleParams b;
  b.W = w;
  b.H = h;
  b.xo = w / 2;
  b.yo = h * 0.6;
  std::vector<TComplex> out(1000);
  double distance = 10;
  for (auto _ : state) {
    distance += 0.001;  // a changed input: never a hit
    engine.Compute(cache, {ctx.f.data(), ctx.count}, Fft(), out.data(), 0.05, 0, 0, 0, distance,
                   0.3, 0.1, b);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(std::to_string(w) + " x " + std::to_string(h));
}
BENCHMARK_CAPTURE(BM_DiffractionMiss, 0.3x0.3, 0.3, 0.3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DiffractionMiss, 0.5x1.0, 0.5, 1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DiffractionMiss, 2x2, 2.0, 2.0)->Unit(benchmark::kMicrosecond);

void BM_DiffractionHit(benchmark::State& state) {
  GridDataContext ctx;
  ctx.SetLogGrid(1, 50000, 500);
  TDiffraction engine;
  TDiffraction::TState cache;
  BaffleParams b;
  std::vector<TComplex> out(1000);
  for (auto _ : state) {
    engine.Compute(cache, {ctx.f.data(), ctx.count}, Fft(), out.data(), 0.05, 0, 0, 0, 10, 0.3, 0.1, b);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_DiffractionHit)->Unit(benchmark::kMicrosecond);

// --- the radiation element ---------------------------------------------

std::string BenchDirectory() {
  const auto dir = std::filesystem::path(BenchScratchDir()) / "radiation";
  std::filesystem::create_directories(dir);
  return dir.string();
}

// A headless program and one design on a log grid of `points`.
struct BenchDesign {
  explicit BenchDesign(int points)
      : dir(BenchDirectory()), paths(dir, dir, dir), context(paths, prompter), design(context, false) {
    auto& r = *design.Settings().activeRange;
    r.fLowW = 20;
    r.fHighW = 20000;
    r.nPoint = points;
    r.logFScale = true;
    design.Settings().BuildFrequencyGrid();
    design.editMode = false;
  }
  template <class T>
  T* Add(int type) {
    auto* c = static_cast<T*>(CreateComponent(type, &design));
    design.components.Append(c);
    design.components.Rebuild();
    return c;
  }
  std::string dir;
  StreamPrompter prompter;
  AppPaths paths;
  HeadlessContext context;
  TGenFilter design;
};

// A radiation element over a port of `units` ports, its pressure set.
TRadiationComponent* PortRadiation(BenchDesign& b, int units) {
  auto* port = b.Add<TPortComponent>(CT_PORT);
  port->current().nUnits = units;
  auto* rad = b.Add<TRadiationComponent>(CT_RADIATION);
  rad->refNum = port->num;
  rad->ResolveReferences(false);
  for (int k = 0; k < units; ++k) rad->dX[k] = 0.05 * k;
  for (std::size_t i = 0; i < rad->pressure.size(); ++i) rad->pressure[i] = TComplex(1e4, -3e3);
  return rad;
}

// Far field off axis over the whole grid; items are grid points × units,
// so the time per item is the cost per grid point and unit.
void BM_ComputeAtPositionFar(benchmark::State& state, int units) {
  BenchDesign b(1000);
  TRadiationComponent* rad = PortRadiation(b, units);
  for (auto _ : state) {
    rad->ComputeAtPosition(30, 10, -1);
    benchmark::DoNotOptimize(rad->refComponent->positionResponse);
  }
  state.SetItemsProcessed(state.iterations() * 1000 * units);
}
BENCHMARK_CAPTURE(BM_ComputeAtPositionFar, far/1units/1000, 1)->Name("BM_ComputeAtPosition/far/1units/1000");
BENCHMARK_CAPTURE(BM_ComputeAtPositionFar, far/4units/1000, 4)->Name("BM_ComputeAtPosition/far/4units/1000");

// One grid index, as a polar point asks: the cost must not grow with the grid.
void BM_ComputeAtPositionSingle(benchmark::State& state, int points) {
  BenchDesign b(points);
  TRadiationComponent* rad = PortRadiation(b, 1);
  const int index = points / 2;
  for (auto _ : state) {
    rad->ComputeAtPosition(30, 10, index);
    benchmark::DoNotOptimize(rad->refComponent->positionResponse);
  }
}
BENCHMARK_CAPTURE(BM_ComputeAtPositionSingle, single/100, 100)->Name("BM_ComputeAtPosition/single/100");
BENCHMARK_CAPTURE(BM_ComputeAtPositionSingle, single/1000, 1000)->Name("BM_ComputeAtPosition/single/1000");

// 20 listening positions spread over -90..81 degrees, and polar180 with
// every frequency slot.
void ShowPositionsAndPolar(TGenSettings& st, bool positions, bool polar) {
  for (int k = 0; k < TGenSettings::kPositions; ++k) {
    st.overlaySettings[k].show = positions;
    st.overlaySettings[k].phiX = -90 + 9 * k;
  }
  st.polarSettings.enableAll = polar;
  st.polarSettings.polar180 = true;
  st.polarSettings.enableF.fill(true);
}

// The closed box of the cross-checks on a 0.3 m baffle with diffraction:
// 20 shown listening positions and 10 polar frequencies at 181 angles.
struct ClosedBox {
  ClosedBox(bool positions, bool polar) : b(1000) {
    SchematicBuilder draw(b.design);
    b.design.Settings().activeRange->vIn = 2.83;
    TComponentBase* gen = draw.Add(CT_GENERATOR);
    gen->combineZ = false;
    draw.Join(gen, {1});
    auto* driver = draw.Add<TTSDriverComponent>(CT_TSDRIVER);
    draw.Join(driver, {1, 0, 2, 0, 3, 0});
    b.design.components.Rebuild();
    auto* front = draw.Add<TRadiationComponent>(CT_RADIATION);
    draw.Join(front, {2, 0});
    b.design.components.Rebuild();
    front->refNum = driver->num;
    auto* box = draw.Add<TBoxComponent>(CT_BOX);
    draw.Join(box, {3, 0});
    box->current().V.val = 0.020;
    auto* baffle = draw.Add<TBaffleComponent>(CT_BAFFLE);
    b.design.components.Rebuild();
    baffle->W = baffle->H = 0.3;
    baffle->xo = baffle->yo = 0.15;
    front->baffleRef = baffle->num;
    front->dType = 1;
    draw.Finish();
    ShowPositionsAndPolar(b.design.Settings(), positions, polar);
    b.design.Simulate(true);  // fills the diffraction caches
  }
  BenchDesign b;
};

void BM_ComputeTotals(benchmark::State& state, bool positions, bool polar) {
  ClosedBox c(positions, polar);
  for (auto _ : state) benchmark::DoNotOptimize(c.b.design.ComputeTotals(true));
}
BENCHMARK_CAPTURE(BM_ComputeTotals, closed_box, true, true)->Unit(benchmark::kMillisecond);
// The split: positions alone, polar data alone, the on-axis total alone.
BENCHMARK_CAPTURE(BM_ComputeTotals, closed_box_positions, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ComputeTotals, closed_box_polar, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ComputeTotals, closed_box_on_axis, false, false)->Unit(benchmark::kMillisecond);

// The network solve of the same design, for the ratio.
void BM_SolveNetworkClosedBox(benchmark::State& state) {
  ClosedBox c(true, true);
  for (auto _ : state) benchmark::DoNotOptimize(c.b.design.SolveNetwork(0));
}
BENCHMARK(BM_SolveNetworkClosedBox)->Name("BM_SolveNetwork/closed_box")->Unit(benchmark::kMillisecond);

// --- measured-data driver unit ------------------------------------------------

// A text file for the off-axis reader: `records` frequencies with `pairs`
// pairs per plane.
std::string OffAxisFile(const std::string& name, int records, int pairs) {
  const std::string path = BenchDirectory() + "/" + name;
  std::ofstream out(path, std::ios::binary);
  for (int k = 0; k < records; ++k) {
    out << "F: " << FmtE(20 * std::pow(1000.0, k / std::max(1.0, records - 1.0))) << '\n';
    for (const char* plane : {"H:", "V:"}) {
      out << plane;
      for (int p = 1; p <= pairs; ++p) out << ' ' << FmtInt(p * 90 / pairs) << ':' << FmtE(-0.2 * p - 0.001 * k);
      out << '\n';
    }
  }
  return path;
}

// One unit over the full grid, far field, no diffraction; items are grid
// points. piston: the piston model; extended: SPL data with off-axis
// blocks; imported: 200 records with 19 pairs per plane.
void BM_SpeakerCompute(benchmark::State& state, int model) {
  BenchDesign b(1000);
  auto* d = b.Add<TDriverComponent>(CT_DRIVER);
  TSpeaker& u = *d->current().units[0];
  if (model == 1) {
    const std::string path = b.dir + "/extended.txt";
    std::ofstream out(path, std::ios::binary);
    out << "10 90 0\n30000 90 0\n";
    for (int a = 15; a <= 90; a += 15) out << "## EXTENDED DATA ## OFF AXIS " << a << " 0\n10 " << 90 - a / 10 << " 0\n30000 " << 90 - a / 5 << " 0\n";
    out.close();
    u.splData->LoadFromFile(path);
  } else if (model == 2) {
    u.offAxisModel = kImportedText;
    u.offAxis.fName = OffAxisFile("imported.txt", 200, 19);
    u.offAxis.LoadFromFile();
  }
  d->current().LinkUnitData();
  u.drive.fill(TComplex(1, 0));
  for (auto _ : state) {
    u.Compute(u.drive.data(), 1.0, 30, 10, -1);
    benchmark::DoNotOptimize(u.response.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK_CAPTURE(BM_SpeakerCompute, piston, 0)->Name("BM_SpeakerCompute/piston");
BENCHMARK_CAPTURE(BM_SpeakerCompute, extended, 1)->Name("BM_SpeakerCompute/extended");
BENCHMARK_CAPTURE(BM_SpeakerCompute, imported, 2)->Name("BM_SpeakerCompute/imported");

// The off-axis reader at its limits: 16383 records of 49 pairs per plane.
void BM_OffAxisRead(benchmark::State& state) {
  TOffAxis set;
  // (0, 0) goes in front of the pairs, all of whose angles are above 0.
  set.fName = OffAxisFile("largest.txt", TOffAxis::kMaxRecords, TOffAxisFreq::kMaxTextPairs - 1);
  for (auto _ : state) {
    set.LoadFromFile();
    benchmark::DoNotOptimize(set.records.data());
  }
}
BENCHMARK(BM_OffAxisRead)->Unit(benchmark::kMillisecond);

// A two-unit measured-data driver (flat 90 dB/V, 8 ohm, units 0.2 m apart)
// on the generator, 20 shown listening positions and polar180 with 10
// frequencies; with `baffle` the default baffle and diffraction "Add".
struct MeasuredTotals {
  MeasuredTotals(bool positions, bool polar, bool baffle) : b(1000) {
    SchematicBuilder draw(b.design);
    b.design.Settings().activeRange->vIn = 2.83;
    TComponentBase* gen = draw.Add(CT_GENERATOR);
    draw.Join(gen, {1});
    auto* driver = draw.Add<TDriverComponent>(CT_DRIVER);
    draw.Join(driver, {1, 0});
    TDriver& setup = driver->current();
    setup.nDriverUnits = 2;
    for (int k = 0; k < 2; ++k) {
      TSpeaker& u = *setup.units[k];
      u.splData->LoadFromFile(FlatFile("flat_spl.txt", "10 90 0\n30000 90 0\n"));
      u.impData->LoadFromFile(FlatFile("flat_z.zma", "10 8 0\n30000 8 0\n"));
      u.dX = k == 0 ? -0.1 : 0.1;
    }
    if (baffle) {
      auto* bf = draw.Add<TBaffleComponent>(CT_BAFFLE);
      b.design.components.Rebuild();
      setup.baffleRef = bf->num;
      driver->dType = 1;
    }
    setup.LinkUnitData();
    draw.Finish();
    ShowPositionsAndPolar(b.design.Settings(), positions, polar);
    b.design.ComputeComponents();
    b.design.SolveNetwork(0);
    const auto t0 = std::chrono::steady_clock::now();
    b.design.ComputeTotals(true);  // the first run fills the diffraction caches
    firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  std::string FlatFile(const std::string& name, const char* text) {
    const std::string path = b.dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  BenchDesign b;
  double firstMs = 0;
};

// Items: units x grid points x positions, or units x polar entries
// (10 frequencies x 181 angles).
void BM_MeasuredTotals(benchmark::State& state, bool positions, bool baffle) {
  MeasuredTotals m(positions, !positions, baffle);
  for (auto _ : state) benchmark::DoNotOptimize(m.b.design.ComputeTotals(true));
  const int items = positions ? 2 * 1000 * TGenSettings::kPositions : 2 * 10 * 181;
  state.SetItemsProcessed(state.iterations() * items);
  state.counters["first_ms"] = m.firstMs;
}
BENCHMARK_CAPTURE(BM_MeasuredTotals, positions, true, false)->Name("BM_MeasuredTotals/positions");
BENCHMARK_CAPTURE(BM_MeasuredTotals, polar, false, false)->Name("BM_MeasuredTotals/polar");
BENCHMARK_CAPTURE(BM_MeasuredTotals, positions_baffle, true, true)
    ->Name("BM_MeasuredTotals/positions_baffle");
BENCHMARK_CAPTURE(BM_MeasuredTotals, polar_baffle, false, true)->Name("BM_MeasuredTotals/polar_baffle");

// --- horn ---------------------------------------------------------------------

// The horn's mouth load and six wave terms over the full grid; items are
// grid points.
void BM_HornCompute(benchmark::State& state) {
  BenchDesign b(1000);
  auto* horn = b.Add<THornComponent>(CT_HORN);
  SetFreqPointCount(1000);
  SetFreqStep(1);
  const TComplex* s = b.design.Settings().s.data();
  for (auto _ : state) {
    horn->Compute(s);
    benchmark::DoNotOptimize(horn->zBwdMouth.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_HornCompute);

}  // namespace
