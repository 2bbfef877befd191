#include "value_units.h"

#include <cmath>

#include "component_types.h"

namespace {

// The factor is written out (1e9, not 1 / 1e-9) so that a value of exactly
// one unit shows as 1, not 0.999...
struct Row {
  double threshold;
  double factor;
  const char* unit;
};

// Rows are taken top down; the first whose threshold the value reaches wins,
// the last row takes everything below.
constexpr Row kResistor[] = {
    {1e6, 1e-6, "MOhm"}, {1000, 1e-3, "kOhm"}, {0.1, 1, "Ohm"}, {0, 1e3, "mOhm"}};
constexpr Row kInductor[] = {{1e6, 1e-6, "MH"},  {1000, 1e-3, "kH"}, {10, 1, "H"},
                             {1e-4, 1e3, "mH"},  {1e-7, 1e6, "uH"},  {0, 1e9, "nH"}};
constexpr Row kCapacitor[] = {{1e6, 1e-6, "MF"}, {1000, 1e-3, "kF"}, {0.1, 1, "F"},
                              {0.01, 1e3, "mF"}, {1e-7, 1e6, "uF"},  {1e-10, 1e9, "nF"},
                              {0, 1e12, "pF"}};

template <std::size_t N>
ValueUnit Pick(const Row (&rows)[N], double value) {
  for (std::size_t i = 0; i + 1 < N; ++i)
    if (value >= rows[i].threshold) return {rows[i].factor, rows[i].unit};
  return {rows[N - 1].factor, rows[N - 1].unit};
}

}  // namespace

ValueUnit SelectUnit(int typeId, double value) {
  switch (typeId) {
    case CT_RESISTOR: return Pick(kResistor, std::fabs(value));
    case CT_INDUCTOR: return Pick(kInductor, value);
    case CT_CAPACITOR: return Pick(kCapacitor, value);
    default: return {};
  }
}
