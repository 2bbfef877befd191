/*
 * Turns a piston area into its radius and bundles a component's own response arrays as plain
 * pointers.
 */
#include "radiation_source.h"

#include <cmath>

#include "core/components/component_base.h"
#include "loudspeaker/common/acoustics.h"

double PistonRadiusOfArea(double area) { return std::sqrt(std::max(0.0, area) / kPiRounded); }

PositionArrays OwnPositionArrays(TComponentBase& c) {
  return {c.positionResponse, c.hMag, c.hPhase, c.hGDelay};
}
