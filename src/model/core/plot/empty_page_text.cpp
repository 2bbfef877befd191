#include "empty_page_text.h"

#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "graph_assignment.h"

namespace {

bool Holds(const TGenFilter& design, int list) { return !design.components.list(list).empty(); }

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
