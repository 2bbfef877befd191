#pragma once
#include <string>
#include <vector>

#include "core/circuit/complex.h"
#include "core/components/component_base.h"

class TComponentGroup;
class TGenFilter;

// The work of the group windows (value-set switch, parts grid, information
// box) on the model; the windows only show the results.

// What switching a value set asks of the windows around it.
class GroupEditHooks {
 public:
  virtual ~GroupEditHooks() = default;
  virtual void refreshGraphs() {}
  virtual void redrawSchematic() {}
  // The properties window only: its grid and information box, its list.
  virtual void updateInfo() {}
  virtual void fillSettings(int flags) {}
};

// Makes the value set at `index` current, resolves and solves the design
// and refreshes through the hooks. Choosing the current set only marks the
// design modified. False when nothing was switched.
bool SwitchValueSet(TGenFilter& design, TComponentGroup& group, int index, GroupEditHooks& hooks);

// The parts the grid lists: resistors, inductors, capacitors, boxes, ports
// and passive radiators of the current list, member groups walked at their
// place; at most 1000.
std::vector<TComponentBase*> CollectParts(const TComponentGroup& group);

// The grid: row 0 empty, then the parts' rows in order.
std::vector<ParamRow> FillGroupGrid(const std::vector<TComponentBase*>& parts);

// The information box's lines for the group's wizard type. An enclosure
// member that is missing gives no line and no message: the box is refreshed
// after every change, and the wizard names what is missing when it is used.
std::vector<std::string> InfoLines(TComponentGroup& group);

// Recomputes a part after an edit on grid row `row` (ports retune, passive
// radiators update the parameters that follow the edited one).
void ApplyPartRule(TComponentBase& part, int row, const TComplex* s);

// The arrow keys on the grid: every part is asked, those that stepped are
// recomputed. True when any part stepped (the caller marks the design,
// refreshes the box and solves).
bool StepGroupGrid(const std::vector<TComponentBase*>& parts, int row, int key, const TComplex* s);
