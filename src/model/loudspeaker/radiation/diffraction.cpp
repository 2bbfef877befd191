/*
 * Computes the complex response of a source on a cabinet front, with the sound bent around the
 * cabinet's edges and reflected by the room. Compute first asks the cache for an entry by angle
 * and returns its curve if no input has changed. Otherwise the edge and room terms are added as
 * delayed arrivals to one time histogram, whose zero is the direct sound's arrival. An FFT turns
 * the histogram into a spectrum, which is interpolated onto the frequency grid, weighted by the
 * piston's directivity and scaled. The histogram and spectrum are buffers shared between calls, so
 * one object must not run two computations at once.
 */
#include "diffraction.h"

#include <algorithm>
#include <cmath>

#include "core/support/fft.h"
#include "core/settings/gen_settings.h"
#include "core/support/angles.h"

namespace {

constexpr double kSound = 344;
constexpr double kNu = 0.6666666666666666;
constexpr double kFirstOrder = 0.05305164769712608;  // ν/(4π)
constexpr double kSecondOrder = kNu * kNu * 0.0031662869888226383;  // ν²/(32π²)
// Short of 90° the cosine stays above zero, and so does the observer's depth oz, by which
// AddEdgeTerms divides.
constexpr double kMaxAngle = 1.5533430342750556;  // 89°
// Being above 1, it keeps x - cos(...) in EdgeDiffractionFactor at 0.001 or more, so nothing is
// divided by zero.
constexpr double kApex = 1.001;
constexpr int kTopBin = 1024;                      // 12 kHz
constexpr long kMaxSteps = 200000;                 // a damaged baffle never hangs

// Steps of size delta from 0 to span, both included: how many beyond the
// first. Counting in integers gives every build the same path points.
long StepCount(double span, double delta) {
  // The small addend saves a step that rounding would lose, as when a quotient of 10 comes out as
  // 9.9999999999.
  const double n = std::floor(span / delta + 1e-9);
  // A negative or NaN count becomes -1, and the callers' loops, which run while k <= n, then do
  // nothing. A span of ten steps returns 10 and so gives 11 points.
  if (!(n >= 0)) return -1;
  return static_cast<long>(std::min<double>(n, kMaxSteps));
}

// The path step of an edge sum: `base`, or a tenth of the span when that
// would give fewer than ten steps.
double EdgeStep(double base, double span) { return span / base < 10 ? span / 10 : base; }

// Adds the sound paths over the edges to a histogram it does not own. t0 is the direct sound's
// arrival time, and beta0 is the diffraction factor at angle 0, used for the first bend of the
// paths with two bends.
struct EdgeSums {
  TComplex* bins;
  double t0;
  double beta0;

  void Add(double pathLength, double amplitude) const {
    AddToHistogram(bins, t0, pathLength / kSound, TDiffraction::kRate, amplitude);
  }

  // Sums the paths from the source over each point z of one edge to the observer. a and b are the
  // distances of source and observer from the edge's line; z and zR are measured along it from the
  // point level with the source. The gain contains delta, so the sum approximates an integral and
  // hardly depends on the step chosen.
  void FirstOrder(double a, double b, double theta, double zS, double zE, double zR) const {
    // 688 is twice the speed of sound, so the base step is the way sound travels in two samples.
    const double delta = EdgeStep(688 / TDiffraction::kRate, zE - zS);
    const long n = StepCount(zE - zS, delta);
    const double gain = -kFirstOrder * EdgeDiffractionFactor(kApex, theta) * delta;
    for (long k = 0; k <= n; ++k) {
      const double z = zS + k * delta;
      const double r1 = std::sqrt(a * a + z * z);
      const double r2 = std::sqrt(b * b + (z - zR) * (z - zR));
      Add(r1 + r2, gain / (r1 * r2));
    }
  }

  // Five samples of travel (1720 = 5 · 344) instead of two: the second-order sums are double
  // loops, whose cost grows with the square of the step count.
  double SecondStep(double zS, double zE) const { return EdgeStep(1720 / TDiffraction::kRate, zE - zS); }
  // delta enters squared because the sum runs over two edges; theta belongs to the second bend.
  double SecondGain(double theta, double delta) const {
    return kSecondOrder * beta0 * EdgeDiffractionFactor(kApex, theta) * delta * delta;
  }

  // Paths that bend at z1 on one edge and at z2 on a parallel edge at distance c. Both edges span
  // zS to zE.
  void Parallel(double a, double b, double c, double theta, double zS, double zE, double zR) const {
    const double delta = SecondStep(zS, zE);
    const long n = StepCount(zE - zS, delta);
    const double gain = SecondGain(theta, delta);
    for (long k1 = 0; k1 <= n; ++k1) {
      const double z1 = zS + k1 * delta;
      const double r1 = std::sqrt(a * a + z1 * z1);
      for (long k2 = 0; k2 <= n; ++k2) {
        const double z2 = zS + k2 * delta;
        const double r12 = std::sqrt(c * c + (z1 - z2) * (z1 - z2));
        const double r2 = std::sqrt(b * b + (z2 - zR) * (z2 - zR));
        Add(r1 + r12 + r2, gain / (r1 * r12 * r2));
      }
    }
  }

  void Adjacent(double a, double b, double len, double e, double theta, double zS, double zE,
                double zR) const {
    const double delta = SecondStep(zS, zE);
    const long n = StepCount(zE - zS, delta);
    // The second edge is walked from one step after its start to one step before its end: with len
    // = 10 · delta, m is 8 and w runs from delta to 9 · delta. Since w is never 0, r12 cannot be 0
    // at a shared corner.
    const long m = StepCount(len - 2 * delta, delta);
    const double gain = SecondGain(theta, delta);
    for (long k1 = 0; k1 <= n; ++k1) {
      const double z1 = zS + k1 * delta;
      const double r1 = std::sqrt(a * a + z1 * z1);
      for (long k2 = 0; k2 <= m; ++k2) {
        const double w = delta + k2 * delta;
        const double r12 = std::sqrt((z1 - e) * (z1 - e) + w * w);
        const double r2 = std::sqrt(b * b + (w - zR) * (w - zR));
        Add(r1 + r12 + r2, gain / (r1 * r12 * r2));
      }
    }
  }

  void Side(double a, double b, double e, double f, double len, double theta, double zS,
            double zE, bool flip) const {
    const double delta = SecondStep(zS, zE);
    const double v = flip ? zE - f : e - zS;
    // Here both loops leave out one step at each end, which again keeps w, and thus r12, above
    // zero.
    const long n = StepCount(zE - zS - 2 * delta, delta);
    const long m = StepCount(len - 2 * delta, delta);
    const double gain = SecondGain(theta, delta);
    for (long k1 = 0; k1 <= n; ++k1) {
      const double z = zS + delta + k1 * delta;
      const double r1 = std::sqrt(a * a + z * z);
      for (long k2 = 0; k2 <= m; ++k2) {
        const double w = delta + k2 * delta;
        const double r12 = std::sqrt(z * z + w * w);
        const double r2 = std::sqrt(b * b + (f + w) * (f + w) + v * v);
        Add(r1 + r12 + r2, gain / (r1 * r12 * r2));
      }
    }
  }
};

// One baffle edge as the sums see it.
struct Edge {
  // a and b are the distances of source and observer from the edge, zS to zE is its extent and zR
  // the observer's place along it, both counted from the source's position. theta is the
  // observer's angle at the edge.
  double a, b, zS, zE, zR, theta;
};

void AddEdgeTerms(const EdgeSums& sums, const BaffleParams& p, double sx, double sy, double ox,
                  double oy, double oz) {
  const double W = p.W, H = p.H, D = p.D;
  // An observer straight in front of the edge gives theta = 90°; over the baffle it is smaller,
  // beyond the edge larger. The lower limit on a keeps r1 from becoming 0 in the sums.
  const Edge left{std::max(0.001, sx), std::sqrt(ox * ox + oz * oz), -sy, H - sy, oy - sy,
                  std::atan(-ox / oz) + kHalfPiRounded};
  const Edge right{std::max(0.001, W - sx), std::sqrt((W - ox) * (W - ox) + oz * oz), -sy, H - sy,
                   oy - sy, std::atan((ox - W) / oz) + kHalfPiRounded};
  const Edge bottom{std::max(0.001, sy), std::sqrt(oy * oy + oz * oz), -sx, W - sx, ox - sx,
                    std::atan(-oy / oz) + kHalfPiRounded};
  const Edge top{std::max(0.001, H - sy), std::sqrt((H - oy) * (H - oy) + oz * oz), -sx, W - sx,
                 ox - sx, std::atan((oy - H) / oz) + kHalfPiRounded};
  const double ozD = oz + D;

  // Adds one front edge's terms: the single bend, then a second bend at the opposite edge and at
  // the two adjoining ones. Only when the observer is out past this edge do the paths along the
  // cabinet's side count as well, over its rear edge at depth D and its two edges running
  // backwards.
  auto run = [&](const Edge& e, const Edge& opposite, double c, bool vertical, double zRp,
                 bool beyond, double bSide, double thetaSide, double bFlat, double eFlat) {
    sums.FirstOrder(e.a, e.b, e.theta, e.zS, e.zE, e.zR);
    sums.Parallel(e.a, e.b, c, opposite.theta, e.zS, e.zE, e.zR);
    if (vertical) {
      sums.Adjacent(e.a, bottom.b, W, sy, bottom.theta, e.zS, e.zE, zRp);
      sums.Adjacent(e.a, top.b, W, H - sy, top.theta, e.zS, e.zE, zRp);
    } else {
      sums.Adjacent(e.a, left.b, H, sx, left.theta, e.zS, e.zE, zRp);
      sums.Adjacent(e.a, right.b, H, W - sx, right.theta, e.zS, e.zE, zRp);
    }
    if (!beyond) return;
    sums.Parallel(e.a, bSide, D, thetaSide, e.zS, e.zE, e.zR);
    const double thetaOff = vertical ? bottom.theta : left.theta;
    const double thetaOn = vertical ? top.theta : right.theta;
    sums.Side(e.a, bFlat, eFlat, oz, D, thetaOff, e.zS, e.zE, false);
    sums.Side(e.a, bFlat, eFlat, oz, D, thetaOn, e.zS, e.zE, true);
  };

  // zRp is counted from the edge being run, since Adjacent's w starts at the corner there: ox for
  // the left edge, W - ox for the right. The lower and upper edges do the same with oy.
  run(left, right, W, true, ox, ox < 0, std::sqrt(ozD * ozD + ox * ox), std::atan(-ox / ozD), -ox,
      oy);
  run(right, left, W, true, W - ox, ox > W, std::sqrt(ozD * ozD + (ox - W) * (ox - W)),
      std::atan((ox - W) / ozD), ox - W, oy);
  run(bottom, top, H, false, oy, oy < 0, std::sqrt(ozD * ozD + oy * oy), std::atan(-oy / ozD), -oy,
      ox);
  run(top, bottom, H, false, H - oy, oy > H, std::sqrt(ozD * ozD + (oy - H) * (oy - H)),
      std::atan((oy - H) / ozD), oy - H, ox);
}

void AddRoomTerms(TComplex* bins, const BaffleParams& p, double sx, double sy, double distance,
                  double d0) {
  const double gain = p.enableDiffract ? 2 : 1;
  // A low-pass of 1000 Hz gives c = 0.0634 and q = 0.9366. Over the permitted 100 to 10000 Hz c
  // runs from 0.00634 to 0.634, so q stays between 0 and 1 and the tail dies away.
  const double c = 0.001 * p.nearBoundaryFc * 0.0634;
  const double q = 1 - c;
  for (const RoomImage& image : roomImages(p, sx, sy, distance, d0)) {
    const double a = gain * c * image.factor / image.distance;
    // An image at distance 0 would give an infinite amplitude, and the FFT would spread it over
    // the whole spectrum.
    if (!std::isfinite(a)) continue;
    const int k = image.bin;
    bins[k] += 0.5 * a;
    double tail = q * a;
    bins[k + 1] += tail;
    // The one-pole low-pass tail: Q^1·A … Q^199·A in bins k+2 … k+200.
    tail = a;
    for (int m = 1; m <= 199 && k + 1 + m < TDiffraction::kBins; ++m) {
      tail *= q;
      bins[k + 1 + m] += tail;
    }
  }
}

// Spectrum bins onto the grid, linear in frequency, up to 12 kHz.
void SpectrumToGrid(const TComplex* spectrum, const DiffractionGrid& grid, TComplex* result) {
  // Bin 1024 is 12 kHz, so a bin is 11.71875 Hz wide. A grid point at 20 Hz lies between bins 1
  // and 2 and takes bin 1 plus 0.707 of the difference. The walk goes upwards only, so the grid
  // must be in ascending order.
  const double binWidth = TDiffraction::kRate / TDiffraction::kBins;
  int i = 0;
  int j = 0;
  TComplex lower = spectrum[0];
  double lowerF = 0;
  while (i < grid.count) {
    const double fj = j * binWidth;
    if (fj < grid.f[i]) {
      lower = spectrum[j];
      lowerF = fj;
    } else {
      // The span is 0 only when the grid starts at 0 Hz, and bin 0 is then taken as it is.
      const double span = fj - lowerF;
      result[i] = span > 0 ? lower + (grid.f[i] - lowerF) / span * (spectrum[j] - lower) : spectrum[j];
      ++i;
      if (j == kTopBin) break;
      // j stays where it is, as the next grid point may lie below the same bin.
      continue;
    }
    if (j == kTopBin) break;
    ++j;
  }
  // Above 12 kHz (or for a grid starting there) the last value is held.
  const TComplex held = i > 0 ? result[i - 1] : spectrum[kTopBin];
  for (; i < grid.count; ++i) result[i] = held;
}

}  // namespace

// The grid borrows the settings' frequency array, so it is valid only as long as that storage is.
// Without an active range it is empty; otherwise it has at most 1000 points, the length of a
// cached curve.
DiffractionGrid GridOf(const TGenSettings& settings) {
  DiffractionGrid g;
  g.f = settings.f.data();
  g.count = settings.activeRange ? std::clamp(settings.activeRange->nPoint, 2, 1000) : 0;
  g.count = std::min<int>(g.count, static_cast<int>(settings.f.size()));
  return g;
}

// Rounds to 2° steps, or to 4° steps between 30° and 150°, and keeps the sign: 17.5° becomes 18°,
// 45° becomes 44° and -45° becomes -44°.
double QuantizeAngle(double a) {
  const double d = std::fabs(a) * 180 / kPiRounded;
  const double s = a >= 0 ? 1 : -1;
  const double q = d > 30 && d < 150 ? 4 * std::floor(d / 4 + 0.5) : 2 * std::floor(d / 2 + 0.5);
  return s * q * kPiRounded / 180;
}

double PistonDirectivityKa(double f, double r) {
  const double x = kTwoPiRounded * f * r / 344;
  // Below 0.1 the fit's 1/x term would grow without bound; at 0.1 the fit itself gives about
  // 1.001, so the curve joins almost smoothly.
  if (x < 0.1) return 1;
  if (x >= 10) return 1e-7;
  const double x2 = x * x, x3 = x2 * x, x4 = x3 * x, x5 = x4 * x, x6 = x5 * x, x7 = x6 * x;
  const double p = -3.243294897905338e-06 * x7 + 0.0001297416684277242 * x6 -
                   0.00194825958778522 * x5 + 0.01294351468631708 * x4 -
                   0.03088107103632868 * x3 - 0.01114776570548265 * x2 -
                   0.04323232845879938 * x - 0.0009372764250588446 / x + 0.5145569695737198;
  return std::fabs(2 * p);
}

double EdgeDiffractionFactor(double x, double theta) {
  const double plus = kNu * (kPiRounded + theta);
  const double minus = kNu * (kPiRounded - theta);
  const double v = 2 * (std::sin(plus) / (x - std::cos(plus)) + std::sin(minus) / (x - std::cos(minus)));
  // Only the upper side is limited. At theta = 0 both terms are 0.866 / 1.501 = 0.577, so v is
  // 2.31 and 2 is returned; near theta = π the second denominator shrinks to 0.001 and the peak
  // would be far higher.
  return std::min(2.0, v);
}

void AddToHistogram(TComplex* histogram, double t0, double t, double fs, double amplitude) {
  const double x = (t - t0) * fs;
  if (!(x < TDiffraction::kBins - 1)) return;  // later arrivals (and NaN) are dropped
  const int k = x < 1 ? 1 : static_cast<int>(std::floor(x));
  // The arrival is shared between two bins by its fraction: x = 10.25 puts 0.75 in bin 10 and 0.25
  // in bin 11. Below 1 the bin stays 1 and phi turns negative: x = 0.4 puts 1.6 in bin 1 and -0.6
  // in bin 2, so the sum is kept and bin 0 is not touched.
  const double phi = x - k;
  if (k >= TDiffraction::kBins - 1) return;
  histogram[k] += (1 - phi) * amplitude;
  histogram[k + 1] += phi * amplitude;
}

std::array<RoomImage, 6> roomImages(const BaffleParams& b, double sx, double sy, double distance,
                                    double d0) {
  const double Sx = sx + b.posX, Sy = sy + b.posY, Sz = b.posZ;
  const double phi = b.obsPhiX * kPiRounded / 180;
  // The listener in front of the baffle, as the card draws it.
  const double Ox = std::max(0.1, Sx + distance * std::sin(phi));
  const double Oy = b.obsY;
  const double Oz = std::max(0.1, Sz + distance * std::cos(phi));
  const double r = b.reflCoeff;
  // A plus sign mirrors the source in the side wall (x), the floor (y) or the rear wall (z). One
  // reflection has the factor r, two have r², and the pair of side and rear wall counts twice:
  // with r = 0.8 the factors are 0.8, 0.64 and 1.28.
  const double xyz[6][4] = {{Ox - Sx, Sy + Oy, Sz - Oz, r},         {Ox + Sx, Sy - Oy, Sz - Oz, r},
                            {Ox - Sx, Sy - Oy, Sz + Oz, r},         {Ox + Sx, Sy - Oy, Sz + Oz, 2 * r * r},
                            {Ox - Sx, Sy + Oy, Sz + Oz, r * r},     {Ox + Sx, Sy + Oy, Sz - Oz, r * r}};
  std::array<RoomImage, 6> images;
  const double t0 = d0 / kSound;
  for (int k = 0; k < 6; ++k) {
    RoomImage& im = images[static_cast<std::size_t>(k)];
    im.distance = std::sqrt(xyz[k][0] * xyz[k][0] + xyz[k][1] * xyz[k][1] + xyz[k][2] * xyz[k][2]);
    im.factor = xyz[k][3];
    // The delay against the direct sound, rounded to a bin. Images that arrive earlier, and NaN,
    // go to bin 0; late ones are held at 1848.
    const double bin = std::trunc((im.distance / kSound - t0) * TDiffraction::kRate + 0.5);
    im.bin = bin >= 0 && bin <= 1848 ? static_cast<int>(bin) : (bin > 1848 ? 1848 : 0);
  }
  return images;
}

// Both sides are rounded, so 43° and 45° share an entry; it holds the curve of whichever was
// computed first.
bool TDiffraction::TState::TStateW::MatchesAngles(double ax, double ay) const {
  return std::fabs(QuantizeAngle(ax) - angleX) + std::fabs(QuantizeAngle(ay) - angleY) <= 1e-9;
}

// Compares the inputs with those of the stored curve and then overwrites them, even when they
// differ. After false the caller therefore has to refill the result, or the next call would take
// the old curve for the new inputs. The grid is told apart by its first and last frequency and its
// count.
bool TDiffraction::TState::TStateW::IsUnchanged(const DiffractionGrid& grid, double r, double x,
                                                double y, double z, double dist, double ax,
                                                double ay, const BaffleParams& b) {
  const double first = grid.count > 0 ? grid.f[0] : 0;
  const double last = grid.count > 0 ? grid.f[grid.count - 1] : 0;
  const double qx = QuantizeAngle(ax), qy = QuantizeAngle(ay);
  const BaffleParams& o = baffle;
  const double sum = std::fabs(first - fFirst) + std::fabs(last - fLast) + std::abs(grid.count - count) +
                     std::fabs(r - radius) + std::fabs(x - dx) + std::fabs(y - dy) + std::fabs(z - dz) +
                     std::fabs(dist - distance) + std::fabs(qx - angleX) + std::fabs(qy - angleY) +
                     std::fabs(b.W - o.W) + std::fabs(b.H - o.H) + std::fabs(b.D - o.D) +
                     std::fabs(b.xo - o.xo) + std::fabs(b.yo - o.yo) + std::fabs(b.posX - o.posX) +
                     std::fabs(b.posY - o.posY) + std::fabs(b.posZ - o.posZ) +
                     std::fabs(b.obsY - o.obsY) + std::fabs(b.obsPhiX - o.obsPhiX) +
                     std::fabs(b.nearBoundaryFc - o.nearBoundaryFc) + std::fabs(b.reflCoeff - o.reflCoeff);
  // A NaN among the inputs makes the sum NaN, the comparison fails and the curve is computed
  // again.
  const bool unchanged = sum <= 1e-9 && b.enableNearBoundary == o.enableNearBoundary &&
                         b.enableDiffract == o.enableDiffract && valid;
  fFirst = first;
  fLast = last;
  count = grid.count;
  radius = r;
  dx = x;
  dy = y;
  dz = z;
  distance = dist;
  angleX = qx;
  angleY = qy;
  baffle = b;
  return unchanged;
}

TDiffraction::TState::TStateW& TDiffraction::TState::Lookup(double angleX, double angleY) {
  if (entries.empty()) entries.resize(kEntries);
  // Every lookup ages all entries by one and a hit goes back to 250, so the lowest age marks the
  // entry unused for longest.
  for (TStateW& e : entries) --e.age;
  TStateW* oldest = nullptr;
  int lowest = 1000;
  for (TStateW& e : entries) {
    if (e.MatchesAngles(angleX, angleY)) {
      e.age = 250;
      return e;
    }
    if (e.age < lowest) {
      lowest = e.age;
      oldest = &e;
    }
  }
  if (!oldest) oldest = &entries.front();
  oldest->age = 250;
  // The replaced entry still holds the old angles and curve; clearing valid makes IsUnchanged
  // return false, and that call stores the new angles.
  oldest->valid = false;
  return *oldest;
}

void TDiffraction::Compute(TState& cache, const DiffractionGrid& grid, TFFT& fft, TComplex* out,
                           double radius, double dx, double dy, double dz, double distance,
                           double angleX, double angleY, const BaffleParams& baffle) {
  const int n = std::clamp(grid.count, 0, 1000);
  // Reduced before the comparison, so the cache holds the reduced radius too.
  radius *= 0.8;
  TState::TStateW& entry = cache.Lookup(angleX, angleY);
  if (entry.result.empty()) entry.result.assign(1000, TComplex(1, 0));
  TComplex* result = entry.result.data();
  if (entry.IsUnchanged(grid, radius, dx, dy, dz, distance, angleX, angleY, baffle)) {
    std::copy_n(result, n, out);
    return;
  }
  entry.valid = true;
  const bool diffract = baffle.enableDiffract;
  // With both simulations off the curve is a constant, cached like the others but without an FFT.
  if (!diffract && !baffle.enableNearBoundary) {
    std::fill_n(result, n, TComplex(-0.5, 0));
    std::copy_n(result, n, out);
    return;
  }
  ++computations;
  const BaffleParams& p = baffle;
  histogram.assign(kBins, TComplex(0, 0));
  spectrum.resize(kBins);
  histogram[0] = TComplex(1e-32, 0);
  angleX = std::clamp(angleX, -kMaxAngle, kMaxAngle);
  angleY = std::clamp(angleY, -kMaxAngle, kMaxAngle);
  const double ox = p.xo + distance * std::sin(angleX);
  const double oy = p.yo + distance * std::sin(angleY);
  const double oz = distance * std::cos(angleX) * std::cos(angleY);
  // The source is kept 1 mm inside the baffle's edges, so its distance to each edge line stays
  // above zero.
  const double sx = std::max(0.001, std::min(p.xo + dx, p.W - 0.001));
  const double sy = std::max(0.001, std::min(p.yo + dy, p.H - 0.001));
  const double d0 = std::sqrt((ox - sx) * (ox - sx) + (oy - sy) * (oy - sy) + oz * oz);
  const EdgeSums sums{histogram.data(), d0 / kSound, EdgeDiffractionFactor(kApex, 0)};
  if (diffract) AddEdgeTerms(sums, p, sx, sy, ox, oy, oz);
  if (p.enableNearBoundary) AddRoomTerms(histogram.data(), p, sx, sy, distance, d0);
  fft.Transform(histogram.data(), spectrum.data(), kBins, false);
  SpectrumToGrid(spectrum.data(), DiffractionGrid{grid.f, n}, result);
  // Without diffraction the tiny radius keeps the piston's argument under 0.1 at audio
  // frequencies, so its directivity is 1.
  const double r = diffract ? radius : 1e-6;
  // The path amplitudes fall with distance; multiplying by d0 relates them to the direct sound,
  // which falls as 1 / d0.
  for (int i = 0; i < n; ++i) result[i] *= PistonDirectivityKa(grid.f[i], r) * d0;
  if (diffract && n > 0) {
    const double m0 = std::abs(result[0]);
    // A zero or non-finite lowest value leaves the result as it is.
    if (m0 > 0 && std::isfinite(m0)) {
      // Brings the lowest grid frequency to a magnitude of 0.5, the same as the constant curve
      // above; the phase is kept. With m0 = 0.25 the whole curve is doubled.
      const double scale = 0.5 / m0;
      for (int i = 0; i < n; ++i) result[i] *= scale;
    }
  }
  std::copy_n(result, n, out);
}
