#include "timedomain_work.h"

#include <cmath>
#include <cstddef>

#include "core/support/angles.h"
#include "timedomain_settings.h"

namespace gensettings {

namespace {

int Log2(int n) {
  int k = 0;
  while ((1 << k) < n) ++k;
  return k;
}

}  // namespace

TimeViewWork& TimeViewWork::ForSamples(int n) {
  thread_local TimeViewWork work;
  work.Fit(n);
  return work;
}

void TimeViewWork::Fit(int n) {
  const auto m = static_cast<std::size_t>(2 * n);
  if (a_.size() < m) {
    // Grown, never shrunk: a design with a longer view would grow them again.
    a_.resize(m);
    b_.resize(m);
  }
  if (energy_.size() < m / 2) energy_.resize(m / 2);
}

const TComplex* TimeViewWork::Kernel(int n, TFFT& fft) {
  const auto slot = static_cast<std::size_t>(Log2(n));
  if (kernels_.size() <= slot) kernels_.resize(slot + 1);
  Buffer& spectrum = kernels_[slot];
  if (!spectrum.empty()) return spectrum.data();
  const int m = 2 * n;
  const int d = TimedomainSettings::PreDelay(n);
  // An ideal low-pass at 0.9 Nyquist, delayed by d + 0.5 samples, under a
  // half Hann window rising over d samples and falling over the rest.
  for (int i = 0; i < m; ++i) {
    const double x = (i - d - 0.5) * 0.9 * kPiRounded;
    double a = std::sin(x) / x;
    if (i <= d) {
      a *= (1 - std::cos(i * kPiRounded / d)) / 2;
    } else {
      a *= (1 + std::cos((i - d) * kPiRounded / (m - d))) / 2;
    }
    a_[static_cast<std::size_t>(i)] = TComplex(a, 0);
  }
  spectrum.resize(static_cast<std::size_t>(m));
  fft.Transform(a_.data(), spectrum.data(), m, false);
  return spectrum.data();
}

}  // namespace gensettings
