/*
 * Plans a passive crossover ladder as a list of placed parts with their values. PlanLadder walks
 * the ladder positions from left to right, putting odd positions in series on the line and even
 * ones as shunts to ground, and gets each value from LadderElementValue. Where both sections reach
 * a position, their parts are interleaved there. Nothing is inserted into a design here; the
 * caller receives only the plan.
 */
#include "passive_ladder.h"

#include <algorithm>
#include <array>

#include "core/components/component_types.h"
#include "core/support/angles.h"

namespace {

// g1..gn of the Butterworth ladder by order.
constexpr std::array<std::array<double, 4>, 5> kG = {{{0, 0, 0, 0},
                                                      {1.0, 0, 0, 0},
                                                      {1.414, 0.707, 0, 0},
                                                      {1.5, 1.333, 0.5, 0},
                                                      {1.531, 1.577, 1.082, 0.383}}};

std::string Name(char letter, int k) { return std::string(1, letter) + std::to_string(k); }

}  // namespace

// Needs n in 1..4 and k in 1..n, since the table is indexed unchecked, and Z and fc above zero.
// For order 2, 8 ohm and 5000 Hz the low-pass gives L1 = 1.414·8/31416, about 0.36 mH, and C2 =
// 0.707/(31416·8), about 2.8 µF. The high-pass swaps coil and capacitor and uses the reciprocal of
// g.
double LadderElementValue(bool highPass, int n, int k, double Z, double fc) {
  const double g = kG[static_cast<std::size_t>(n)][static_cast<std::size_t>(k - 1)];
  const double w = kTwoPiRounded * fc;
  const bool series = k % 2 == 1;
  if (!highPass) return series ? g * Z / w : g / (w * Z);
  return series ? 1 / (w * g * Z) : Z / (w * g);
}

const char* LadderGroupName(const LadderSpec& spec) {
  if (spec.nHP > 0 && spec.nLP > 0) return "Passive bandpass filter";
  return spec.nHP > 0 ? "Passive highpass filter" : "Passive lowpass filter";
}

// Orders outside 0..4 are clamped to stay within the table. x is the centre of the next series
// part; it starts at X + 7 so that the first left pin lands on X.
std::vector<LadderPart> PlanLadder(const LadderSpec& spec, int X, int Y) {
  const int nHP = std::clamp(spec.nHP, 0, 4), nLP = std::clamp(spec.nLP, 0, 4);
  std::vector<LadderPart> parts;
  int x = X + 7;
  for (int i = 0; i < std::max(nHP, nLP); ++i) {
    const int k = i + 1;
    if (i % 2 == 0) {
      // Series parts on the line; the last one's right pin reaches on.
      if (i < nLP) {
        // True when no series part of either section follows this coil.
        const bool longRight = i >= nHP && i + 2 >= nLP;
        parts.push_back({CT_INDUCTOR, Name('L', k), LadderElementValue(false, nLP, k, spec.Z, spec.fcLP),
                         {x, Y}, 0, {-7, 0}, {longRight ? 13 : 7, 0}});
        x += 14;
      }
      if (i < nHP) {
        const bool longRight = i + 2 >= nLP;
        parts.push_back({CT_CAPACITOR, Name('C', k), LadderElementValue(true, nHP, k, spec.Z, spec.fcHP),
                         {x, Y}, 0, {-7, 0}, {longRight ? 13 : 7, 0}});
        x += 14;
      }
      continue;
    }
    // Shunt parts turned upright: pins at Y and Y + 14. Label shifts are
    // in the part's own (unturned) axes: along the axis is down.
    const int right = i == 3 ? -6 : 0;
    // With both shunts present they stand 2 units to either side of the node at x − 7, otherwise
    // the single one stands on it.
    const bool both = i < nLP && i < nHP;
    if (i < nLP) {
      parts.push_back({CT_CAPACITOR, Name('C', k), LadderElementValue(false, nLP, k, spec.Z, spec.fcLP),
                       {i < nHP ? x - 9 : x - 7, Y + 8}, 1, {-8, 0}, {6, 0}, true,
                       {12, right}, {18, right}});
    }
    if (i < nHP) {
      parts.push_back({CT_INDUCTOR, Name('L', k), LadderElementValue(true, nHP, k, spec.Z, spec.fcHP),
                       {i < nLP ? x - 5 : x - 7, Y + 8}, 1, {-8, 0}, {6, 0}, true,
                       {0, right}, {3, right}});
    }
    // The ground's only pin comes out at Y + 14, level with the lower pins of the shunts.
    parts.push_back({CT_GND, "", 0, {x - 7, Y + 18}, 1, {-4, 0}, {}, false});
    // Joins the lower pins at x − 9 and x − 5, with the ground pin midway.
    if (both) parts.push_back({CT_WIRE, "", 0, {x - 7, Y + 14}, 0, {-2, 0}, {2, 0}});
  }
  return parts;
}
