#include "loudspeaker_uis.h"

#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/component_ui_registry.h"

namespace {

constexpr int kKinds[] = {CT_DRIVER, CT_TSDRIVER, CT_BOXLOAD, CT_RADIATION, CT_BOX, CT_PORT, CT_ABR, CT_HORN, CT_BAFFLE};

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
  for (int type : kKinds) registry.registerOpener(type, Record);
}
