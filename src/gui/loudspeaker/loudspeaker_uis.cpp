/*
 * Tells the component UI registry how to open the window of a loudspeaker element and which
 * picture its tool button shows. Openers are registered under type codes; on a request, an opener
 * checks the action, casts the component to the class its dialog needs and creates the dialog, or
 * returns an empty Opening when either check fails.
 */
#include "loudspeaker_uis.h"

#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/component_ui_registry.h"
#include "core/tool_picture.h"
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
  // The request carries a general component reference, so the class is checked at run time; a
  // component of another class opens nothing instead of being misread.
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
  // Empty bounds have no usable corner, so the click point stands in. With bounds of 100 by 50 at
  // (40, 60), a click at (90, 80) opens the window at (40, 60).
  const QPoint at = r.bounds.isEmpty() ? r.click : r.bounds.topLeft();
  return {new THornConfig(r.owner, *horn, at), true};
}

}  // namespace

void RegisterLoudspeakerUis(ComponentUiRegistry& registry) {
  // Each element's window and its tool button's picture: its symbol as
  // placed, or a text in a box for the baffle and the Klippel element.
  registry.registerOpener(CT_PORT, Open<TPortConfig>);
  registry.registerToolPicture(CT_PORT, SymbolToolPicture("porth"));
  registry.registerOpener(CT_ABR, Open<TAbrConfig>);
  registry.registerToolPicture(CT_ABR, SymbolToolPicture("abrh"));
  registry.registerOpener(CT_BOX, Open<TBoxConfig>);
  registry.registerToolPicture(CT_BOX, SymbolToolPicture("boxh"));
  registry.registerOpener(CT_BOXLOAD, Open<TBoxLConfig>);
  registry.registerToolPicture(CT_BOXLOAD, SymbolToolPicture("boxlh"));
  registry.registerOpener(CT_RADIATION, Open<TRadConfig, TRadiationComponent>);
  registry.registerToolPicture(CT_RADIATION, SymbolToolPicture("radiationh"));
  registry.registerOpener(CT_BAFFLE, Open<TBaffleConfig, TBaffleComponent>);
  registry.registerToolPicture(CT_BAFFLE, LabelToolPicture("Baf"));
  registry.registerOpener(CT_TSDRIVER, Open<TTSDriverEdit, TTSDriverComponent>);
  registry.registerToolPicture(CT_TSDRIVER, SymbolToolPicture("tsdriversvc"));
  registry.registerOpener(CT_HORN, OpenHorn);
  registry.registerToolPicture(CT_HORN, SymbolToolPicture("hornv"));
  registry.registerOpener(CT_DRIVER, Open<TDriverEdit, TDriverComponent>);
  registry.registerToolPicture(CT_DRIVER, SymbolToolPicture("driver"));
  // This type gets a picture here but no opener.
  registry.registerToolPicture(CT_KLIPPEL, LabelToolPicture("KL"));
}
