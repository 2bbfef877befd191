#include "component_list.h"

#include <algorithm>
#include <array>
#include <set>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"

namespace {

constexpr const char* kOtherKindsTitle = "Other components:";

struct ListedKind {
  int typeId;
  const char* title;  // null: keeps the pending title
};

// The order and headings of the kinds the list groups; a kind that
// describes itself (Describe) and is not named here is listed after them.
constexpr std::array<ListedKind, 21> kListedKinds = {{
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
    {CT_NAIM_BIQUAD, nullptr},
    {CT_DELAY, "Delay units:"},
    {CT_GAIN, "Gain stages:"},
    {CT_TSDRIVER, "T/S driver units:"},
    {CT_BOX, "Box items:"},
    {CT_PORT, nullptr},
    {CT_ABR, nullptr},
    {CT_HORN, nullptr},
    {CT_KLIPPEL, "Klippel interface:"},
}};

// The parts of one kind by their running numbers, each described by
// itself; the pending title comes before the first part (a named kind) or
// before the first line (any other kind, whose silent parts stay out).
void AppendKind(std::vector<std::string>& lines, TGenFilter& design, int typeId, const char*& pending,
                bool named) {
  std::vector<TComponentBase*> ofKind;
  for (TComponentBase* c : design.components.list(CL_ALL))
    if (c->typeId == typeId) ofKind.push_back(c);
  std::stable_sort(ofKind.begin(), ofKind.end(),
                   [](const TComponentBase* a, const TComponentBase* b) { return a->num < b->num; });
  for (TComponentBase* c : ofKind) {
    std::vector<std::string> described = c->Describe();
    if (!named && described.empty()) continue;
    if (pending) {
      lines.emplace_back(pending);
      pending = nullptr;
    }
    for (std::string& line : described) lines.push_back(std::move(line));
  }
}

}  // namespace

std::vector<std::string> ComponentListLines(TGenFilter& design) {
  std::vector<std::string> lines;
  const char* pending = nullptr;
  for (const ListedKind& kind : kListedKinds) {
    if (kind.title) pending = kind.title;
    AppendKind(lines, design, kind.typeId, pending, true);
  }
  // Every other kind that describes its parts, by type id: a new kind is
  // never silently missing.
  std::set<int> others;
  for (const TComponentBase* c : design.components.list(CL_ALL)) {
    const auto sameKind = [c](const ListedKind& k) { return k.typeId == c->typeId; };
    if (std::ranges::none_of(kListedKinds, sameKind)) others.insert(c->typeId);
  }
  pending = kOtherKindsTitle;
  for (int typeId : others) AppendKind(lines, design, typeId, pending, false);
  return lines;
}
