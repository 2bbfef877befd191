/*
 * Writes what is wrong with a design to the caller's stream, one warning line per finding, each
 * led by the caller's label. The network report reads references, dropped circuits and node
 * faults, so it needs a built network; the solve report needs the status of a finished simulation.
 * Both only read the design.
 */
#include "simdump_report.h"

#include <ostream>

#include "core/components/component_base.h"
#include "core/circuit/connection_faults.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/circuit/netlist.h"
#include "core/components/opaque_component.h"
#include "core/circuit/simulation_status.h"
#include "core/document/number_text.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "simdump_csv.h"

namespace {

// An empty nickname falls back on type and number, so the warning still points at one component.
std::string ComponentName(const TComponentBase& c) {
  if (!c.nickName.empty()) return c.nickName;
  return "component of type " + FmtInt(c.typeId).str() + " number " + FmtInt(c.num).str();
}

// An empty fault text is replaced, so the line never ends right after the pin number.
const char* FaultText(TConnectionFaultKind kind) {
  const char* text = ConnectionFaultText(kind);
  return *text ? text : "not connected";
}

}  // namespace

std::string DesignLabel(int position, const TGenFilter& design) {
  return "design " + FmtInt(position).str() + " \"" + design.nickName + "\"";
}

void ReportNetworkWarnings(const TGenFilter& design, const std::string& label, std::ostream& err) {
  for (const TComponentBase* c : design.components.list(CL_ALL)) {
    if (!dynamic_cast<const OpaqueComponent*>(c)) continue;
    err << "warning: " << label << ": section of component type " << FmtInt(c->typeId)
        << " number " << FmtInt(c->num)
        << " is kept unread; it takes no part in the netlist, and the node numbers will change "
           "once the program reads it\n";
  }
  for (const TComponentBase* c : design.components.list(CL_ALL)) {
    const auto* r = dynamic_cast<const TRadiationComponent*>(c);
    // Only an element that has a reference but no source is reported; one without any reference is
    // passed over.
    if (!r || !r->refComponent || r->source) continue;
    err << "warning: " << label << ": " << ComponentName(*r) << " radiates nothing: its reference "
        << "(component type " << FmtInt(r->refComponent->typeId) << " number "
        << FmtInt(r->refComponent->num) << ") is not simulated\n";
  }
  if (design.simStatus.droppedSubCircuits > 0) {
    err << "warning: " << label << ": " << FmtInt(design.simStatus.droppedSubCircuits)
        << " generator circuit(s) beyond the 10th are not solved\n";
  }
  // Only the connection faults need the nodes, so the warnings above are given even without them.
  if (!design.nodes) return;
  for (const TConnectionFault& fault : design.nodes->Faults()) {
    if (!fault.component) continue;
    err << "warning: " << label << ": " << ComponentName(*fault.component) << " pin "
        << FmtInt(fault.pin) << ": " << FaultText(fault.kind) << '\n';
  }
}

void ReportSolveWarnings(const TGenFilter& design, const SimulationStatus& status,
                         const std::string& label, std::ostream& err) {
  if (!status.singular) return;
  const auto& f = design.Settings().f;
  const int i = status.firstSingularIndex;
  // An index outside the grid, such as -1, is not used to read f; the line then says 0 Hz.
  const double hz = i >= 0 && i < static_cast<int>(f.size()) ? f[i] : 0.0;
  err << "warning: " << label << ": singular at " << ShortestNumber(hz) << " Hz\n";
}
