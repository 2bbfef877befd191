// The time-response view: band-limited inverse transform of the response.
#include <algorithm>
#include <cmath>

#include "core/document/app_context.h"
#include "gen_settings.h"
#include "core/document/number_text.h"
#include "core/plot/plot_xy_base.h"
#include "core/document/program_values.h"
#include "timedomain_settings.h"
#include "timedomain_work.h"
#include "core/support/angles.h"

namespace gensettings {

int TimedomainSettings::ClampSampleCount(int n) {
  int size = kSampleCounts.front();
  while (size < n && size < kSampleCounts.back()) size *= 2;
  return size;
}

int TimedomainSettings::NearestSampleRate(int rate) {
  int best = kSampleRates.front();
  for (int r : kSampleRates) {
    if (std::abs(static_cast<long long>(r) - rate) < std::abs(static_cast<long long>(best) - rate)) {
      best = r;
    }
  }
  return best;
}

int TimedomainSettings::ClampShown(int shown, int sampleCount) {
  return std::clamp(shown, 1, std::min(kMaxShown, sampleCount));
}

int TimedomainSettings::ClampSquareWave(int f) {
  return std::clamp(f, kMinSquareWave, kMaxSquareWave);
}

bool TimedomainSettings::ClampValues() {
  const int n = ClampSampleCount(N_);
  const int rate = NearestSampleRate(fs);
  const int shown = ClampShown(ND, n);
  const int square = ClampSquareWave(f_);
  const bool changed = n != N_ || rate != fs || shown != ND || square != f_;
  N_ = n;
  fs = rate;
  ND = shown;
  f_ = square;
  return changed;
}

int TimedomainSettings::PreDelay(int sampleCount) {
  return sampleCount <= 256 ? sampleCount / 4 : 256;
}

void TimedomainSettings::Compute(const TGenSettings& settings, const TComplex* response) {
  ClampValues();
  FitBuffers(true);
  if (settings.owner) Compute(settings, response, settings.owner->fft());
}

void TimedomainSettings::Compute(const TGenSettings& settings, const TComplex* response,
                                 TFFT& fft) {
  ClampValues();
  FitBuffers(true);
  const int n = N_;
  const int m = 2 * n;
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  if (!enable) {
    std::fill(y.begin(), y.begin() + n, 0.0);
    curves.yMin = 0;
    curves.yMax = 0.1;
    return;
  }
  // The optimizer's fast mode leaves the last view on screen.
  if (GetFreqStep() != 1) return;
  TimeViewWork& work = TimeViewWork::ForSamples(n);
  const TComplex* kernel = work.Kernel(n, fft);
  TComplex* workA = work.a();
  TComplex* workB = work.b();

  // The response on the transform's bins: held at the first grid value
  // below the grid, held at the last bin's value above it, linear between.
  const int count = std::min(GetFreqPointCount(), static_cast<int>(settings.f.size()));
  const double binWidth = static_cast<double>(fs) / m;  // exact: m is a power of two
  const double* f = settings.f.data();
  const double fHigh = settings.activeRange ? settings.activeRange->fHighW
                      : count > 0           ? f[count - 1]
                                            : 0.0;
  int i = 0;
  for (int j = 0; j < n; ++j) {
    TComplex& a = workA[at(j)];
    if (count <= 0 || !response) {
      a = 0;
      continue;
    }
    const double u = j * binWidth;
    while (i < count && u > f[i]) ++i;
    if (i == 0 || j == 0) {
      a = response[0];
    } else if (u > fHigh || i >= count) {
      a = workA[at(j - 1)];
    } else {
      const double w = (u - f[i - 1]) / (f[i] - f[i - 1]);
      const TComplex& hi = response[i];
      const TComplex& lo = response[i - 1];
      a = TComplex(w * hi.real() + (1 - w) * lo.real(), w * hi.imag() + (1 - w) * lo.imag());
    }
  }
  workA[0] = 0;
  workA[at(n)] = 0;
  {
    // On the interleaved parts (which std::complex guarantees): the
    // compiler's complex product goes through the stack and a NaN recovery
    // path the finite values here never need.
    double* a = reinterpret_cast<double*>(workA);
    const double* k = reinterpret_cast<const double*>(kernel);
    for (int j = 1; j < n; ++j) {
      const double ar = a[2 * j], ai = a[2 * j + 1];
      const double kr = k[2 * j], ki = k[2 * j + 1];
      a[2 * j] = ar * kr - ai * ki;
      a[2 * j + 1] = ar * ki + ai * kr;
    }
  }

  switch (type) {
    case 0:
    case 1:
    case 2:
      // Every other bin is written below.
      workB[0] = 0;
      workB[at(n)] = 0;
      {
        const double* a = reinterpret_cast<const double*>(workA);
        double* b = reinterpret_cast<double*>(workB);
        for (int j = 1; j < n; ++j) {
          b[2 * j] = a[2 * j];
          b[2 * j + 1] = a[2 * j + 1];
          b[2 * (m - j)] = a[2 * j];
          b[2 * (m - j) + 1] = -a[2 * j + 1];
        }
      }
      {
        // Named only on a change: the simulation runs this on every pass
        // and allocates nothing once built.
        const char* title = type == 0 ? "Impulse response" : type == 1 ? "Step response" : "Energy-time";
        if (curve.name != title) curve.SetName(title);
      }
      break;
    case 3: {
      std::fill(workB, workB + m, TComplex(0, 0));
      int k = static_cast<int>(std::trunc(static_cast<double>(f_) / fs * m + 0.5));
      if (k == 0) k = 1;
      double sign = 1;
      for (long long h = 1; h * k < n; h += 2) {
        const int b = static_cast<int>(h * k);
        workB[at(b)] = workA[at(b)] / (static_cast<double>(h) * sign);
        workB[at(m - b)] = std::conj(workB[at(b)]);
        sign = -sign;
      }
      curve.SetName("Square wave " + FixedText(static_cast<double>(k) * fs / m, 2, 1) + "Hz");
      break;
    }
    default:
      // An unknown type shows silence under the old title.
      std::fill(workB, workB + m, TComplex(0, 0));
      break;
  }
  fft.Transform(workB, workA, m, true);
  {
    const double* a = reinterpret_cast<const double*>(workA);
    for (int j = 0; j < n; ++j) y[at(j)] = a[2 * j];
  }

  if (type == 1) {
    for (int j = 1; j < n; ++j) y[at(j)] += y[at(j - 1)];
  }
  if (type == 2) {
    double* e = work.energy();
    auto q = [this](int k) { return y[static_cast<std::size_t>(k)] * y[static_cast<std::size_t>(k)]; };
    e[0] = (q(0) + q(1) / 2 + q(2) / 3) / 1.833;
    e[1] = (q(0) / 2 + q(1) + q(2) / 2 + q(3) / 3) / 2.333;
    for (int k = 2; k <= n - 4; ++k) {
      e[k] = (q(k - 2) / 3 + q(k - 1) / 2 + q(k) + q(k + 1) / 2 + q(k + 2) / 3) / 2.666;
    }
    e[n - 3] = e[n - 2] = e[n - 1] = 0;
    double peak = -1000;
    for (int k = 0; k < n; ++k) {
      y[at(k)] = e[k] > 0 ? 10 * std::log10(e[k] + 1e-12) : -1000;
      peak = std::max(peak, y[at(k)]);
    }
    for (int k = 0; k < n; ++k) y[at(k)] -= peak;
    curves.yMin = -30;
    curves.yMax = 0;
  } else {
    double top = 0;
    double bottom = 0;
    for (int k = 0; k < n; ++k) {
      top = std::max(top, y[at(k)]);
      bottom = std::min(bottom, y[at(k)]);
    }
    if (top == 0) top = 1e-15;
    for (int k = 0; k < n; ++k) y[at(k)] /= top;
    curves.yMin = bottom / top;
    curves.yMax = 1;
  }
  if (fs != timeRate_) {
    for (int k = 0; k < n; ++k) t[at(k)] = k * 1000.0 / fs;
    timeRate_ = fs;
  }
}

void TimedomainSettings::AttachCurves(TPlotXYBase& plot) {
  ClampValues();
  FitBuffers(false);
  curves.curves[0] = &curve;
  plot.groups[0] = &curves;
  plot.xMin = 0;
  plot.xMax = ND * 1000.0 / fs;
  // Before the first computation there is no signal: the plot draws
  // nothing (it checks for a missing abscissa) until attached again.
  plot.x = t.empty() ? nullptr : t.data();
  curve.nPoints = ND;
  curve.lastIndex = ND;
}

}  // namespace gensettings
