#include "empty_page_text.h"

#include <algorithm>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/radiator_items.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/settings/gen_settings.h"
#include "graph_assignment.h"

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

}  // namespace

std::string EmptyPageText(int page, const TGenFilter& design) {
  constexpr const char* kNoSound = "No driver or radiation element in the design: no sound to show.";
  switch (page) {
    case GP_SPL:
    case GP_PHASE:
      if (!Holds(design, CL_RADIATORS)) return kNoSound;
      return page == GP_PHASE ? "No phase curve chosen (Settings: Phase/group delay)."
                              : "No SPL curve chosen (Settings: SPL/Xfer).";
    case GP_GROUPDELAY:
      if (!Holds(design, CL_RADIATORS)) return kNoSound;
      return "No group delay curve chosen (Settings: Phase/group delay).";
    case GP_OFFAXIS_OVERLAY:
      if (!Holds(design, CL_RADIATORS)) return kNoSound;
      return "No listening position or weighted sum chosen (Settings: Off axis).";
    case GP_IMPEDANCE:
      if (!Holds(design, CL_GENERATORS)) return "No generator in the design: no impedance to show.";
      return "No impedance curve chosen (Settings: Impedance).";
    case GP_XFER:
      if (!design.tfShow)
        return "No transfer function chosen: tick \"Node difference\" and set its nodes (Settings: SPL/Xfer).";
      return "Nothing in the design gives a curve for this page.";
    case GP_VOLTAGE:
      return "No voltage probe chosen: set its two nodes (Settings: Voltage/Current).";
    case GP_CURRENT:
      if (!Holds(design, CL_GEN_OP_GAIN)) return "No generator, op-amp or gain block in the design: no current to show.";
      return "No current curve chosen (Settings: Voltage/Current).";
    default:
      return "Nothing in the design gives a curve for this page.";
  }
}

std::string SilentPageText(int page, const TGenFilter& design) {
  const bool soundPage = page == GP_SPL || page == GP_PHASE || page == GP_GROUPDELAY;
  if (!soundPage || !Holds(design, CL_RADIATORS) || !SoundIsSilent(design)) return {};
  return "No sound: no generator drives a driver or radiation element (every level is at -240 dB).";
}

std::string FlatRunText(const TGenFilter& design) {
  const bool driven = Holds(design, CL_GENERATORS);
  const bool radiates = Holds(design, CL_RADIATORS);
  if (!driven && !radiates) return "No generator, driver or radiation element in the design: the curves stay flat.";
  if (!radiates) return "No driver or radiation element in the design: the SPL curves stay flat.";
  if (!driven) return "No generator in the design: the SPL curves stay flat.";
  return {};
}
