/*
 * Checks the time-domain view, which turns a frequency response into an impulse, step, energy-time
 * or square wave curve. A test sets sample count, rate and type on a fixture, fills the response
 * on the settings' frequency grid, calls Compute and reads the samples, time axis, curve name and
 * axis limits. Expected curves come from formulas worked out here without the FFT and are scaled
 * to a peak of 1 before comparing. The grid has to be built before a response is derived from it,
 * and the fixtures share one FFT object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "core/support/fft.h"
#include "core/settings/gen_settings.h"
#include "core/plot/plot_xy.h"
#include "core/document/program_values.h"
#include "gen_settings_test_support.h"
#include "recording_canvas.h"
#include "recording_context.h"
#include "core/support/angles.h"

namespace {

using Time = TGenSettings::TimedomainSettings;

TFFT& SharedFft() {
  static TFFT fft;
  return fft;
}

// The windowed kernel the view band-limits with, written out independently.
std::vector<double> Kernel(int n, int d) {
  const int m = 2 * n;
  std::vector<double> a(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) {
    // The half-sample offset puts the centre between samples d and d + 1, where x is -0.45π and
    // +0.45π. So x is never 0 and the division needs no special case.
    const double x = (i - d - 0.5) * 0.9 * kPiRounded;
    // The window climbs from 0 at i = 0 to 1 at i = d, then falls over the remaining m - d
    // samples. Sample d + 1 is thus slightly below sample d, which settles which of the two is the
    // peak.
    const double w = i <= d ? (1 - std::cos(i * kPiRounded / d)) / 2
                            : (1 + std::cos((i - d) * kPiRounded / (m - d))) / 2;
    a[static_cast<std::size_t>(i)] = std::sin(x) / x * w;
  }
  return a;
}

// y for a pure delay of `delay` samples (0: a wire) on a grid that hits the
// bins, before scaling: the transform without its DC and Nyquist bins.
std::vector<double> ClosedFormRaw(int n, int kernelDelay, int delay) {
  const int m = 2 * n;
  const auto a = Kernel(n, kernelDelay);
  double sum = 0, alternating = 0;
  for (int i = 0; i < m; ++i) {
    // With all m bins present the unscaled inverse transform would give m·a. The plain sum is what
    // bin 0 adds to every sample, and the alternating sum is what bin n adds with a sign that
    // flips from sample to sample, so both are taken off below.
    sum += a[static_cast<std::size_t>(i)];
    alternating += (i % 2 ? -1 : 1) * a[static_cast<std::size_t>(i)];
  }
  std::vector<double> y(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    // The % operator keeps the sign of its left side, hence the second wrap: k = 0, delay = 20, m
    // = 1024 gives -20, then 1004.
    const int shifted = ((k - delay) % m + m) % m;
    y[static_cast<std::size_t>(k)] =
        m * a[static_cast<std::size_t>(shifted)] - sum - ((k + delay) % 2 ? -1 : 1) * alternating;
  }
  return y;
}

std::vector<double> Normalised(std::vector<double> y) {
  const double top = std::max(0.0, *std::max_element(y.begin(), y.end()));
  for (double& v : y) v /= top;
  return y;
}

// settings must stay declared before td, because td is a reference into the object it owns. The
// default response is 1 at every frequency, which is a plain wire.
struct TimeFixture {
  std::unique_ptr<TGenSettings> settings = NewSettings();
  Time& td = settings->timedomainSettings;
  std::vector<TComplex> response = std::vector<TComplex>(1000, TComplex(1, 0));

  void UseBinGrid(int n) {
    // The n points are 44100 / (2n) Hz apart, so they fall on bins 1 to n of a 2n-point transform
    // at 44100 Hz and nothing has to be interpolated; for n = 512 the spacing is about 43.07 Hz.
    auto& range = settings->rangeSettings[0];
    range.logFScale = false;
    range.fLowW = 44100.0 / (2 * n);
    range.fHighW = 22050;
    range.nPoint = n;
    settings->BuildFrequencyGrid();
  }
  // Writes magnitude 1 with a phase that falls linearly with frequency. It reads the current grid,
  // so call it after the last BuildFrequencyGrid.
  void Delay(double seconds) {
    for (int i = 0; i < GetFreqPointCount(); ++i) {
      response[static_cast<std::size_t>(i)] =
          std::polar(1.0, -2 * kPiRounded * settings->f[static_cast<std::size_t>(i)] * seconds);
    }
  }
  void Compute() { td.Compute(*settings, response.data(), SharedFft()); }
  std::vector<double> Y() const { return {td.y.begin(), td.y.begin() + td.N_}; }
  int ArgMax() const {
    return static_cast<int>(std::max_element(td.y.begin(), td.y.begin() + td.N_) - td.y.begin());
  }
};

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  double worst = 0;
  std::size_t at = 0;
  for (std::size_t k = 0; k < got.size(); ++k) {
    if (std::fabs(got[k] - want[k]) > worst) {
      worst = std::fabs(got[k] - want[k]);
      at = k;
    }
  }
  EXPECT_LE(worst, tolerance) << "at sample " << at;
}

TEST(time_response, Defaults) {
  TimeFixture f;
  EXPECT_EQ(GetFreqPointCount(), 500);
  EXPECT_EQ(f.settings->f[0], 1);
  EXPECT_NEAR(f.settings->f[499], 50000, 1e-6);
  EXPECT_EQ(f.td.N_, 1024);
  EXPECT_EQ(f.td.fs, 44100);
  EXPECT_EQ(f.td.curve.pen.width, 1);
  EXPECT_EQ(f.td.curve.layer, 2);
  EXPECT_EQ(f.td.curves.layer, 2);
  EXPECT_EQ(f.td.curves.curves[0], &f.td.curve);
}

TEST(time_response, WireMatchesTheClosedForm) {
  TimeFixture f;
  f.Compute();
  const auto y = f.Y();
  EXPECT_EQ(f.ArgMax(), 256);
  EXPECT_DOUBLE_EQ(y[256], 1);
  EXPECT_NEAR(y[257], 1, 1e-5);
  // These neighbours sit at x = ±1.35π, where sin(x)/x is -0.2101 against 0.6986 at the peak, a
  // ratio of -0.3007. Taking the DC bin off both moves it to -0.3017.
  EXPECT_NEAR(y[255], -0.3017, 5e-4);
  EXPECT_NEAR(y[258], -0.3017, 5e-4);
  ExpectNear(y, Normalised(ClosedFormRaw(1024, 256, 0)), 1e-9);
  EXPECT_EQ(f.td.curve.name, "Impulse response");
  EXPECT_DOUBLE_EQ(f.td.curves.yMax, 1);
  EXPECT_DOUBLE_EQ(f.td.curves.yMin, *std::min_element(y.begin(), y.end()));
  ASSERT_EQ(f.td.t.size(), 1024u);
  EXPECT_DOUBLE_EQ(f.td.t[1000], 1000 * 1000.0 / 44100);
  EXPECT_DOUBLE_EQ(f.td.t[1023], 1023 * 1000.0 / 44100);
  EXPECT_EQ(f.td.curve.Values(), f.td.y.data());
}

TEST(time_response, PureDelay) {
  TimeFixture f;
  f.Delay(0.001);
  f.Compute();
  // 0.001 s is 44.1 samples; added to the kernel's centre at 256.5 that gives 300.6, and the
  // nearest sample is 301.
  EXPECT_EQ(f.ArgMax(), 301);

  TimeFixture g;
  g.td.N_ = 512;
  g.UseBinGrid(512);
  g.Delay(20 / 44100.0);
  g.Compute();
  ExpectNear(g.Y(), Normalised(ClosedFormRaw(512, 256, 20)), 1e-9);
}

TEST(time_response, LcLowPassFollowsItsImpulseResponse) {
  TimeFixture f;
  // With these values wn = 1 / sqrt(LC) is about 6283 rad/s, or 1 kHz, and the damping is 11.31 /
  // 16, about 0.707.
  const double L = 1.8006e-3, C = 14.067e-6, R = 8;
  for (int i = 0; i < 500; ++i) {
    const double w = 2 * kPiRounded * f.settings->f[static_cast<std::size_t>(i)];
    f.response[static_cast<std::size_t>(i)] = 1.0 / TComplex(1 - w * w * L * C, w * L / R);
  }
  f.Compute();
  const double wn = 1 / std::sqrt(L * C);
  const double zeta = std::sqrt(L / C) / (2 * R);
  const double wd = wn * std::sqrt(1 - zeta * zeta);
  const auto a = Kernel(1024, 256);
  const double sum = std::accumulate(a.begin(), a.end(), 0.0);
  std::vector<double> ref(1024);
  for (int n = 0; n < 1024; ++n) {
    const double t = (n - 256.5) / 44100;
    const double h = t >= 0 ? wn / std::sqrt(1 - zeta * zeta) * std::exp(-zeta * wn * t) * std::sin(wd * t) : 0;
    // The factor 2048 / 44100 puts the continuous response on the scale of the unscaled 2048-bin
    // sum. The kernel's sum is subtracted because the filter passes DC with gain 1 and the view
    // leaves that bin out. The band limit is not modelled, hence the loose tolerance of 0.02.
    ref[static_cast<std::size_t>(n)] = 2048 / 44100.0 * h - sum;
  }
  ExpectNear(f.Y(), Normalised(ref), 0.02);
  // h peaks where wn·t / √2 = π/4, which is 0.177 ms or 7.8 samples; counted from 256.5 that is
  // 264.3.
  EXPECT_EQ(f.ArgMax(), 264);
}

TEST(time_response, SquareWave) {
  TimeFixture f;
  f.td.type = 3;
  f.Compute();
  EXPECT_EQ(f.td.curve.name, "Square wave 990.5Hz");
  // Bins are 44100 / 2048 = 21.53 Hz apart, so the default 1000 Hz lies at 46.44 and becomes bin
  // 46, which is the 990.5 Hz in the name.
  const int n = 1024, m = 2048, k = 46;
  const auto a = Kernel(n, 256);
  std::vector<double> direct(static_cast<std::size_t>(n), 0.0);
  double sign = 1;
  // Odd harmonics with weight 1/h and alternating sign make a square wave that is symmetric about
  // its centre. h·k must stay below bin n: h = 21 uses bin 966, and 23 would need 1058.
  for (int h = 1; h * k < n; h += 2) {
    const int b = h * k;
    TComplex K = 0;
    for (int i = 0; i < m; ++i) K += a[static_cast<std::size_t>(i)] * std::polar(1.0, -2 * kPiRounded * b * i / m);
    for (int s = 0; s < n; ++s) {
      direct[static_cast<std::size_t>(s)] += sign / h * 2 * (K * std::polar(1.0, 2 * kPiRounded * b * s / m)).real();
    }
    sign = -sign;
  }
  ExpectNear(f.Y(), Normalised(direct), 1e-9);
}

TEST(time_response, StepResponse) {
  TimeFixture f;
  f.td.type = 1;
  f.Compute();
  auto raw = ClosedFormRaw(1024, 256, 0);
  std::partial_sum(raw.begin(), raw.end(), raw.begin());
  ExpectNear(f.Y(), Normalised(raw), 1e-9);
  EXPECT_EQ(f.td.curve.name, "Step response");
}

TEST(time_response, EnergyTime) {
  TimeFixture f;
  f.td.type = 2;
  f.Compute();
  const auto y = f.Y();
  EXPECT_EQ(*std::max_element(y.begin(), y.end()), 0.0);
  EXPECT_EQ(f.td.curves.yMin, -30);
  EXPECT_EQ(f.td.curves.yMax, 0);
  for (int k = 1021; k < 1024; ++k) EXPECT_NEAR(y[static_cast<std::size_t>(k)], -1060.84, 0.01) << k;
  EXPECT_EQ(f.td.curve.name, "Energy-time");
}

TEST(time_response, DisabledAndSilentResponses) {
  TimeFixture f;
  std::fill(f.td.y.begin(), f.td.y.end(), 7.0);
  f.td.enable = false;
  f.Compute();
  for (int k = 0; k < 1024; ++k) ASSERT_EQ(f.td.y[static_cast<std::size_t>(k)], 0) << k;
  EXPECT_EQ(f.td.curves.yMin, 0);
  EXPECT_EQ(f.td.curves.yMax, 0.1);

  f.td.enable = true;
  // An all-zero response has no peak to scale by, so the samples have to come out as 0 and not as
  // NaN.
  std::fill(f.response.begin(), f.response.end(), TComplex(0, 0));
  f.Compute();
  for (double v : f.Y()) ASSERT_EQ(v, 0);
  EXPECT_EQ(f.td.curves.yMin, 0);
  EXPECT_EQ(f.td.curves.yMax, 1);
}

TEST(time_response, FastModeKeepsTheLastView) {
  TimeFixture f;
  f.Compute();
  const auto y = f.Y();
  // With a frequency step of 5 Compute leaves samples, name and limits alone. The response and the
  // type are changed first so that a recomputation would be noticed.
  SetFreqStep(5);
  std::fill(f.response.begin(), f.response.end(), TComplex(0, 0));
  f.td.type = 3;
  f.Compute();
  EXPECT_EQ(f.Y(), y);
  EXPECT_EQ(f.td.curve.name, "Impulse response");
  EXPECT_EQ(f.td.curves.yMax, 1);
}

TEST(time_response, BinsAboveTheWorkingRangeHoldTheLastValue) {
  TimeFixture f;
  f.settings->rangeSettings[0].fHighW = 20000;
  f.settings->BuildFrequencyGrid();
  f.td.fs = 96000;
  f.Delay(0.0005);
  f.Compute();
  for (double v : f.Y()) ASSERT_TRUE(std::isfinite(v));
  // 0.5 ms at 96 kHz: 48 samples after the kernel's own delay.
  EXPECT_NEAR(f.ArgMax(), 256 + 48, 1);
}

TEST(time_response, SmallSizesKeepThePeakInView) {
  struct Case {
    int n, d;
  };
  for (const Case c : {Case{256, 64}, Case{128, 32}}) {
    TimeFixture f;
    f.td.N_ = c.n;
    f.Compute();
    const auto y = f.Y();
    const double first = y[static_cast<std::size_t>(c.d)];
    const double second = y[static_cast<std::size_t>(c.d + 1)];
    EXPECT_EQ(std::max(first, second), 1) << c.n;
    // The window is lower at d + 1 by about (π / (m - d))² / 4, which for n = 128 and d = 32 is
    // 5e-5, so the bound of 0.9999 still holds.
    EXPECT_GE(std::min(first, second), 0.9999) << c.n;
    ExpectNear(y, Normalised(ClosedFormRaw(c.n, c.d, 0)), 1e-9);
  }
}

TEST(time_response, DamagedBlockIsClamped) {
  auto source = NewSettings();
  std::string text = SaveText(*source);
  text = ReplaceLine(text, "   N_=1024", "   N_=1000000");
  text = ReplaceLine(text, "   ND=1024", "   ND=100000");
  text = ReplaceLine(text, "   fs=44100", "   fs=0");
  text = ReplaceLine(text, "   f_=1000", "   f_=-5");
  text = ReplaceLine(text, "   type=0", "   type=7");
  TimeFixture f;
  LoadText(*f.settings, text);
  EXPECT_EQ(f.td.N_, 65536);
  EXPECT_EQ(f.td.ND, 8192);
  EXPECT_EQ(f.td.fs, 8000);
  EXPECT_EQ(f.td.f_, 1);
  EXPECT_EQ(f.td.type, 0);  // no view shows type 7: named on reading, the impulse kept
  f.td.type = 7;            // set directly, it computes nothing
  f.td.curve.name = "before";
  f.Compute();
  for (double v : f.Y()) ASSERT_EQ(v, 0);
  EXPECT_EQ(f.td.curve.name, "before");

  // Compute applies the same clamps to values set directly.
  f.td.N_ = 3;
  f.td.ND = -4;
  f.td.fs = 1000000;
  f.td.f_ = 0;
  f.td.type = 0;
  f.Compute();
  EXPECT_EQ(f.td.N_, 128);
  EXPECT_EQ(f.td.ND, 1);
  EXPECT_EQ(f.td.fs, 96000);
  EXPECT_EQ(f.td.f_, 1);
}

TEST(time_response, ClampHelpers) {
  EXPECT_EQ(Time::ClampSampleCount(1000), 1024);
  EXPECT_EQ(Time::ClampSampleCount(1024), 1024);
  EXPECT_EQ(Time::ClampSampleCount(-1), 128);
  EXPECT_EQ(Time::ClampSampleCount(2147483647), 65536);
  EXPECT_EQ(Time::NearestSampleRate(44000), 44100);
  // Subtracting this value from a rate in int arithmetic would overflow. It is spelled as a
  // difference because 2147483648 does not fit an int literal.
  EXPECT_EQ(Time::NearestSampleRate(-2147483647 - 1), 8000);
  EXPECT_EQ(Time::NearestSampleRate(2147483647), 96000);
  EXPECT_EQ(Time::ClampShown(5000, 1024), 1024);
  EXPECT_EQ(Time::PreDelay(128), 32);
  EXPECT_EQ(Time::PreDelay(256), 64);
  EXPECT_EQ(Time::PreDelay(512), 256);
}

TEST(time_response, CachedKernelGivesIdenticalResults) {
  TimeFixture once;
  once.Delay(0.0007);
  once.Compute();
  TimeFixture again;
  again.Delay(0.0007);
  // Computing at 512 in between calls for a kernel of another length. Back at 1024 the right one
  // must be in use again, both on the first run and on the repeat.
  again.td.N_ = 512;
  again.Compute();
  again.td.N_ = 1024;
  again.Compute();
  again.Compute();
  EXPECT_EQ(std::memcmp(once.td.y.data(), again.td.y.data(), 1024 * sizeof(double)), 0);
}

TEST(time_response, UsesTheOwnersFft) {
  RecordingContext context;
  TGenSettings settings(&context);
  std::vector<TComplex> response(1000, TComplex(1, 0));
  settings.timedomainSettings.Compute(settings, response.data());
  EXPECT_EQ(settings.timedomainSettings.y[256], 1);
  // Without an owner there is no transform, and nothing changes.
  TGenSettings orphan;
  orphan.timedomainSettings.Compute(orphan, response.data());
  EXPECT_EQ(orphan.timedomainSettings.y[256], 0);
}

TEST(time_response, AttachCurves) {
  TimeFixture f;
  f.Compute();
  TPlotXY plot(961, 691);
  plot.logX = false;
  plot.xUnit = "ms";
  plot.showLegend = false;
  f.td.AttachCurves(plot);
  EXPECT_EQ(plot.groups[0], &f.td.curves);
  EXPECT_EQ(plot.x, f.td.t.data());
  EXPECT_EQ(plot.xMin, 0);
  // 1024 samples at 44100 Hz last 23.22 ms. The last sample itself is at 23.20, outside the
  // tolerance, so the axis has to cover the whole length.
  EXPECT_NEAR(plot.xMax, 23.22, 0.005);
  EXPECT_EQ(f.td.curve.GetCount(), 1024);
  EXPECT_EQ(f.td.curve.lastIndex, 1024);

  RecordingCanvas canvas;
  plot.BeginDraw(canvas, 961, 691);
  plot.Draw();
  std::vector<std::string> labels;
  for (const auto* t : canvas.Find("text")) {
    if (t->args[1] == 626) labels.push_back(t->text);
  }
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(labels.front(), "0.00");
  EXPECT_EQ(labels.back(), "22.00");
  const auto lines = canvas.Find("polyline");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->args.size(), 2u * 1024u);
}

// The view holds N_ samples: a longer or shorter view moves its buffers,
// the curve follows at once and the plot when attached again; the time axis
// of the new length is that of the current rate.
TEST(time_response, BuffersFollowTheSampleCount) {
  TimeFixture f;
  TPlotXY plot(961, 691);
  f.td.AttachCurves(plot);
  EXPECT_EQ(plot.x, nullptr);
  EXPECT_TRUE(f.td.y.empty());
  struct Step {
    int n, fs;
  };
  // The steps grow, shrink and grow the view, and the last changes only the rate, which must renew
  // t although its length stays 2048.
  for (const Step step : {Step{4096, 44100}, Step{256, 44100}, Step{2048, 96000}, Step{2048, 8000}}) {
    f.td.N_ = step.n;
    f.td.ND = step.n;
    f.td.fs = step.fs;
    f.Compute();
    ASSERT_EQ(f.td.y.size(), static_cast<std::size_t>(step.n)) << step.n;
    ASSERT_EQ(f.td.t.size(), static_cast<std::size_t>(step.n)) << step.n;
    EXPECT_EQ(f.td.curve.Values(), f.td.y.data());
    for (int k = 0; k < step.n; ++k) {
      ASSERT_EQ(f.td.t[static_cast<std::size_t>(k)], k * 1000.0 / step.fs) << step.n << " " << k;
    }
    // plot.x is a raw pointer into t, so it has to be set again once t may have moved.
    f.td.AttachCurves(plot);
    EXPECT_EQ(plot.x, f.td.t.data());
    EXPECT_EQ(f.td.curve.GetCount(), step.n);
  }
  // A longer view attached before its next computation is already as long.
  f.td.N_ = 8192;
  f.td.ND = 8192;
  f.td.AttachCurves(plot);
  ASSERT_EQ(f.td.y.size(), 8192u);
  EXPECT_EQ(plot.x, f.td.t.data());
  EXPECT_EQ(f.td.t[8191], 8191 * 1000.0 / 8000);
}

// The views of several designs, computed in turn with other lengths, types
// and rates between them, give the bits each gives computed alone.
TEST(time_response, ViewsOfSeveralDesignsComputeAsAlone) {
  struct View {
    int n, fs, type;
    double delay;
  };
  // Two views share the length 1024 but differ in rate, type and delay, so anything kept per
  // length must not carry the rest over.
  const View views[] = {{1024, 44100, 0, 0.0007}, {8192, 96000, 2, 0.002}, {256, 8000, 3, 0.0},
                        {1024, 48000, 1, 0.0011}, {128, 44100, 0, 0.0003}};
  auto setUp = [](TimeFixture& f, const View& v) {
    f.td.N_ = v.n;
    f.td.ND = std::min(v.n, 8192);
    f.td.fs = v.fs;
    f.td.type = static_cast<std::uint8_t>(v.type);
    f.Delay(v.delay);
  };
  std::vector<std::vector<double>> alone;
  for (const View& v : views) {
    TimeFixture f;
    setUp(f, v);
    f.Compute();
    alone.push_back(f.Y());
  }
  std::vector<std::unique_ptr<TimeFixture>> designs;
  for (const View& v : views) {
    designs.push_back(std::make_unique<TimeFixture>());
    setUp(*designs.back(), v);
  }
  for (int round = 0; round < 2; ++round) {
    for (std::size_t k = designs.size(); k-- > 0;) {
      designs[k]->Compute();
      const auto y = designs[k]->Y();
      ASSERT_EQ(y.size(), alone[k].size());
      EXPECT_EQ(std::memcmp(y.data(), alone[k].data(), y.size() * sizeof(double)), 0)
          << "view " << k << " round " << round;
    }
  }
}

}  // namespace
