// The bold "Combined" impedance of a new design is the load the amplifier
// sees. One generator driving one T/S driver: the total is the driver's own
// input impedance, Re + jωLe + Bl²/Zm with Zm = Rms + jωMmd + 1/(jωCms)
// (textbook, written from the unit's values; acoustic pins on ground, no air
// load), not that impedance in parallel with itself.
#include <cmath>
#include <complex>
#include <sstream>
#include <string>

#include "../acoustic_fixture.h"
#include "core/components/active_generator.h"
#include "core/document/key_value.h"
#include "core/support/angles.h"

namespace {

using S = TTSSpeaker;

struct Unit {
  const char* name;
  double re, bl, mmd, rms, cms;
};

// The driver's input impedance at s, with the 1e-12 the program adds to
// every working value (see the motor reference).
TComplex TextbookZin(const Unit& u, TComplex s) {
  const TComplex zm = (u.rms + 1e-12) + s * (u.mmd + 1e-12) + 1.0 / (s * (u.cms + 2e-12));
  const TComplex bl = u.bl + 1e-12;
  return (u.re + 1e-12) + 1e-12 * s + bl * bl / zm;
}

TEST(TotalImpedance, OneGeneratorOneDriverShowsTheDriversImpedance) {
  const Unit units[] = {
      // Nearly no motor: an 8 ohm resistor.
      {"resistor-like 8 ohm", 8, 1e-3, 0.02, 1.5, 0.001},
      {"woofer", 6, 7, 0.02, 1.5, 0.001},
  };
  for (const Unit& u : units) {
    SCOPED_TRACE(u.name);
    AcousticDesign a(10, 20000, 201, true);
    a.Generator();
    TTSDriverComponent* d = a.Driver({1, 0, 0, 0, 0, 0});
    SetUnit(d->unit(), {{S::kRe, u.re}, {S::kLe, 0}, {S::kBl, u.bl}, {S::kMmd, u.mmd}, {S::kRms, u.rms},
                        {S::kCms, u.cms}, {S::kSd, 0.02}});
    // As made: the generator's load counts, the driver's coil not again.
    TComponentBase* gen = a.design.components.list(CL_GENERATORS).front();
    EXPECT_TRUE(gen->combineZ);
    EXPECT_FALSE(d->combineZ);
    a.Simulate();
    ASSERT_FALSE(a.design.singular);
    for (int i = 0; i < a.points(); ++i) {
      const TComplex want = TextbookZin(u, TComplex(0, 2 * kPiExact * a.f(i)));
      ASSERT_LT(std::abs(a.design.zMag[i] - std::abs(want)) / std::abs(want), 1e-7) << a.f(i);
      ASSERT_NEAR(a.design.zMag[i], gen->zMag[i], 1e-7 * gen->zMag[i]) << a.f(i);
      if (u.bl < 1) {
        ASSERT_NEAR(a.design.zMag[i], 8, 1e-5) << a.f(i);
      }
    }
  }
}

// A file keeps the flags it stores, the old doubled total included; a
// section without the key gets the flag of a new part: the generator's
// load counts, a T/S driver's coil not again.
TEST(TotalImpedance, StoredFlagsAreKeptAndMissingOnesAreTheNewPartsOwn) {
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  for (const auto& [type, asMade] : {std::pair{CT_TSDRIVER, false}, std::pair{CT_GENERATOR, true}}) {
    for (const bool stored : {true, false}) {
      for (const bool written : {true, false}) {
        SCOPED_TRACE(std::to_string(type) + (stored ? " combineZ=1" : " combineZ=0") + (written ? "" : " left out"));
        std::unique_ptr<TComponentBase> source(CreateComponent(type, &design));
        EXPECT_EQ(source->combineZ, asMade);
        source->combineZ = stored;
        std::ostringstream out;
        source->Save(out);
        std::string text = out.str();
        if (!written) {
          const std::size_t at = text.find("combineZ=");
          ASSERT_NE(at, std::string::npos);
          const std::size_t lineStart = text.rfind('\n', at) + 1;
          text.erase(lineStart, text.find('\n', at) + 1 - lineStart);
        }
        std::istringstream in(text);
        std::string header;
        ReadLine(in, header);  // " Component <type>", read by the document
        std::unique_ptr<TComponentBase> read(CreateComponent(type, &design));
        read->Load(in);
        EXPECT_EQ(read->combineZ, written ? stored : asMade);
      }
    }
  }
}

}  // namespace
