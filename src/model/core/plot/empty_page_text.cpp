#include "empty_page_text.h"

#include <algorithm>
#include <cmath>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/kind_roles.h"
#include "core/components/radiator_items.h"
#include "core/document/gen_filter.h"
#include "core/document/number_text.h"
#include "core/document/program_values.h"
#include "core/settings/gen_settings.h"
#include "core/settings/polar_settings.h"
#include "graph_assignment.h"
#include "plot_xy_base.h"

namespace {

bool Holds(const TGenFilter& design, int list) { return !design.components.list(list).empty(); }

// 20 log10(0 + 1e-12): what a level of no pressure at all reads.
constexpr double kSilenceDb = -240;

bool AtFloor(const double* db, int points) {
  return std::all_of(db, db + points, [](double v) { return v <= kSilenceDb + 0.01; });
}

bool SoundIsSilent(const TGenFilter& design) {
  if (!design.settings) return false;
  const int points = std::min<int>(GetFreqPointCount(), static_cast<int>(design.settings->f.size()));
  if (points <= 0 || !AtFloor(design.splMag.data(), points)) return false;
  for (const TComponentBase* owner : RadiatorFlagOwners(design.components)) {
    if (owner->hMag && !AtFloor(owner->hMag, points)) return false;
  }
  return true;
}

// True when a part of the design sounds only through radiation elements
// (the Thiele/Small driver).
bool HoldsPartSoundingThroughElements(const TGenFilter& design) {
  const auto& all = design.components.list(CL_ALL);
  return std::any_of(all.begin(), all.end(),
                     [](const TComponentBase* c) { return c->roles().soundThroughElement; });
}

// Nothing radiates: say what is missing, the source of the radiation
// elements placed, or a radiation element for the Thiele/Small drivers.
std::string NoSoundText(const TGenFilter& design) {
  const auto& all = design.components.list(CL_ALL);
  const bool sourceless = std::any_of(all.begin(), all.end(), [](TComponentBase* c) {
    return c->roles().sound == KindSound::ForEntry && c->RadiatorEntry() == nullptr;
  });
  if (sourceless)
    return "The radiation elements have no source: choose the driver each one radiates in its dialog "
           "(Source). No sound to show.";
  if (HoldsPartSoundingThroughElements(design))
    return "No radiation element in the design: a Thiele/Small driver sounds through one whose Source is "
           "the driver. No sound to show.";
  return "No driver or radiation element in the design: no sound to show.";
}

// Where the visible curves of a group lie against its range over the grid
// indices whose abscissa is inside [xMin, xMax].
struct Placement {
  bool inside = false;  // some point is drawn inside the range
  bool above = false;
  bool below = false;
  double lowest = 0;   // of the finite values
  double highest = 0;
  bool anyFinite = false;
};

Placement PlaceCurves(const TCurves& group, const TPlotXYBase& plot) {
  Placement p;
  for (const TCurve* c : group.curves) {
    if (!c || !c->visible) continue;
    const double* values = c->Values();
    if (!values) continue;
    const int count = std::min(c->GetCount(), c->lastIndex + 1);
    const int step = std::max(1, c->GetStep());
    for (int i = std::max(0, c->firstIndex); i < count; i += step) {
      if (plot.x && (plot.x[i] < plot.xMin || plot.x[i] > plot.xMax)) continue;
      const double v = values[i];
      if (!std::isfinite(v)) {
        p.above = true;
        continue;
      }
      p.lowest = p.anyFinite ? std::min(p.lowest, v) : v;
      p.highest = p.anyFinite ? std::max(p.highest, v) : v;
      p.anyFinite = true;
      if (v > group.yMax) {
        p.above = true;
      } else if (v < group.yMin) {
        p.below = true;
      } else {
        p.inside = true;
      }
    }
  }
  return p;
}

std::string Ohm(double v) { return FmtGeneral(v, 3).str() + " ohm"; }

// What shows the drivers' impedance when a curve that is not a driver's
// lies off the range.
std::string ImpedanceHint(const TGenFilter& design, const char* otherwise) {
  for (const TComponentBase* c : design.components.list(CL_IMPEDANCE)) {
    if (c->roles().holdsDriverUnits && !c->showz)
      return " Tick the drivers under Show (Settings: Impedance) to see their impedance.";
  }
  return otherwise;
}

}  // namespace

std::string EmptyPageText(int page, const TGenFilter& design) {
  switch (page) {
    case GP_SPL:
    case GP_PHASE:
      if (!Holds(design, CL_RADIATORS)) return NoSoundText(design);
      return page == GP_PHASE ? "No phase curve chosen (Settings: Phase/group delay)."
                              : "No SPL curve chosen (Settings: SPL/Xfer).";
    case GP_GROUPDELAY:
      if (!Holds(design, CL_RADIATORS)) return NoSoundText(design);
      return "No group delay curve chosen (Settings: Phase/group delay).";
    case GP_OFFAXIS_OVERLAY:
      if (!Holds(design, CL_RADIATORS)) return NoSoundText(design);
      return "No listening position or weighted sum chosen (Settings: Off axis).";
    case GP_IMPEDANCE:
      if (!Holds(design, CL_GENERATORS)) return "No generator in the design: no impedance to show.";
      return "No impedance curve chosen (Settings: Impedance).";
    case GP_XFER:
      if (!design.tfShow)
        return "No transfer function chosen: tick \"Node difference\" and set its nodes (Settings: SPL/Xfer).";
      return "Nothing in the design gives a curve for this page.";
    case GP_POLAR: {
      if (!Holds(design, CL_RADIATORS)) return NoSoundText(design);
      std::string off = gensettings::PolarPlotOffText(design.Settings().polarSettings);
      return off.empty() ? "Nothing in the design gives a curve for this page." : off;
    }
    case GP_VOLTAGE:
      return "No voltage probe chosen: set its two nodes (Settings: Voltage/Current).";
    case GP_CURRENT:
      if (!Holds(design, CL_GEN_OP_GAIN)) return "No generator, op-amp or gain block in the design: no current to show.";
      return "No current curve chosen (Settings: Voltage/Current).";
    default:
      return "Nothing in the design gives a curve for this page.";
  }
}

bool PolarMapHasSound(const TGenFilter& design) { return Holds(design, CL_RADIATORS); }

std::string PolarMapEmptyText(const TGenFilter& design) {
  if (!PolarMapHasSound(design)) return NoSoundText(design);
  return "No map computed yet: press Compute to draw the levels over angle and frequency (every angle is "
         "simulated, which takes a while).";
}

std::string SilentPageText(int page, const TGenFilter& design) {
  // The time view is transformed from the total pressure whatever the design
  // holds: without a radiator that is the empty sum, whose impulse the view
  // would draw at full height.
  if (page == GP_TIME && !Holds(design, CL_RADIATORS)) return NoSoundText(design);
  const bool soundPage = page == GP_SPL || page == GP_PHASE || page == GP_GROUPDELAY || page == GP_TIME;
  if (!soundPage || !Holds(design, CL_RADIATORS) || !SoundIsSilent(design)) return {};
  return "No sound: no generator drives a driver or radiation element (every level is at -240 dB).";
}

std::string NotSimulatedText(const TGenFilter& design) {
  if (design.HasComputedTotals()) return {};
  return "Not simulated yet: switch the schematic to Simulate to compute the curves.";
}

std::string FlatRunText(const TGenFilter& design) {
  const bool driven = Holds(design, CL_GENERATORS);
  const bool radiates = Holds(design, CL_RADIATORS);
  if (!driven && !radiates) return "No generator, driver or radiation element in the design: the curves stay flat.";
  if (!radiates) return "No driver or radiation element in the design: the SPL curves stay flat.";
  if (!driven) return "No generator in the design: the SPL curves stay flat.";
  return {};
}

std::string OffScalePageText(int page, const TGenFilter& design, const TPlotXYBase& plot) {
  const TCurves* left = plot.groups[0];
  // The phase of a load off the range tells nothing of it: the line
  // stands also where the phase is shown.
  if (page != GP_IMPEDANCE || !left || !left->HasVisible()) return {};
  const Placement p = PlaceCurves(*left, plot);
  if (p.inside || (!p.above && !p.below)) return {};
  if (!p.anyFinite)
    return "The impedance curves hold no finite value: the generators drive no load." +
           ImpedanceHint(design, "");
  if (p.above && !p.below)
    return "The impedance curves lie above the range shown (up to " + Ohm(left->yMax) + "; the lowest is " +
           Ohm(p.lowest) + "): the generators drive no load, or only high-impedance inputs." +
           ImpedanceHint(design, " Raise Max (Settings: Impedance) to see them.");
  if (p.below && !p.above)
    return "The impedance curves lie below the range shown (from " + Ohm(left->yMin) + "; the highest is " +
           Ohm(p.highest) + "). Lower Min (Settings: Impedance) to see them.";
  // Points above and below: a curve's line may cross the range.
  return {};
}
