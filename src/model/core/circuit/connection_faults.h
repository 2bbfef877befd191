#pragma once
#include <vector>

class TComponentArray;
class TComponentBase;

// Connections the solver cannot honour, found after every netlist build.
// A driven output (generator pin 1, op-amp pin 3, gain and delay pin 2, the
// summers' pin 1, pin 2 of the processor blocks) is an ideal voltage source:
// on ground, or together with another one on a node, it has no solution.
// Only the first driver of a node in stamping order (generators, then
// op-amps, then the signal blocks, each in list order) drives it; a faulted
// block keeps its extra unknown and stamps only its input ties, so the
// network stays solvable and the fault is reported instead.
enum class TConnectionFaultKind {
  Unconnected,      // a pin that touches nothing
  OutputOnGround,   // a driven output on ground
  OutputsTogether,  // two or more driven outputs on one node (marked at each)
  InputOnGround,    // op-amp pin 1 on ground: the op-amp stamps nothing
};

struct TConnectionFault {
  TComponentBase* component = nullptr;
  int pin = 0;
  TConnectionFaultKind kind = TConnectionFaultKind::Unconnected;
};

// The text shown beside the mark; empty for an unconnected pin, which only
// gets a cross.
const char* ConnectionFaultText(TConnectionFaultKind kind);

// The pin a kind drives as an ideal voltage source, 0 for none.
int DrivenOutputPin(int typeId);

// One driven output, in stamping order.
struct TDriverState {
  TComponentBase* component = nullptr;
  int pin = 0;          // the driven pin
  int node = 0;         // its node
  bool drives = false;  // this block writes the node's constraint
  bool onGround = false;
  bool shared = false;  // another driver sits on the same node
};

// Every driven output of CL_ALL in stamping order, from the components'
// current nodeOfPin. An op-amp whose pin 1 is on ground is left out: it
// drives nothing. So are components outside the network.
std::vector<TDriverState> ClassifyDrivers(const TComponentArray& components);

// Whether a component is part of the electrical network: not a note, and
// not a kind still kept as an opaque file section.
bool TakesPartInNetlist(const TComponentBase& component);
