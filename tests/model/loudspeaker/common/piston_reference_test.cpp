// The radiation loads of the driver, the port and the passive radiator
// against the exact baffled piston that scipy tabulates (ka, R1, X1 with
// R1 = 1 - J1(2ka)/ka, X1 = H1(2ka)/ka), normalised to rho c/S. The table is
// written by tests/xcheck/ref_ts_piston_table.py in the ctest setup step of
// ref_ts_radiation_piston, which names it in QUENOR_PISTON_TABLE; without it
// the test is skipped.
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../acoustic_fixture.h"
#include "loudspeaker/common/acoustics.h"
#include "core/support/angles.h"

namespace {

using S = TTSSpeaker;

struct PistonRow {
  double ka, r1, x1;
};

std::vector<PistonRow> ReadTable(const std::string& path) {
  std::vector<PistonRow> rows;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    fields.imbue(std::locale::classic());
    PistonRow row{};
    char comma = 0;
    if (fields >> row.ka >> comma >> row.r1 >> comma >> row.x1) rows.push_back(row);
  }
  return rows;
}

// One radiation source: its radius and its load at index 0 after a
// Compute on the frequency given.
struct Source {
  const char* name;
  double radius;
  std::function<TComplex(AcousticDesign&, const TComplex* s)> load;
};

TEST(PistonReference, RadiationLoadsAgainstTheBaffledPiston) {
  const char* path = std::getenv("QUENOR_PISTON_TABLE");
  if (!path) GTEST_SKIP() << "QUENOR_PISTON_TABLE not set (ctest -R ref_ts_radiation_piston)";
  const std::vector<PistonRow> table = ReadTable(path);
  ASSERT_EQ(table.size(), 3u) << path;

  const double sd = 0.02;
  const Source sources[] = {
      {"driver", std::sqrt(sd / kPiExact),
       [sd](AcousticDesign& a, const TComplex* s) {
         auto* d = a.Driver({1, 0, 0, 2, 0, 0});
         d->unit().P(S::kSd).val = sd;
         d->Compute(s);
         return d->Zrad[0];
       }},
      {"port", 0.035,
       [](AcousticDesign& a, const TComplex* s) {
         auto* p = a.Element<TPortComponent>(CT_PORT, {1, 2});
         p->current().radius.val = 0.035;
         p->lastEdited = 1;
         p->Compute(s);
         return p->ZradPort[0];
       }},
      {"passive radiator", std::sqrt(0.0314 / kPiExact),
       [](AcousticDesign& a, const TComplex* s) {
         auto* r = a.Element<TABRComponent>(CT_ABR, {1, 2});
         r->current().Sd.val = 0.0314;
         r->Compute(s);
         return r->ZradABR[0];
       }},
  };
  for (const Source& source : sources) {
    for (const PistonRow& row : table) {
      AcousticDesign a(10, 1000, 2, true);
      std::array<TComplex, 1000> s{};
      const double f = row.ka * acoustics::kSoundSpeed / (2 * kPiExact * source.radius);
      s.fill(TComplex(0, 2 * kPiExact * f));
      const TComplex z = source.load(a, s.data()) * (kPiExact * source.radius * source.radius) /
                         (1.18 * acoustics::kSoundSpeed);
      EXPECT_NEAR(z.real() / row.r1, 0.499, 0.001) << source.name << " ka " << row.ka;
      EXPECT_NEAR(z.imag() / row.x1, 0.725, 0.002) << source.name << " ka " << row.ka;
    }
  }
}

}  // namespace
