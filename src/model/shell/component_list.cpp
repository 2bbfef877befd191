#include "component_list.h"

#include <algorithm>
#include <array>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"

namespace {

struct ListedKind {
  int typeId;
  const char* title;  // null: keeps the pending title
};

constexpr std::array<ListedKind, 20> kListedKinds = {{
    {CT_BAFFLE, "Baffles:"},
    {CT_RESISTOR, "Passive components:"},
    {CT_INDUCTOR, nullptr},
    {CT_CAPACITOR, nullptr},
    {CT_TRAFO, nullptr},
    {CT_DRIVER, "Driver units:"},
    {CT_TRAFO3, nullptr},
    {CT_GS, "G(s) G(z) components:"},
    {CT_DCX2496, "Digital filters:"},
    {CT_DRIVERACK_XO, nullptr},
    {CT_DRIVERACK_EQ, nullptr},
    {CT_XTA_XO, nullptr},
    {CT_DELAY, "Delay units:"},
    {CT_GAIN, "Gain stages:"},
    {CT_TSDRIVER, "T/S driver units:"},
    {CT_BOX, "Box items:"},
    {CT_PORT, nullptr},
    {CT_ABR, nullptr},
    {CT_HORN, nullptr},
    {CT_KLIPPEL, "Klippel interface:"},
}};

}  // namespace

std::vector<std::string> ComponentListLines(TGenFilter& design) {
  std::vector<std::string> lines;
  const char* pending = nullptr;
  for (const ListedKind& kind : kListedKinds) {
    if (kind.title) pending = kind.title;
    std::vector<TComponentBase*> ofKind;
    for (TComponentBase* c : design.components.list(CL_ALL))
      if (c->typeId == kind.typeId) ofKind.push_back(c);
    std::stable_sort(ofKind.begin(), ofKind.end(),
                     [](const TComponentBase* a, const TComponentBase* b) { return a->num < b->num; });
    for (TComponentBase* c : ofKind) {
      if (pending) {
        lines.emplace_back(pending);
        pending = nullptr;
      }
      for (std::string& line : c->Describe()) lines.push_back(std::move(line));
    }
  }
  return lines;
}
