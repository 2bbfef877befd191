// The design of an emulator filter from its target: frequency sampling
// through a windowed sinc for the FIR filter, an equation-error least-squares
// fit with optional Gauss-Newton refinement for the IIR filter.
#include "emu_design.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/components/component_base.h"
#include "core/support/fft.h"
#include "core/support/poly_roots.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"

namespace {

constexpr double kFourTwoPi = 4 * kTwoPiRounded;  // a four-sample delay (times 4 is exact)
constexpr int kMaxN = TDPoZeFilt::kMaxCoeffs;
// At most n denominator terms a_1..a_n plus n + 1 numerator terms b_0..b_n, since a_0 is fixed at
// 1.
constexpr int kMaxUnknowns = 2 * kMaxN + 1;
constexpr int kPoints = EmuFreqTables::kPoints;


std::string OwnerName(const TDPoZeFilt& f) { return f.owner ? f.owner->nickName : std::string(); }

// A null factor curve counts as 1, so a filter with only one curve set gets that curve and one
// with neither gets a flat target.
TComplex Target(const TDPoZeFilt& f, int i) {
  const TComplex a = f.targetA ? f.targetA[i] : TComplex(1, 0);
  const TComplex b = f.targetB ? f.targetB[i] : TComplex(1, 0);
  return a * b;
}

void TargetCurves(TDPoZeFilt& f, int points) {
  for (int i = 0; i < points; ++i) {
    const TComplex g = Target(f, i);
    // The 1e-12 keeps the logarithm finite: a zero target shows as -240 dB.
    f.targetMag[static_cast<std::size_t>(i)] = 20 * std::log10(std::abs(g) + 1e-12);
    f.targetPhase[static_cast<std::size_t>(i)] = PhaseDegrees(g);
  }
}

// ---------------------------------------------------------------- FIR

DesignOutcome DesignFir(TDPoZeFilt& f, const DesignContext& ctx) {
  const EmuFreqTables& tab = *ctx.tables;
  const int points = tab.nPointsFs;
  const int n = f.N_CIRC;
  const int n2 = 2 * n;
  const int p = ctx.firSize;
  const int b = p / 2;
  const int m = ctx.causalMargin;
  const double fs = ctx.fs;
  TComplex* t = ctx.work[0];
  TComplex* w = ctx.work[1];
  TComplex* u = ctx.work[2];
  TComplex* staged = ctx.work[3];
  // The taps must divide into whole partitions that fit the spectra storage, and 0 < m < 2N keeps
  // both window halves below from dividing by zero.
  if (p < 4 || n2 % p != 0 || n2 / p > TDPoZeFilt::kSpectraPoints / p || m <= 0 || m >= n2)
    return {false, "FIR size " + std::to_string(p) + " does not fit " + std::to_string(n) + " taps"};

  // 1. The band-limiting, delaying kernel: a sinc with its cut-off at 0.9 of
  // half the rate, scaled by 0.9 so that its pass band has unit gain.
  constexpr double kCutoff = 0.9;
  // The sinc is centred at m + 0.5, between two samples, so x cannot be 0 and needs no special
  // case. The window rises from 0 at k = 0 to 1 at k = m, then falls towards 0 at k = 2N, with
  // each side scaled to its own length.
  for (int k = 0; k < n2; ++k) {
    const double x = (k - m - 0.5) * kCutoff * kPiRounded;
    double v = kCutoff * std::sin(x) / x;
    if (k <= m) v *= (1 - std::cos(k * kPiRounded / m)) / 2;
    else v *= (1 + std::cos((k - m) * kPiRounded / (n2 - m))) / 2;
    w[k] = v;
  }
  // 2. The target on the FFT grid.
  t[0] = 0;
  // Both the FFT bins and ctx.freq ascend, so i only moves forward. Below the first grid frequency
  // the first target value holds, and past the last one the previous bin is repeated. Between
  // points the complex values are interpolated linearly: with points at 100 and 200 Hz, a bin at
  // 125 Hz gives s = 0.25, thus 0.75 of the lower value and 0.25 of the upper.
  int i = 0;
  for (int k = 1; k < n; ++k) {
    const double phi = fs * k / n2;
    while (i < points && ctx.freq[i] < phi) ++i;
    if (i == 0) {
      t[k] = Target(f, 0);
    } else if (i < points) {
      const double s = (phi - ctx.freq[i - 1]) / (ctx.freq[i] - ctx.freq[i - 1]);
      t[k] = (1 - s) * Target(f, i - 1) + s * Target(f, i);
    } else {
      t[k] = t[k - 1];
    }
  }
  // The bins at 0 and half the rate have no conjugate partner and must be real for a real impulse
  // response; zero meets that.
  t[n] = 0;
  if (points == 0)
    for (int k = 0; k <= n; ++k) t[k] = 0;
  // 3-4. Target times kernel, back to a real impulse response (2N times).
  ctx.fft->Transform(w, u, n2, false);
  for (int k = 0; k <= n; ++k) u[k] *= t[k];
  // Mirroring the conjugates into the upper half makes the spectrum Hermitian, so the transform
  // back is real up to rounding, which the loop after it strips.
  for (int k = 1; k < n; ++k) u[n2 - k] = std::conj(u[k]);
  ctx.fft->Transform(u, w, n2, true);
  for (int k = 0; k < n2; ++k) w[k] = w[k].real();
  // 5. The achieved response, the M-sample part of the delay removed.
  ctx.fft->Transform(w, u, n2, false);
  int bin = 0;
  // The impulse response still carries the factor 2N, so the achieved level is lowered by the same
  // factor in dB.
  const double norm = 20 * std::log10(static_cast<double>(n2));
  for (int g = 0; g < points; ++g) {
    // Finds the nearest bin by comparing with its upper edge. At fs = 48000 and 2N = 2048 the bins
    // are 23.44 Hz apart, so 40 Hz passes the edge of bin 1 (35.2 Hz) and lands on bin 2 (46.9
    // Hz).
    const double fg = ctx.freq[g];
    while (bin < n && fs * (bin + 0.5) / n2 < fg) ++bin;
    const TComplex v = u[bin] * std::polar(1.0, m * kTwoPiRounded * fg / fs);
    f.achievedMag[static_cast<std::size_t>(g)] = 10 * std::log10(std::norm(v) + 1e-12) - norm;
    f.achievedPhase[static_cast<std::size_t>(g)] = PhaseDegrees(v);
  }
  // 6. The first N taps cut into K partitions of B taps, staged.
  const int parts = n2 / p;
  // Each partition fills only the first half of its transform and leaves the rest zero, the room
  // block convolution needs against wrap-around. With N = 1024 and p = 512 there are 4 partitions
  // of 256 taps, together exactly the N taps.
  for (int part = 0; part < parts; ++part) {
    std::fill(t, t + p, TComplex{});
    for (int k = 0; k < b; ++k) t[k] = w[part * b + k].real() / p;
    ctx.fft->Transform(t, staged + static_cast<std::ptrdiff_t>(part) * p, p, true);
  }
  // Everything so far went to the work buffers, so the lock is held only while the finished
  // partitions are handed over. Without ctx.lock the commit runs unlocked.
  std::unique_lock<std::recursive_mutex> hold;
  if (ctx.lock) hold = std::unique_lock<std::recursive_mutex>(*ctx.lock);
  f.CommitFir(staged, p);
  return {};
}

// ---------------------------------------------------------------- IIR

// One grid of the fit: its z^-k table, its point count, the delayed target
// and the weights.
struct FitGrid {
  // The stride is kPoints even when count is smaller; indexing by count would read another delay's
  // values.
  const TComplex* z = nullptr;  // [k * kPoints + i]
  int count = 0;
  std::array<TComplex, kPoints> d{};
  std::array<double, kPoints> w{};
  TComplex zk(int k, int i) const { return z[k * kPoints + i]; }
};

using Matrix = std::array<double, poly_roots::kMaxSolve * poly_roots::kMaxSolve>;

// Fills the normal equations Re(R^H R) x = Re(R^H v) of the rows R the
// callback writes (one row of `unknowns` values per point, rhs value v).
template <typename RowFn>
void NormalEquations(const FitGrid& g, int unknowns, TComplex* work, Matrix& a,
                     std::array<double, kMaxUnknowns>& rhs, RowFn row) {
  // The unknowns are real while the rows are complex, so taking the real part of each product fits
  // the real and imaginary parts of the equations together. Only the upper triangle is summed,
  // then mirrored below.
  std::fill(a.begin(), a.end(), 0.0);
  std::fill(rhs.begin(), rhs.end(), 0.0);
  for (int i = 0; i < g.count; ++i) {
    TComplex* r = work + static_cast<std::ptrdiff_t>(i) * DesignContext::kWorkColumns;
    const TComplex v = row(i, r);
    for (int c = 0; c < unknowns; ++c) {
      const TComplex rc = std::conj(r[c]);
      double* line = a.data() + c * poly_roots::kMaxSolve;
      for (int e = c; e < unknowns; ++e) line[e] += (rc * r[e]).real();
      rhs[static_cast<std::size_t>(c)] += (rc * v).real();
    }
  }
  for (int c = 0; c < unknowns; ++c) {
    for (int e = 0; e < c; ++e) a[static_cast<std::size_t>(c * poly_roots::kMaxSolve + e)] =
        a[static_cast<std::size_t>(e * poly_roots::kMaxSolve + c)];
    // The tiny relative lift of the diagonal helps the Cholesky solve when the columns are nearly
    // dependent.
    a[static_cast<std::size_t>(c * poly_roots::kMaxSolve + c)] *= 1.000000000001;
  }
}

// Takes the constant term from coeffs[0], unlike EmuEvalPoly, whose constant term is an implied 1.
TComplex PolyAt(const FitGrid& g, const double* coeffs, int n, int i) {
  TComplex v = coeffs[0];
  for (int k = 1; k <= n; ++k) v += coeffs[k] * g.zk(k, i);
  return v;
}

// theta = (a_1..a_n, b_0..b_n) with a_0 = 1: the output error and H.
double OutputError(const FitGrid& g, const double* theta, int n, TComplex* h) {
  // For n = 2 theta is a_1, a_2, b_0, b_1, b_2, so theta + n is already a complete numerator for
  // PolyAt, while the denominator must be copied behind its leading 1. The result is the sum of
  // |w(B/A - D)|² over the grid; h receives the unweighted B/A.
  std::array<double, kMaxN + 1> a{};
  a[0] = 1;
  for (int k = 1; k <= n; ++k) a[static_cast<std::size_t>(k)] = theta[k - 1];
  double e = 0;
  for (int i = 0; i < g.count; ++i) {
    h[i] = PolyAt(g, theta + n, n, i) / PolyAt(g, a.data(), n, i);
    e += std::norm(g.w[static_cast<std::size_t>(i)] * (h[i] - g.d[static_cast<std::size_t>(i)]));
  }
  return e;
}

// Makes the denominator of theta stable, moving the gain into b.
void StabilizeTheta(double* theta, int n) {
  std::array<double, kMaxN + 1> a{};
  a[0] = 1;
  for (int k = 1; k <= n; ++k) a[static_cast<std::size_t>(k)] = theta[k - 1];
  double gain = 1;
  // On false theta stays untouched. Otherwise the new denominator needs the returned gain on all n
  // + 1 numerator terms, or the level of H would shift.
  if (!poly_roots::StabilizePoly(a.data(), n, gain)) return;
  for (int k = 1; k <= n; ++k) theta[k - 1] = a[static_cast<std::size_t>(k)];
  for (int k = 0; k <= n; ++k) theta[n + k] *= gain;
}

// The Gauss-Newton refinement on the output error; writes aCoeff, bCoeff
// and scale.
void RefineGaussNewton(const FitGrid& g, int n, TComplex* work, std::array<double, kMaxN>& aOut,
                       std::array<double, kMaxN>& bOut, double& scaleOut, DesignOutcome& outcome) {
  const int unknowns = 2 * n + 1;
  std::array<double, kMaxUnknowns> theta{};
  {
    // Converts the starting fit to theta form: the denominator is stabilized first, its gain goes
    // into the scale, and the scale is then multiplied into the numerator, since theta holds plain
    // b_k and not b_k / b_0.
    std::array<double, kMaxN + 1> a{};
    a[0] = 1;
    for (int k = 1; k <= n; ++k) a[static_cast<std::size_t>(k)] = aOut[static_cast<std::size_t>(k - 1)];
    double gain = 1;
    poly_roots::StabilizePoly(a.data(), n, gain);
    scaleOut *= gain;
    for (int k = 1; k <= n; ++k) theta[static_cast<std::size_t>(k - 1)] = a[static_cast<std::size_t>(k)];
    theta[static_cast<std::size_t>(n)] = scaleOut;
    for (int k = 1; k <= n; ++k)
      theta[static_cast<std::size_t>(n + k)] = scaleOut * bOut[static_cast<std::size_t>(k - 1)];
  }
  std::array<TComplex, kPoints> h{};
  std::array<TComplex, kPoints> trialH{};
  double e = OutputError(g, theta.data(), n, h.data());
  std::array<double, kMaxUnknowns> delta{};
  delta.fill(1.02);
  std::array<double, kMaxUnknowns> trial = theta;
  double stepNorm = 1.0;
  bool stop = false;
  Matrix a{};
  std::array<double, kMaxUnknowns> grad{};
  int iteration = 0;
  // stepNorm is the length of the full solved step, before any halving, so the loop ends when the
  // solve itself proposes hardly any change, after 100 rounds, or when the line search finds no
  // better point.
  for (; stepNorm > 0.01 && iteration < 100 && !stop; ++iteration) {
    std::array<double, kMaxN + 1> den{};
    den[0] = 1;
    for (int k = 1; k <= n; ++k) den[static_cast<std::size_t>(k)] = theta[static_cast<std::size_t>(k - 1)];
    // Rows are the derivatives of the weighted H = B/A: -z^-k·H/A for a_k and z^-k/A for b_k. The
    // right side is the weighted error itself, so the solved delta is subtracted from theta. The
    // call also leaves the gradient direction in grad, which the line search falls back on.
    NormalEquations(g, unknowns, work, a, grad, [&](int i, TComplex* r) {
      const double wi = g.w[static_cast<std::size_t>(i)];
      const TComplex ai = PolyAt(g, den.data(), n, i);
      const TComplex hi = h[static_cast<std::size_t>(i)];
      for (int k = 1; k <= n; ++k) r[k - 1] = -wi * g.zk(k, i) * hi / ai;
      for (int k = 0; k <= n; ++k) r[n + k] = wi * g.zk(k, i) / ai;
      return wi * (hi - g.d[static_cast<std::size_t>(i)]);
    });
    poly_roots::CholeskySolve(a.data(), grad.data(), unknowns, delta.data());
    double sum = 0;
    for (int k = 0; k < unknowns; ++k) sum += delta[static_cast<std::size_t>(k)] * delta[static_cast<std::size_t>(k)];
    stepNorm = std::sqrt(sum);
    if (iteration == 0) outcome.firstStepNorm = stepNorm;
    double mu = 1;
    int t = 0;
    double trialE = 0;
    // Halves the step until the error is no larger than before. Trials 0 to 9 use the solved step
    // with mu from 1 down to 1/512; trials 10 to 18 use the gradient with mu from 1 to 1/256.
    // Trial 19 takes theta unchanged and sets stop, which ends the refinement at the last accepted
    // point.
    do {
      for (int k = 0; k < unknowns; ++k)
        trial[static_cast<std::size_t>(k)] =
            t == 19 ? theta[static_cast<std::size_t>(k)]
                    : theta[static_cast<std::size_t>(k)] - mu * delta[static_cast<std::size_t>(k)];
      // Stabilizing before the error is measured means each step is judged by the filter that
      // would really be kept.
      StabilizeTheta(trial.data(), n);
      trialE = OutputError(g, trial.data(), n, trialH.data());
      ++t;
      if (t == 20) stop = true;
      mu /= 2;
      if (t == 10) {
        delta = grad;
        mu = 1;
      }
    } while (trialE > e && t <= 19);
    if (!stop) theta = trial;
    e = trialE;
    h.swap(trialH);
  }
  // Back to the form of the caller, with b_0 as the scale: b_0 = 0.5 and b_1 = 0.25 give scale 0.5
  // and a first bOut of 0.5.
  const double b0 = trial[static_cast<std::size_t>(n)];
  scaleOut = b0 == 0 ? 1.0 : b0;
  for (int k = 1; k <= n; ++k) {
    aOut[static_cast<std::size_t>(k - 1)] = trial[static_cast<std::size_t>(k - 1)];
    bOut[static_cast<std::size_t>(k - 1)] = trial[static_cast<std::size_t>(n + k)] / scaleOut;
  }
  outcome.iterations = iteration;
}

// Evaluates the factored filter that was committed, not aCoeff and bCoeff, so changes made while
// factoring show in the result. A first-order section uses c1 alone.
TComplex CascadeResponse(const TDPoZeFilt& f, const EmuFreqTables& tab, int i) {
  TComplex h = f.scale;
  for (int s = 0; s < f.zeroCascade.count; ++s) {
    const TFilterSection& sec = f.zeroCascade.sections[static_cast<std::size_t>(s)];
    const double c[2] = {sec.c1, sec.c2};
    h *= EmuEvalPoly(tab, c, i, sec.order);
  }
  for (int s = 0; s < f.poleCascade.count; ++s) {
    const TFilterSection& sec = f.poleCascade.sections[static_cast<std::size_t>(s)];
    const double c[2] = {sec.c1, sec.c2};
    h /= EmuEvalPoly(tab, c, i, sec.order);
  }
  return h;
}

// Leaves a defined silent filter: zero gain, no sections, cleared state, and a flat -100 dB curve.
// Call it with ctx.lock held when there is one, as both callers do.
void MuteIir(TDPoZeFilt& f, int points) {
  f.scale = 0;
  f.poleCascade.count = 0;
  f.zeroCascade.count = 0;
  f.MarkIirPlayable();
  f.ResetState();
  for (int i = 0; i < points; ++i) {
    f.achievedMag[static_cast<std::size_t>(i)] = -100;
    f.achievedPhase[static_cast<std::size_t>(i)] = 0;
  }
}

DesignOutcome DesignIir(TDPoZeFilt& f, const DesignContext& ctx) {
  const EmuFreqTables& tab = *ctx.tables;
  const int points = tab.nPointsFs;
  const double fs = ctx.fs;
  // An order outside 1..kMaxN would overrun the fixed arrays; the replacement 4 is stored in the
  // filter as well.
  if (f.N_IIR > kMaxN || f.N_IIR < 1) f.N_IIR = 4;
  const int n = f.N_IIR;
  const int unknowns = 2 * n + 1;
  const DesignOutcome failed{false, "IIR fit failed for \"" + OwnerName(f) + "\"; its output is muted"};
  auto mute = [&] {
    std::unique_lock<std::recursive_mutex> hold;
    if (ctx.lock) hold = std::unique_lock<std::recursive_mutex>(*ctx.lock);
    MuteIir(f, points);
    return failed;
  };

  // 1. The largest target value.
  double maxMag = 1e-32;
  // Stays -1 when no target value exceeds the tiny starting maximum, as with an all-zero target;
  // the gain match at the end is then skipped.
  int maxIndex = -1;
  for (int i = 0; i < points; ++i) {
    const double mag = std::abs(Target(f, i));
    if (mag > maxMag) {
      maxMag = mag;
      maxIndex = i;
    }
  }
  f.maxTargetMag = maxMag;
  f.maxTargetIndex = maxIndex;

  // 2-3. The fit's grid: below half the rate (the last point, evaluated as
  // half the rate, left out), or below fs/32 for a down-sampled design.
  FitGrid g;
  if (f.useDS) {
    g.z = tab.zTableDs.data();
    g.count = tab.nPointsDs;
  } else {
    g.z = tab.zTableFs.data();
    int below = 0;
    while (below < points && ctx.freq[below] < fs / 2) ++below;
    g.count = std::min(below, points - 1);
  }
  // With no points, points - 1 is -1; clamped to 0, it leads to the mute below.
  g.count = std::max(g.count, 0);
  for (int i = 0; i < g.count; ++i) {
    const TComplex target = Target(f, i);
    // Delaying the target by four samples gives the causal filter room to approximate it. At fs/8
    // four samples are half a period, so the target just changes sign there. The achieved response
    // takes the same delay out again.
    g.d[static_cast<std::size_t>(i)] = target * std::polar(1.0, -kFourTwoPi * ctx.freq[i] / fs);
    g.w[static_cast<std::size_t>(i)] = EmuFitWeight(f.useAmpW, std::abs(target), maxMag);
  }

  // 4-5. Least squares of the equation error.
  Matrix a{};
  std::array<double, kMaxUnknowns> rhs{};
  std::array<double, kMaxUnknowns> x{};
  // B/A = D is not linear in the a_k, but A·D - B = 0 is. With a_0 = 1 the known D moves to the
  // right side, which gives the columns w·D·z^-k for a_k, -w·z^-k for b_k and the value -w·D.
  NormalEquations(g, unknowns, ctx.designWork, a, rhs, [&](int i, TComplex* r) {
    const double wi = g.w[static_cast<std::size_t>(i)];
    const TComplex di = g.d[static_cast<std::size_t>(i)];
    for (int k = 1; k <= n; ++k) r[k - 1] = wi * di * g.zk(k, i);
    for (int k = 0; k <= n; ++k) r[n + k] = -wi * g.zk(k, i);
    return -wi * di;
  });
  if (g.count == 0 || !poly_roots::CholeskySolve(a.data(), rhs.data(), unknowns, x.data())) return mute();
  std::array<double, kMaxN> aNew{};
  std::array<double, kMaxN> bNew{};
  double scaleNew = x[static_cast<std::size_t>(n)];
  if (scaleNew == 0) scaleNew = 1.0;
  for (int k = 1; k <= n; ++k) {
    aNew[static_cast<std::size_t>(k - 1)] = x[static_cast<std::size_t>(k - 1)];
    bNew[static_cast<std::size_t>(k - 1)] = x[static_cast<std::size_t>(n + k)] / scaleNew;
  }
  // 6. Gauss-Newton on the output error.
  DesignOutcome outcome;
  if (f.useIter) RefineGaussNewton(g, n, ctx.designWork, aNew, bNew, scaleNew, outcome);
  // The fit is still in local arrays here, so a NaN or infinity from the solve or the refinement
  // mutes the output before it can reach the filter's coefficients.
  for (double v : aNew)
    if (!std::isfinite(v)) return mute();
  for (double v : bNew)
    if (!std::isfinite(v)) return mute();
  if (!std::isfinite(scaleNew)) return mute();

  // 7-8. Commit: roots, stability, cascades, gain; cleared state.
  {
    // Held from the first coefficient to ResetState, so a thread taking the same lock cannot meet
    // new coefficients with old sections or state.
    std::unique_lock<std::recursive_mutex> hold;
    if (ctx.lock) hold = std::unique_lock<std::recursive_mutex>(*ctx.lock);
    for (int k = 0; k < n; ++k) {
      f.aCoeff[static_cast<std::size_t>(k)] = aNew[static_cast<std::size_t>(k)];
      f.bCoeff[static_cast<std::size_t>(k)] = bNew[static_cast<std::size_t>(k)];
    }
    f.scale = scaleNew;
    if (!f.FinishIir(f.useDS)) {
      MuteIir(f, points);
      return failed;
    }
    // A down-sampled design is matched in level at the target's peak, measured on the full-rate
    // grid: a peak of 2 where the cascade gives 1.6 multiplies the scale by 1.25.
    if (f.useDS && maxIndex >= 0) {
      const double mag = std::abs(CascadeResponse(f, tab, maxIndex));
      if (mag > 0 && std::isfinite(mag)) f.scale *= maxMag / mag;
    }
    f.ResetState();
  }
  // 9. The achieved response at the full rate, the four samples removed.
  for (int i = 0; i < points; ++i) {
    const TComplex v = CascadeResponse(f, tab, i) * std::polar(1.0, kFourTwoPi * ctx.freq[i] / fs);
    f.achievedMag[static_cast<std::size_t>(i)] = 20 * std::log10(std::abs(v));
    f.achievedPhase[static_cast<std::size_t>(i)] = PhaseDegrees(v);
  }
  return outcome;
}

}  // namespace

// DesignFir puts half this size in each partition, so outside mode 0 a partition holds exactly one
// block of taps: blocks of 256 give size 512.
int EmuFirSize(int waveAccess, int blockSize) { return waveAccess == 0 ? 512 : 2 * blockSize; }

// Weights by 1/sqrt(|target|), so quiet parts of the curve count more than they otherwise would.
// The floor bounds this: with a maximum of 1, a target of 0.01 weighs 10 and a target of 0 weighs
// 1000 instead of infinity.
double EmuFitWeight(bool useAmpW, double targetMag, double maxTargetMag) {
  return useAmpW ? 1 / std::sqrt(std::max(targetMag, 1e-6 * maxTargetMag)) : 1.0;
}

// c[0] belongs to z^-1; with n = 0 the result is 1, the neutral factor in a cascade.
TComplex EmuEvalPoly(const EmuFreqTables& tables, const double* c, int i, int n) {
  TComplex v = 1.0;
  for (int k = 1; k <= n; ++k) v += c[k - 1] * tables.zFs(k, i);
  return v;
}

DesignOutcome DesignEmulatorFilter(TDPoZeFilt& filter, const DesignContext& ctx) {
  // All buffers are required for either filter type, although the IIR path uses neither the FFT
  // nor ctx.work.
  if (!ctx.tables || !ctx.fft || !ctx.designWork) return {false, "the emulator is not ready"};
  for (TComplex* w : ctx.work)
    if (!w) return {false, "the emulator is not ready"};
  const int points = ctx.tables->nPointsFs;
  // Written before the design, so the target curves are current even when the design then fails.
  TargetCurves(filter, points);
  return filter.filterType == 1 ? DesignFir(filter, ctx) : DesignIir(filter, ctx);
}
