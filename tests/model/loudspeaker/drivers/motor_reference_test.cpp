// A driver whose acoustic pins all sit on ground sees no air load: its
// input impedance is the voice coil's resistance plus the motional
// impedance Bl²/Zm, Zm = Rms + jωMmd + 1/(jωCms), written here from the
// unit's values alone (with the 1e-12 the program adds to each working
// value, which moves the sharp resonance by a few 1e-9).
#include <cmath>
#include <complex>

#include "../acoustic_fixture.h"
#include "core/support/angles.h"

namespace {

using S = TTSSpeaker;

TEST(MotorReference, GroundedAcousticPinsLeaveReAndTheMotionalImpedance) {
  const double re = 6, bl = 7, mmd = 0.02, rms = 1.5, cms = 0.001;
  const double fs = 1 / (2 * kPiExact * std::sqrt(mmd * cms));
  // A log grid with fs at its middle point.
  AcousticDesign a(fs / 10, fs * 10, 201, true);
  a.Generator();
  TTSDriverComponent* d = a.Driver({1, 0, 0, 0, 0, 0});
  SetUnit(d->unit(), {{S::kRe, re}, {S::kLe, 0}, {S::kBl, bl}, {S::kMmd, mmd}, {S::kRms, rms},
                      {S::kCms, cms}, {S::kSd, 0.02}});
  a.Simulate();
  ASSERT_FALSE(a.design.singular);

  int peak = 0;
  for (int i = 0; i < a.points(); ++i) {
    const TComplex s(0, 2 * kPiExact * a.f(i));
    const TComplex zm = (rms + 1e-12) + s * (mmd + 1e-12) + 1.0 / (s * (cms + 2e-12));
    const TComplex want = (re + 1e-12) + 1e-12 * s + (bl + 1e-12) * (bl + 1e-12) / zm;
    EXPECT_LT(std::abs(d->workArray[i] - want) / std::abs(want), 1e-9) << a.f(i);
    if (d->zMag[i] > d->zMag[peak]) peak = i;
  }
  EXPECT_EQ(peak, 100);
  EXPECT_NEAR(a.f(peak), fs, 1e-9 * fs);
  EXPECT_NEAR(d->zMag[peak], re + bl * bl / rms, 1e-6 * (re + bl * bl / rms));
}

}  // namespace
