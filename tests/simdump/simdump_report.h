#pragma once
#include <iosfwd>
#include <string>

class TGenFilter;
struct SimulationStatus;

// The design as warnings name it: "design <n> \"<nickname>\"".
std::string DesignLabel(int position, const TGenFilter& design);
// What the network leaves out or cannot honour, known once it was built:
// component sections kept unread, radiation elements whose reference is
// such a section, generator circuits beyond the solver's limit, and
// connection faults (component and pin).
void ReportNetworkWarnings(const TGenFilter& design, const std::string& label, std::ostream& err);
// After a simulation: where the solve first became singular.
void ReportSolveWarnings(const TGenFilter& design, const SimulationStatus& status,
                         const std::string& label, std::ostream& err);
