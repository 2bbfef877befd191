#include "loudspeaker_uis.h"

#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/component_ui_registry.h"
#include "box_family_config.h"
#include "driver_edit.h"
#include "loudspeaker/driver_component.h"
#include "loudspeaker/baffle_component.h"
#include "loudspeaker/radiation_component.h"
#include "rad_baffle_config.h"
#include "loudspeaker/ts_driver_component.h"
#include "ts_driver_edit.h"
#include "loudspeaker/box_base.h"

namespace {

// The kinds whose windows are still to come record what was asked.
constexpr int kRecordedKinds[] = {CT_HORN};

// A click or Edit on the element opens its dialog at the mouse point.
template <class Dialog, class Element = TBoxComponentBase>
ComponentUiRegistry::Opening Open(const ComponentUiRegistry::Request& r) {
  using Action = AppContext::EditAction;
  if (r.valueEdit || (r.action != Action::Click && r.action != Action::Edit)) return {};
  auto* element = dynamic_cast<Element*>(&r.component);
  if (!element) return {};
  return {new Dialog(r.owner, *element, r.click), true};
}

ComponentUiRegistry::Opening Record(const ComponentUiRegistry::Request& r) {
  std::vector<LoudspeakerDialogRequest>& requests = LoudspeakerDialogRequests();
  if (requests.size() >= kMaxRecordedLoudspeakerRequests) requests.erase(requests.begin());
  requests.push_back({r.component.typeId, r.action, r.valueEdit, LoudspeakerDialogName(r.component.typeId)});
  return {};
}

}  // namespace

const char* LoudspeakerDialogName(int typeId) {
  switch (typeId) {
    case CT_DRIVER: return "TDriverEdit";
    case CT_TSDRIVER: return "TTSDriverEdit";
    case CT_BOXLOAD: return "TBoxLConfig";
    case CT_RADIATION: return "TRadConfig";
    case CT_BOX: return "TBoxConfig";
    case CT_PORT: return "TPortConfig";
    case CT_ABR: return "TAbrConfig";
    case CT_HORN: return "THornConfig";
    case CT_BAFFLE: return "TBaffleConfig";
    default: return nullptr;
  }
}

std::vector<LoudspeakerDialogRequest>& LoudspeakerDialogRequests() {
  static std::vector<LoudspeakerDialogRequest> requests;
  return requests;
}

void RegisterLoudspeakerUis(ComponentUiRegistry& registry) {
  for (int type : kRecordedKinds) registry.registerOpener(type, Record);
  registry.registerOpener(CT_PORT, Open<TPortConfig>);
  registry.registerOpener(CT_ABR, Open<TAbrConfig>);
  registry.registerOpener(CT_BOX, Open<TBoxConfig>);
  registry.registerOpener(CT_BOXLOAD, Open<TBoxLConfig>);
  registry.registerOpener(CT_RADIATION, Open<TRadConfig, TRadiationComponent>);
  registry.registerOpener(CT_BAFFLE, Open<TBaffleConfig, TBaffleComponent>);
  registry.registerOpener(CT_TSDRIVER, Open<TTSDriverEdit, TTSDriverComponent>);
  registry.registerOpener(CT_DRIVER, Open<TDriverEdit, TDriverComponent>);
}
