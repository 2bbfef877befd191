/*
 * Carries driver units from one design to another without reading their files again. Drivers are
 * gathered in list order, groups included, and paired by position and nickname. An unpaired target
 * whose units were left unread has them loaded from file instead. A per-thread flag, raised by a
 * scope object, tells other code that unit files are to stay unread.
 */
#include "unit_copies.h"

#include <memory>
#include <vector>

#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "ts_driver_component.h"

namespace {

thread_local bool unitFilesUnread = false;

void CollectDrivers(TComponentBase* first, std::vector<TTSDriverComponent*>& out) {
  for (TComponentBase* c = first; c; c = c->next) {
    if (const auto* group = dynamic_cast<const TComponentGroup*>(c)) {
      for (int i = 0; i < group->ListCount(); ++i) CollectDrivers(group->List(i).first, out);
    } else if (c->typeId == CT_TSDRIVER) {
      if (auto* driver = dynamic_cast<TTSDriverComponent*>(c)) out.push_back(driver);
    }
  }
}

// The two must be different drivers, since clearing the target's units first would empty the
// source as well.
void CopyUnits(const TTSDriverComponent& from, TTSDriverComponent& to) {
  to.units.clear();
  for (const auto& unit : from.units) {
    to.units.push_back(std::make_unique<TTSSpeaker>(&to));
    to.units.back()->CopyFrom(*unit);
  }
  to.nextUnitNumber = from.nextUnitNumber;
  to.dIndex = from.dIndex;
  to.unitsUnread = false;
  to.SelectUnit();
}

// The units of a driver read without their files, read now.
void ReadUnitFiles(TTSDriverComponent& driver) {
  for (auto& unit : driver.units) {
    // A copy, because LoadFromFile takes the name by reference and may rewrite fileName while it
    // runs.
    const std::string name = unit->fileName;
    unit->LoadFromFile(name);
  }
  driver.unitsUnread = false;
  driver.SelectUnit();
}

}  // namespace

UnitFilesUnreadScope::UnitFilesUnreadScope() : outer_(unitFilesUnread) { unitFilesUnread = true; }

// Restoring the earlier value rather than false lets scopes nest.
UnitFilesUnreadScope::~UnitFilesUnreadScope() { unitFilesUnread = outer_; }

bool UnitFilesUnread() { return unitFilesUnread; }

std::vector<TTSDriverComponent*> EveryTSDriver(const TGenFilter& design) {
  std::vector<TTSDriverComponent*> drivers;
  CollectDrivers(design.components.head, drivers);
  return drivers;
}

int CopyDriverUnits(const TGenFilter& from, TGenFilter& to) {
  const std::vector<TTSDriverComponent*> sources = EveryTSDriver(from);
  const std::vector<TTSDriverComponent*> targets = EveryTSDriver(to);
  int copied = 0;
  for (std::size_t k = 0; k < targets.size(); ++k) {
    TTSDriverComponent& target = *targets[k];
    // Both position and nickname must agree: a driver inserted at the front of one design shifts
    // the later ones, which then match only if nicknames happen to repeat.
    if (k < sources.size() && sources[k]->nickName == target.nickName) {
      CopyUnits(*sources[k], target);
      ++copied;
    } else if (target.unitsUnread) {
      ReadUnitFiles(target);
    }
  }
  return copied;
}
