#include <iostream>

#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "dump_registry.h"
#include "loudspeaker/radiation/diffraction.h"
#include "core/support/angles.h"

namespace {

// pistonka <points>: the diffraction engine's piston weighting at x spread
// over [0.1, 10), with f chosen so that 2πf·r/344 = x for r = 0.1 m.
int DumpPistonKa(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  const int points = ParseInt(args[0]);
  const double r = 0.1;
  std::cout << "x,directivity\n";
  for (int i = 0; i < points; ++i) {
    const double x = 0.1 + (10.0 - 0.1) * i / points;
    const double f = x * 344 / (kTwoPiRounded * r);
    std::cout << FmtE9(kTwoPiRounded * f * r / 344) << ',' << FmtE9(PistonDirectivityKa(f, r)) << '\n';
  }
  return 0;
}

const DumpRegistration registration("pistonka", DumpPistonKa);

}  // namespace
