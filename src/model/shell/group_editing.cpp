/*
 * Works on the parts of a component group: switches its value set, lists its parts in a grid,
 * derives the information box's figures and steps values with the keys. CollectParts gives the
 * part list that FillGroupGrid and StepGroupGrid take, and grid rows are matched to parts through
 * the row numbers the parts hold. StepGroupGrid sends each stepped part through ApplyPartRule, but
 * leaves solving the network to its caller, while SwitchValueSet solves and refreshes by itself.
 */
#include "group_editing.h"

#include <cmath>

#include "core/components/component_array.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/components/part_walk.h"
#include "core/document/gen_filter.h"
#include "core/document/number_text.h"
#include "core/settings/gen_settings.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "core/support/angles.h"

namespace {

constexpr std::size_t kMaxParts = TComponentArray::kCapacity;

// Relies on the numeric order of the type constants: a type inserted inside either range would
// show up in the grid.
bool IsGridPart(int typeId) {
  return (typeId >= CT_RESISTOR && typeId <= CT_CAPACITOR) ||
         (typeId >= CT_BOX && typeId <= CT_ABR);
}

void Collect(const TComponentGroup& group, std::vector<TComponentBase*>& parts) {
  const TComponentLList* list = group.CurrentList();
  if (!list) return;
  ForEachPart(list->first, [&parts](TComponentBase& m) {
    // Once the limit is reached the walk goes on, but further parts are left out.
    if (parts.size() < kMaxParts && IsGridPart(m.typeId)) parts.push_back(&m);
  });
}

std::string Line(const char* label, double value, int decimals, const char* unit) {
  return std::string(label) + FmtFixed(value, decimals).str() + unit;
}

// Null for a missing component, for one that is not a port and for a port without its reference
// component, so callers need a single test.
TPortComponent* ResolvedPort(TComponentBase* c) {
  auto* port = dynamic_cast<TPortComponent*>(c);
  return port && port->refComponent ? port : nullptr;
}

}  // namespace

bool SwitchValueSet(TGenFilter& design, TComponentGroup& group, int index, GroupEditHooks& hooks) {
  if (index < 0 || index >= group.ListCount()) return false;
  design.modified = true;
  if (index == group.index) return false;
  group.index = index;
  if (!group.ActivateCurrentList()) return false;
  // The component array is rebuilt before references are resolved and the network is solved, and
  // the totals and graphs come last because they show the solved result.
  design.components.Rebuild();
  hooks.updateInfo();
  if (TComponentLList* list = group.CurrentList(); list && list->first)
    list->first->ResolveReferences(true);
  design.SolveNetwork(0);
  design.ComputeTotals();
  hooks.refreshGraphs();
  hooks.redrawSchematic();
  hooks.fillSettings(4);
  return true;
}

std::vector<TComponentBase*> CollectParts(const TComponentGroup& group) {
  std::vector<TComponentBase*> parts;
  Collect(group, parts);
  return parts;
}

std::vector<ParamRow> FillGroupGrid(const std::vector<TComponentBase*>& parts) {
  std::vector<ParamRow> rows(1);
  for (TComponentBase* part : parts) part->FillGrid(rows, true);
  return rows;
}

std::vector<std::string> InfoLines(TComponentGroup& group) {
  std::vector<std::string> lines;
  auto value = [&group](const char* name) { return group.GetPartValue(name); };
  switch (group.wizardType) {
    case TComponentGroup::WT_LOWPASS_2:
    case TComponentGroup::WT_HIGHPASS_2: {
      const double r1 = value("R1"), r2 = value("R2"), c1 = value("C1"), c2 = value("C2");
      // With r1 = r2 = 10 kohm and c1 = c2 = 10 nF, w is 10000 rad/s, which gives an fo of about
      // 1592 Hz and a Q of 0.5 in both the low-pass and the high-pass form.
      const double w = 1 / std::sqrt(r1 * r2 * c1 * c2);
      const double q = group.wizardType == TComponentGroup::WT_LOWPASS_2 ? (1 / w) / (r1 * c2 + r2 * c2)
                                                                         : (1 / w) / (r1 * c2 + r1 * c1);
      lines.push_back(Line("fo = ", w * kInvTwoPiRounded, 2, "Hz"));
      lines.push_back(Line("Q = ", q, 3, ""));
      break;
    }
    case TComponentGroup::WT_HIGHPASS_EQ_2: {
      const double r1 = value("R1"), r2 = value("R2"), r3 = value("R3");
      const double c1 = value("C1"), c2 = value("C2"), c3 = value("C3");
      // The fo and Qo pair uses r1 and c1, the fp and Qp pair the same formulas with r3 and c3; c2
      // and r2 are shared. For r1 = r2 = 10 kohm, c1 = 90 nF and c2 = 10 nF, Qo is 3 * 10 / 30 =
      // 1.
      lines.push_back(Line("fo = ", 1 / (std::sqrt(c1 * c2) * kTwoPiRounded * r1), 2, "Hz"));
      lines.push_back(Line("Qo = ", std::sqrt(c1 / c2) * r1 / (2 * r1 + r2), 3, ""));
      lines.push_back(Line("fp = ", 1 / (std::sqrt(c2 * c3) * kTwoPiRounded * r3), 2, "Hz"));
      lines.push_back(Line("Qp = ", std::sqrt(c3 / c2) * r3 / (2 * r3 + r2), 3, ""));
      break;
    }
    case TComponentGroup::WT_BASS_REFLEX:
    case TComponentGroup::WT_BANDPASS_1:
      if (TPortComponent* port = ResolvedPort(group.FindPortQuiet("Port"))) {
        // Retuned before Fb is read, so that the line follows the port's present values.
        port->UpdateTuning();
        lines.push_back(Line("fb = ", port->current().Fb.val, 2, "Hz"));
      }
      break;
    case TComponentGroup::WT_PASSIVE_RADIATOR: {
      auto* abr = dynamic_cast<TABRComponent*>(group.FindABRQuiet("ABR"));
      if (abr && abr->refComponent) lines.push_back(Line("fb = ", abr->current().fb.val, 2, "Hz"));
      break;
    }
    case TComponentGroup::WT_BANDPASS_3: {
      TPortComponent* rear = ResolvedPort(group.FindPortQuiet("Rear port"));
      TPortComponent* front = ResolvedPort(group.FindPortQuiet("Front port"));
      // Both ports are needed: with one missing or unresolved, neither line appears.
      if (rear && front) {
        front->UpdateTuning();
        rear->UpdateTuning();
        lines.push_back(Line("Front port fb = ", front->current().Fb.val, 2, "Hz"));
        lines.push_back(Line("Rear port fb  = ", rear->current().Fb.val, 2, "Hz"));
      }
      break;
    }
    default:
      break;
  }
  return lines;
}

void ApplyPartRule(TComponentBase& part, int row, const TComplex* s) {
  if (auto* port = dynamic_cast<TPortComponent*>(&part)) {
    // The mark must stand during both UpdateTuning and Compute, and is cleared afterwards so that
    // it does not outlast this edit.
    port->lastEdited = 1;  // the radius rules the area
    port->UpdateTuning();
    port->Compute(s);
    port->lastEdited = 0;
    return;
  }
  if (auto* abr = dynamic_cast<TABRComponent*>(&part)) {
    // Offset of the edited row from the part's first grid row. Offsets 1 to 3 stand for parameters
    // 0 to 2: with firstRow 5, row 7 gives d = 2 and updates for parameter 1. Other rows go
    // straight to Compute.
    const int d = row - abr->firstRow;
    if (d >= 1 && d <= 3) abr->UpdateDependentParameters(d - 1);
  }
  part.Compute(s);
}

bool StepGroupGrid(const std::vector<TComponentBase*>& parts, int row, int key, const TComplex* s) {
  bool stepped = false;
  for (TComponentBase* part : parts) {
    // A part that does not act on the key returns false and is not recomputed.
    if (!part->GridKeyDown(row, key, true)) continue;
    ApplyPartRule(*part, row, s);
    stepped = true;
  }
  return stepped;
}
