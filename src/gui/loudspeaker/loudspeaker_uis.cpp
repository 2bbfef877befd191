#include "loudspeaker_uis.h"

#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/component_ui_registry.h"
#include "loudspeaker/enclosures/box_family_config.h"
#include "loudspeaker/drivers/driver_edit.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "loudspeaker/radiation/rad_baffle_config.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_driver_edit.h"
#include "loudspeaker/enclosures/horn_config.h"
#include "loudspeaker/enclosures/horn_component.h"
#include "loudspeaker/common/box_base.h"

namespace {

// A click or Edit on the element opens its dialog at the mouse point.
template <class Dialog, class Element = TBoxComponentBase>
ComponentUiRegistry::Opening Open(const ComponentUiRegistry::Request& r) {
  using Action = AppContext::EditAction;
  if (r.valueEdit || (r.action != Action::Click && r.action != Action::Edit)) return {};
  auto* element = dynamic_cast<Element*>(&r.component);
  if (!element) return {};
  return {new Dialog(r.owner, *element, r.click), true};
}

// The horn's window opens at the top-left corner of the horn's bounds.
ComponentUiRegistry::Opening OpenHorn(const ComponentUiRegistry::Request& r) {
  using Action = AppContext::EditAction;
  if (r.valueEdit || (r.action != Action::Click && r.action != Action::Edit)) return {};
  auto* horn = dynamic_cast<THornComponent*>(&r.component);
  if (!horn) return {};
  const QPoint at = r.bounds.isEmpty() ? r.click : r.bounds.topLeft();
  return {new THornConfig(r.owner, *horn, at), true};
}

}  // namespace

void RegisterLoudspeakerUis(ComponentUiRegistry& registry) {
  registry.registerOpener(CT_PORT, Open<TPortConfig>);
  registry.registerOpener(CT_ABR, Open<TAbrConfig>);
  registry.registerOpener(CT_BOX, Open<TBoxConfig>);
  registry.registerOpener(CT_BOXLOAD, Open<TBoxLConfig>);
  registry.registerOpener(CT_RADIATION, Open<TRadConfig, TRadiationComponent>);
  registry.registerOpener(CT_BAFFLE, Open<TBaffleConfig, TBaffleComponent>);
  registry.registerOpener(CT_TSDRIVER, Open<TTSDriverEdit, TTSDriverComponent>);
  registry.registerOpener(CT_HORN, OpenHorn);
  registry.registerOpener(CT_DRIVER, Open<TDriverEdit, TDriverComponent>);
}
