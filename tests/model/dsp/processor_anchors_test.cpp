// Levels of the devices' crossover and EQ sections at chosen frequencies,
// to 0.0002 dB: fixed points a reader can check a curve against.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dsp/dcx2496.h"
#include "dsp/drive_rack.h"
#include "dsp/processor_filters.h"
#include "dsp/xta.h"
#include "core/support/angles.h"

namespace {

double Db(TComplex h) { return 20 * std::log10(std::abs(h)); }
TComplex At(double f) { return {0, 2 * kPiExact * f}; }

// One expected level: the filter to build and the frequency to read it at. The type is held by
// reference and the correction table as a span, so the tables behind them must outlive the anchor.
struct XoAnchor {
  const char* what;
  const XoType& type;
  std::span<const BesselCorrection> bessel;
  double fs;
  bool lowPass;
  double fc, f, db;
};

// MultiplyCrossover multiplies the filter into h, so h starts at 1 and ends as the filter's own
// response. The filter takes a sample time, hence 1 / fs.
double XoDb(const XoAnchor& a) {
  const CrossoverFilter filter{&a.type, a.bessel, a.lowPass, a.fc, 1 / a.fs};
  const TComplex s = At(a.f);
  TComplex h = 1;
  MultiplyCrossover(filter, &s, 1, 1, &h);
  return Db(h);
}

TEST(ProcessorAnchors, Crossovers) {
  const auto dr = std::span<const BesselCorrection>(kDriveRackBesselPoly);
  const auto dcx = Dcx2496Traits::XoTypes();
  const auto xta = XtaTraits::XoTypes();
  // The levels are those of the sampled filters. An analogue fourth-order Butterworth is 10 *
  // log10(1 + 2^8) = 24.10 dB down an octave above its corner. At 48 kHz the ratio tan(pi * 2000 /
  // 48000) / tan(pi * 1000 / 48000) is 2.0086 instead of 2, which gives the 24.25 dB listed.
  const XoAnchor anchors[] = {
      {"DriveRack BW 24 LP", DriveRackXoType(8), dr, 48000, true, 1000, 1000, -3.0106},
      {"DriveRack BW 24 LP", DriveRackXoType(8), dr, 48000, true, 1000, 2000, -24.2497},
      {"DriveRack L-R 24 HP", DriveRackXoType(10), dr, 48000, false, 1000, 1000, -6.0232},
      {"DriveRack L-R 24 HP", DriveRackXoType(10), dr, 48000, false, 1000, 500, -24.6452},
      {"DriveRack L-R 36 LP", DriveRackXoType(11), dr, 48000, true, 1000, 1000, -5.9494},
      {"DriveRack BS 12 LP", DriveRackXoType(2), dr, 48000, true, 1000, 1000, -2.9682},
      {"DriveRack BS 12 LP", DriveRackXoType(2), dr, 48000, true, 2000, 2000, -2.9389},
      {"DriveRack BS 18 HP", DriveRackXoType(3), dr, 48000, false, 1000, 1000, -3.1195},
      {"DCX2496 But 48 LP", dcx[9], Dcx2496Traits::Bessel(), 96000, true, 1000, 1000, -3.0116},
      {"DCX2496 But 48 LP", dcx[9], Dcx2496Traits::Bessel(), 96000, true, 1000, 2000, -48.2402},
      {"XTA 18dB Butterworth HP", xta[4], XtaTraits::Bessel(), 48000, false, 1000, 500, -18.1566},
  };
  for (const XoAnchor& a : anchors) EXPECT_NEAR(XoDb(a), a.db, 2e-4) << a.what << " at " << a.f << " Hz";
}

// Builds one band at 1 kHz under a device's own rate, alpha rule and shelf corner rule, so equal
// settings can be compared between devices.
template <class Traits>
EqBand DeviceBand(int eqType, double gainDb, double q) {
  EqBand b;
  b.eqType = eqType;
  b.freq = 1000;
  b.gainDb = gainDb;
  b.q = q;
  b.slope = 1.0;  // 12dB/oct
  b.sampleTime = 1.0 / Traits::kFs;
  b.alpha = Traits::kEqAlpha;
  b.shelfCornerScaled = Traits::kShelfCornerScaled;
  return b;
}

double BandDb(const EqBand& band, double f) {
  const TComplex s = At(f);
  TComplex h = 1;
  MultiplyEqBand(band, &s, 1, 1, &h);
  return Db(h);
}

TEST(ProcessorAnchors, EqBands) {
  const EqBand dcxBell = DeviceBand<Dcx2496Traits>(1, 6, 1);
  EXPECT_NEAR(BandDb(dcxBell, 1000), 6.0, 2e-4);
  EXPECT_NEAR(BandDb(dcxBell, 2000), 2.8251, 2e-4);
  // The same bell an octave above its centre: the XTA has 1.8660 dB left where the DCX2496 has
  // 2.8251, so its band is narrower.
  EXPECT_NEAR(BandDb(DeviceBand<XtaTraits>(1, 6, 1), 2000), 1.8660, 2e-4);
  // A shelf has half its decibels at its corner. On the DCX2496 that point lies at sqrt(2) times
  // the set frequency for the low shelf and at 1 / sqrt(2) of it for the high one; on the XTA it
  // is the set frequency itself.
  EXPECT_NEAR(BandDb(DeviceBand<Dcx2496Traits>(0, 6, 1), 1000 * std::numbers::sqrt2), 3.0, 2e-4);
  EXPECT_NEAR(BandDb(DeviceBand<Dcx2496Traits>(2, 6, 1), 1000 / std::numbers::sqrt2), 3.0, 2e-4);
  EXPECT_NEAR(BandDb(DeviceBand<XtaTraits>(0, 6, 1), 1000), 3.0, 2e-4);
  // DriveRack low shelf at 100 Hz, +12 dB, the five slopes, seen at 1 kHz.
  const double expected[] = {0.4451, 0.2575, 0.1582, 0.0549, 0.0016};
  // The steeper the slope, the less of the 12 dB remains a decade above the corner, so the figures
  // fall with the index. The alpha and corner rules are left at the defaults of EqBand.
  for (int slope = 0; slope < 5; ++slope) {
    EqBand b;
    b.eqType = 0;
    b.freq = 100;
    b.gainDb = 12;
    b.slope = DriveRackShelfSlope(slope);
    b.sampleTime = 1.0 / 48000;
    EXPECT_NEAR(BandDb(b, 1000), expected[slope], 2e-4) << "slope " << slope;
  }
}

}  // namespace
