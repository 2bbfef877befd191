#include "empty_page_text.h"

#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "graph_assignment.h"

namespace {

bool Holds(const TGenFilter& design, int list) { return !design.components.list(list).empty(); }

}  // namespace

std::string EmptyPageText(int page, const TGenFilter& design) {
  switch (page) {
    case GP_SPL:
    case GP_PHASE:
      if (!Holds(design, CL_RADIATORS)) return "No driver or radiation element in the design: no sound to show.";
      return page == GP_PHASE ? "No phase curve chosen (Settings: Phase/group delay)."
                              : "No SPL curve chosen (Settings: SPL/Xfer).";
    case GP_VOLTAGE:
      return "No voltage probe chosen: set its two nodes (Settings: Voltage/Current).";
    case GP_CURRENT:
      if (!Holds(design, CL_GEN_OP_GAIN)) return "No generator, op-amp or gain block in the design: no current to show.";
      return "No current curve chosen (Settings: Voltage/Current).";
    default:
      return "Nothing in the design gives a curve for this page.";
  }
}
