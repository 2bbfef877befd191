// Finding a group's members by their names (gname), for the wizards, the
// enclosure dialog, the group windows and the card.
#include "component_array.h"
#include "component_group.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "kind_roles.h"
#include "passive_component.h"
#include "core/document/prompter.h"

namespace {

// The range test works because the three ids run 21, 22, 23; CT_WIRE (20) and CT_COMPLEXZ (24)
// fall just outside it.
bool IsResistorCoilOrCapacitor(const TComponentBase& m) {
  return m.typeId >= CT_RESISTOR && m.typeId <= CT_CAPACITOR;
}

// Accepts the members of one acoustic role.
struct OfRole {
  AcousticRole role;
  bool operator()(const TComponentBase& m) const { return m.roles().acousticRole == role; }
};

}  // namespace

// Walks only the current list. With last set the walk runs to the end and the latest match wins;
// otherwise it stops at the first.
template <class Matches>
TComponentBase* TComponentGroup::FindMember(const std::string& name, Matches matches, bool last) const {
  if (!current_) return nullptr;
  TComponentBase* found = nullptr;
  for (TComponentBase* m = current_->first; m; m = m->next) {
    if (!matches(*m) || m->gname != name) continue;
    found = m;
    if (!last) break;
  }
  return found;
}

// Hands found through unchanged, so it can wrap a lookup. Without an owner a miss stays silent.
TComponentBase* TComponentGroup::Reported(TComponentBase* found, const std::string& name) const {
  if (!found && owner) owner->context().prompter().warning("Cannot find component " + name, "Error");
  return found;
}

TComponentBase* TComponentGroup::FindPart(const std::string& name) const {
  return FindMember(name, IsResistorCoilOrCapacitor, false);
}

TComponentBase* TComponentGroup::FindBoxQuiet(const std::string& name) const {
  return FindMember(name, OfRole{AcousticRole::Box}, true);
}
TComponentBase* TComponentGroup::FindPortQuiet(const std::string& name) const {
  return FindMember(name, OfRole{AcousticRole::Port}, true);
}
TComponentBase* TComponentGroup::FindABRQuiet(const std::string& name) const {
  return FindMember(name, OfRole{AcousticRole::PassiveRadiator}, true);
}

// Goes from the box load's refNum to the driver with that num: refNum 3 gives driver 3, and -1
// means no reference.
TComponentBase* TComponentGroup::FindBoxLoadDriverQuiet(const std::string& name) const {
  TComponentBase* load = FindMember(name, OfRole{AcousticRole::BoxLoad}, true);
  if (!load || load->refNum == -1 || !owner) return nullptr;
  // Searches the owner's whole component list, so the driver need not be a member of this group.
  for (TComponentBase* c : owner->components.list(CL_ALL))
    if (c->roles().acousticRole == AcousticRole::Driver && c->num == load->refNum) return c;
  return nullptr;
}

// A missing part is warned of and reads as 1.0, so a caller cannot tell it from a real value of
// 1.0.
double TComponentGroup::GetPartValue(const std::string& name) const {
  auto* part = dynamic_cast<TPassiveComponent*>(Reported(FindPart(name), name));
  return part ? part->current().val : 1.0;
}

// Sets each matching part of the current list, whereas GetPartValue reads just the first.
void TComponentGroup::SetPartValue(const std::string& name, double value) {
  bool any = false;
  if (current_) {
    for (TComponentBase* m = current_->first; m; m = m->next) {
      if (m->typeId < CT_RESISTOR || m->typeId > CT_CAPACITOR || m->gname != name) continue;
      auto* part = dynamic_cast<TPassiveComponent*>(m);
      if (!part) continue;
      part->current().val = value;
      if (owner && !owner->Settings().s.empty()) part->Compute(owner->Settings().s.data());
      any = true;
    }
  }
  if (!any) Reported(nullptr, name);
}

bool TComponentGroup::ReportOncePerLoad(const std::string& text) {
  // The owner is tested first, so a text is not recorded when there is nobody to warn; insert
  // yields false for a repeat.
  if (!owner || !reported_.insert(text).second) return false;
  owner->context().prompter().warning(text, "Error");
  return true;
}
