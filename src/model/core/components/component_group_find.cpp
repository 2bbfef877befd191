// Finding a group's members by their names (gname), for the wizards, the
// enclosure dialog, the group windows and the card.
#include "component_array.h"
#include "component_group.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "passive_component.h"
#include "core/document/prompter.h"

TComponentBase* TComponentGroup::FindMember(const std::string& name, int type, bool last) const {
  if (!current_) return nullptr;
  TComponentBase* found = nullptr;
  for (TComponentBase* m = current_->first; m; m = m->next) {
    const bool typeMatches =
        type == 0 ? m->typeId >= CT_RESISTOR && m->typeId <= CT_CAPACITOR : m->typeId == type;
    if (!typeMatches || m->gname != name) continue;
    found = m;
    if (!last) break;
  }
  return found;
}

TComponentBase* TComponentGroup::Reported(TComponentBase* found, const std::string& name) const {
  if (!found && owner) owner->context().prompter().warning("Cannot find component " + name, "Error");
  return found;
}

TComponentBase* TComponentGroup::FindPart(const std::string& name) const {
  return FindMember(name, 0, false);
}

TComponentBase* TComponentGroup::FindBoxQuiet(const std::string& name) const {
  return FindMember(name, CT_BOX, true);
}
TComponentBase* TComponentGroup::FindPortQuiet(const std::string& name) const {
  return FindMember(name, CT_PORT, true);
}
TComponentBase* TComponentGroup::FindABRQuiet(const std::string& name) const {
  return FindMember(name, CT_ABR, true);
}

TComponentBase* TComponentGroup::FindBoxLoadDriverQuiet(const std::string& name) const {
  TComponentBase* load = FindMember(name, CT_BOXLOAD, true);
  if (!load || load->refNum == -1 || !owner) return nullptr;
  for (TComponentBase* c : owner->components.list(CL_ALL))
    if (c->typeId == CT_TSDRIVER && c->num == load->refNum) return c;
  return nullptr;
}

double TComponentGroup::GetPartValue(const std::string& name) const {
  auto* part = dynamic_cast<TPassiveComponent*>(Reported(FindPart(name), name));
  return part ? part->current().val : 1.0;
}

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
  if (!owner || !reported_.insert(text).second) return false;
  owner->context().prompter().warning(text, "Error");
  return true;
}
