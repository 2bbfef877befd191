#include <cmath>
#include <iostream>

#include "core/support/helpers.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "dump_registry.h"
#include "core/support/angles.h"

namespace {

// piston <radius m> <frequency Hz> <points>: x = k a sin(angle) and the
// piston directivity at angles spread so that x covers [0.1, 10).
int DumpPiston(const std::vector<std::string>& args) {
  if (args.size() != 3) return 2;
  const double radius = ParseDouble(args[0]);
  const double f = ParseDouble(args[1]);
  const int points = ParseInt(args[2]);
  const double k = kTwoPiRounded * f / 344;
  std::cout << "x,directivity\n";
  for (int i = 0; i < points; ++i) {
    const double x = 0.1 + (10.0 - 0.1) * i / points;
    const double angle = std::asin(x / (k * radius));
    std::cout << FmtE9(k * radius * std::sin(angle)) << ','
              << FmtE9(PistonDirectivity(f, radius, angle, 0.2)) << '\n';
  }
  return 0;
}

const DumpRegistration registration("piston", DumpPiston);

}  // namespace
