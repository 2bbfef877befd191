// The main window's component list: the described components, grouped by
// kind under their titles, each kind in the order of its running numbers.
#include <algorithm>
#include <utility>

#include "core/component_array.h"
#include "core/component_base.h"
#include "core/component_types.h"
#include "core/gen_filter.h"
#include "schematic_controller.h"

namespace {

// The kinds in list order; an empty title keeps the one pending before it.
constexpr std::pair<int, const char*> kListOrder[] = {
    {CT_BAFFLE, "Baffles:"},
    {CT_RESISTOR, "Passive components:"},
    {CT_INDUCTOR, ""},
    {CT_CAPACITOR, ""},
    {CT_TRAFO, ""},
    {CT_DRIVER, "Driver units:"},
    {CT_TRAFO3, ""},
    {CT_GS, "G(s) G(z) components:"},
    {CT_DCX2496, "Digital filters:"},
    {CT_DRIVERACK_XO, ""},
    {CT_DRIVERACK_EQ, ""},
    {CT_XTA_XO, ""},
    {CT_DELAY, "Delay units:"},
    {CT_GAIN, "Gain stages:"},
    {CT_TSDRIVER, "T/S driver units:"},
    {CT_BOX, "Box items:"},
    {CT_PORT, ""},
    {CT_ABR, ""},
    {CT_HORN, ""},
    {CT_KLIPPEL, "Klippel interface:"},
};

}  // namespace

std::vector<std::string> ComponentListText(TGenFilter& design) {
  std::vector<std::string> lines;
  std::string pendingTitle;
  for (const auto& [type, title] : kListOrder) {
    if (*title) pendingTitle = title;
    std::vector<TComponentBase*> kind;
    for (TComponentBase* c : design.components.list(CL_ALL))
      if (c->typeId == type) kind.push_back(c);
    std::stable_sort(kind.begin(), kind.end(),
                     [](const TComponentBase* a, const TComponentBase* b) { return a->num < b->num; });
    for (TComponentBase* c : kind) {
      std::vector<std::string> described = c->Describe();
      if (described.empty()) continue;
      if (!pendingTitle.empty()) {
        lines.push_back(pendingTitle);
        pendingTitle.clear();
      }
      lines.insert(lines.end(), described.begin(), described.end());
    }
  }
  return lines;
}

void SchematicController::UpdateComponentList() {
  TGenFilter* d = design();
  if (!d) return;
  if (surface_) surface_->syncControls();
  host_.setComponentList(ComponentListText(*d));
}
