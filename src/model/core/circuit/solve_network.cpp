// The second step of the simulation road: the network is solved at every
// grid index, in one pass or a level sweep, and the components, the voltage
// probes and the transfer function read the node voltages back.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "admittance_matrices.h"
#include "complex_ops.h"
#include "core/components/active_generator.h"
#include "core/components/component_base.h"
#include "core/components/kind_roles.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "netlist.h"
#include "core/document/program_values.h"
#include "solver_access.h"
#include "core/document/number_text.h"
#include "core/support/phase_degrees.h"
#include "core/support/level_floor.h"

namespace {

constexpr int kSweepPassesThermal = 4;
constexpr int kSweepPassesNonLinear = 10;

// The kinds that read their results back first, in CL_ALL's list order.
bool ReadsBackFirst(const TComponentBase& c) {
  switch (c.typeId) {
    case CT_RESISTOR: case CT_INDUCTOR: case CT_CAPACITOR:
      return true;
    default:
      return c.roles().readsBackFirst;
  }
}

// std::abs(z) > 0 without the square root: an infinite part gives an
// infinite modulus even beside a NaN, a NaN otherwise none, and a finite
// modulus is at least the larger part.
bool HasPositiveModulus(TComplex z) {
  const double a = z.real(), b = z.imag();
  if (std::isinf(a) || std::isinf(b)) return true;
  if (std::isnan(a) || std::isnan(b)) return false;
  return a != 0 || b != 0;
}

// A node number names an entry of the result vector only within 0..highest;
// a file may hold anything.
bool IsValidNode(int n, int highest) { return n >= 0 && n <= highest; }

// Appends text to a fixed buffer, cutting what does not fit.
class TitleText {
 public:
  void Add(std::string_view text) {
    const std::size_t room = buf_.size() - len_;
    const std::size_t n = std::min(room, text.size());
    std::copy_n(text.data(), n, buf_.data() + len_);
    len_ += n;
  }
  std::string_view view() const { return {buf_.data(), len_}; }

 private:
  std::array<char, 96> buf_{};
  std::size_t len_ = 0;
};

// "[V<second>-V<first>]" when the first node is above ground, else "V<second>".
void AddNodePair(TitleText& title, const std::array<int, 2>& pair) {
  if (pair[0] > 0) {
    title.Add("[V");
    title.Add(FmtInt(pair[1]));
    title.Add("-V");
    title.Add(FmtInt(pair[0]));
    title.Add("]");
  } else {
    title.Add("V");
    title.Add(FmtInt(pair[1]));
  }
}

// Renames only on a change, so that a repeated solve allocates nothing.
void SetTitle(TCurve& curve, std::string_view title) {
  if (curve.name != title) curve.name.assign(title.data(), title.size());
}

}  // namespace

void TGenFilter::FillSolveLists(int node, int subCircuit) {
  std::vector<TComponentBase*>& order = simLists_.readBack;
  order.clear();
  // A node-restricted solve lets only the components whose pin 1 lies in
  // the first sub-circuit holding that node read back; none when no
  // sub-circuit holds it.
  auto add = [&](TComponentBase* c) {
    if (!c->ReadsBack()) return;
    if (node != 0 && !SubCircuitHolds(matrices.get(), subCircuit, c->nodeOfPin[1])) return;
    order.push_back(c);
  };
  for (TComponentBase* c : components.list(CL_ALL)) {
    if (ReadsBackFirst(*c)) add(c);
  }
  for (TComponentBase* c : components.list(CL_DRIVERS)) add(c);
  for (TComponentBase* c : components.list(CL_SIGNAL_BLOCKS)) add(c);
}

void TGenFilter::SetTransferTitles(bool invalid) {
  if (invalid) {
    SetTitle(tfCurveMag, "+++");
    SetTitle(tfCurvePhase, "+++,phase");
    return;
  }
  TitleText mag;
  AddNodePair(mag, tfNum);
  mag.Add("/");
  AddNodePair(mag, tfDen);
  TitleText phase = mag;
  mag.Add(", mag");
  phase.Add(", phase");
  SetTitle(tfCurveMag, mag.view());
  SetTitle(tfCurvePhase, phase.view());
}

SimulationStatus TGenFilter::SolveNetwork(int node) {
  if (SkipsSimulation()) return SkippedStatus();
  simLists_.Reserve();
  singular = false;
  simStatus = SimulationStatus{};
  ReadNetworkStatus(matrices.get(), simStatus);
  const int subCircuit = node != 0 ? FirstSubCircuitHolding(matrices.get(), node) : -1;

  // Only numbers the result vector holds are read, whatever the netlist says.
  const int highest = HighestSolvedNode(matrices.get(), nodes.get());
  const bool tfInvalid =
      IsTransferFunctionInvalid() || !IsValidNode(tfNum[0], highest) ||
      !IsValidNode(tfNum[1], highest) || !IsValidNode(tfDen[0], highest) ||
      !IsValidNode(tfDen[1], highest);
  TGenSettings& st = *settings;

  std::vector<TComponentBase*>& levelDependent = simLists_.levelDependent;
  levelDependent.clear();
  if (st.powerSettings.enable || st.nonLinMod != 0) {
    for (TComponentBase* c : components.list(CL_ALL)) {
      if (c->IsNonlinear()) levelDependent.push_back(c);
    }
  }
  const bool sweepLevel = !levelDependent.empty();
  const int passes = st.nonLinMod != 0 ? kSweepPassesNonLinear
                     : sweepLevel      ? kSweepPassesThermal
                                       : 1;
  SetPowerSweepLevel(1.0);
  FillSolveLists(node, subCircuit);
  double largestSource = 0;
  // The generators' list may hold other sources (a kind of its own, a test's
  // stand-in); only a voltage generator has a level to scale by.
  for (TComponentBase* c : components.list(CL_GENERATORS))
    if (const auto* generator = dynamic_cast<const TGeneratorComponent*>(c))
      largestSource = std::max(largestSource, std::fabs(generator->SourceVoltage()));
  SetSourceLevelScale(matrices.get(), SourceLevelScale(largestSource));

  const TComplex* s = st.s.data();
  const int count = GetFreqPointCount();
  const int step = GetFreqStep();
  for (int pass = 0; pass < passes; ++pass) {
    if (sweepLevel) SetPowerSweepLevel(std::min(1.0, static_cast<double>(pass) / (passes - 1)));
    powerSweepPass = pass >= 1;
    // Later passes see the results of the previous one.
    if (powerSweepPass) {
      for (TComponentBase* c : levelDependent) c->Compute(s);
    }
    for (auto& probe : st.voltageSettings) {
      probe.valid = IsValidNode(probe.n1, highest) && IsValidNode(probe.n2, highest);
      if (probe.valid && probe.show) probe.EnsureArrays();
    }

    // Without a level sweep, no stamp depends on what an earlier point
    // read back, so several points are solved at once.
    const int group = sweepLevel ? 1 : kSolveLanes;
    // Where no part but the generators reads the answer back, a point's
    // answer is read at the generators' output nodes and currents, the
    // transfer's and the shown probes' nodes alone: only those are copied
    // out at each point (the whole answer once per group of lanes).
    std::vector<int>& reads = simLists_.resultReads;
    reads.clear();
    bool fewReads = group > 1;
    for (const TComponentBase* c : simLists_.readBack) {
      const auto* generator = dynamic_cast<const TGeneratorComponent*>(c);
      fewReads = fewReads && generator;
      if (fewReads) generator->AppendResultReads(reads);
    }
    if (fewReads) {
      if (!tfInvalid) reads.insert(reads.end(), {tfNum[0], tfNum[1], tfDen[0], tfDen[1]});
      for (const auto& probe : st.voltageSettings) {
        if (probe.valid && probe.show) reads.insert(reads.end(), {probe.n1, probe.n2});
      }
      SetLaneReadsAt(matrices.get(), node, reads);
    }
    for (int i = 0; i < count; i += step) {
      const int lane = (i / step) % group;
      if (group > 1 && lane == 0) {
        SolveLanesAt(matrices.get(), i, step, std::min(group, (count - i + step - 1) / step), node);
      }
      const bool failed = group == 1 ? SolveAt(matrices.get(), i, node)
                          : fewReads ? CommitLaneReadsAt(matrices.get(), lane)
                                     : CommitLaneAt(matrices.get(), lane, node);
      if (failed && !singular) simStatus.firstSingularIndex = i;
      singular = singular || failed;
      // The later indices keep what the last good solve left in them.
      if (singular) continue;

      const TComplex* v = ResultVector(matrices.get());
      for (auto& probe : st.voltageSettings) {
        if (probe.valid && probe.show) probe.data[i] = cplx::Abs(v[probe.n2] - v[probe.n1]);
      }
      for (TComponentBase* c : simLists_.readBack) c->PostSolve(v, i);

      if (tfInvalid) {
        tfMag.Set(i, 0);
        tfPhase.Set(i, 0);
      } else {
        TComplex h(1, 0);
        const TComplex den = v[tfDen[1]] - v[tfDen[0]];
        if (HasPositiveModulus(den)) h = cplx::Quotient(v[tfNum[1]] - v[tfNum[0]], den);
        double magnitude = cplx::Abs(h);
        if (!(magnitude >= kLevelFloor)) {
          h = TComplex(kLevelFloor, 0);
          magnitude = std::abs(h);
        }
        tfMag.Follow(i, magnitude);
        tfPhase.Follow(i, h);
      }
    }
    FinishLanesAt(matrices.get());
    SetTransferTitles(tfInvalid);
    powerSweepPass = false;
  }
  simStatus.singular = singular;
  return simStatus;
}
