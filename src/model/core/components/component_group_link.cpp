// Enclosure groups name their members by role and set the references
// between them after every netlist build, so node numbers are current; the
// enclosures say how (SetEnclosureLinker).
#include "component_group.h"
#include "core/document/gen_filter.h"

namespace {

EnclosureLinker enclosureLinker = nullptr;

}  // namespace

void SetEnclosureLinker(EnclosureLinker linker) { enclosureLinker = linker; }

void TComponentGroup::SetWizardType(unsigned char type) {
  wizardType = type;
  if (!owner) return;
  owner->modified = true;
  owner->RebuildNetwork();
}

void TComponentGroup::LinkMembers() {
  if (IsEnclosureGroup() && current_ && enclosureLinker) enclosureLinker(*this);
  if (current_ && current_->first) current_->first->LinkMembers();
  if (next) next->LinkMembers();
}
