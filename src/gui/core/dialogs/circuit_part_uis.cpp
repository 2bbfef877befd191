/*
 * Decides which window opens for a circuit part and supplies the pictures of the tool buttons.
 * RegisterCircuitPartUis hands the registry one opener per part type; an opener reads the request,
 * picks the in-place editor or a full dialog and its position, and returns the new window, or an
 * empty Opening when the request is not for it. Openers cast the component without a check, so
 * each must be registered only for types that fit its cast.
 */
#include "circuit_part_uis.h"

#include <QPainter>
#include <string_view>
#include <utility>

#include "block_configs.h"
#include "complex_zd.h"
#include "core/components/active_gain.h"
#include "core/components/component_types.h"
#include "core/component_ui_registry.h"
#include "core/tool_picture.h"
#include "core/components/passive_component.h"
#include "passive_config.h"
#include "tcompdialog.h"
#include "tmemoform.h"
#include "trafo_config.h"

namespace {

using Request = ComponentUiRegistry::Request;
using Opening = ComponentUiRegistry::Opening;
using Action = AppContext::EditAction;

// Other actions open no window unless the request is a value edit, which openers that support it
// test first.
bool IsMouse(const Request& r) { return r.action == Action::Click || r.action == Action::Edit; }

// Everything that is not a resistor or inductor gets the capacitor dialog, so callers must pass
// one of these three types.
TPassiveConfig* MakeValueDialog(TPassiveComponent& part, QPoint at, QWidget* owner) {
  switch (part.typeId) {
    case CT_RESISTOR: return new TResConfig(owner, part, at);
    case CT_INDUCTOR: return new TIndConfig(owner, part, at);
    default: return new TCapConfig(owner, part, at);
  }
}

// A value edit wins over the action and opens the in-place editor at the click point. Otherwise a
// click opens that editor at the part's top left corner, and Edit opens the full dialog there.
Opening ValuePart(const Request& r) {
  auto& part = static_cast<TPassiveComponent&>(r.component);
  if (r.valueEdit) return {new TCompDialog(r.owner, r.click, part), false};
  if (!IsMouse(r)) return {};
  const QPoint at = r.bounds.topLeft();
  if (r.action == Action::Click) return {new TCompDialog(r.owner, at, part), true};
  return {MakeValueDialog(part, at, r.owner), true};
}

Opening Gain(const Request& r) {
  if (r.valueEdit) return {new TCompDialog(r.owner, r.click, r.component), false};
  if (!IsMouse(r)) return {};
  if (r.action == Action::Edit) return {new TGainConfig(r.owner, r.component, r.bounds.topLeft())};
  // With an imaginary part in use only the dialog shows the whole gain.
  if (static_cast<TGainComponent&>(r.component).values[0].im.val != 0)
    return {new TGainConfig(r.owner, r.component, r.click)};
  return {new TCompDialog(r.owner, r.click, r.component)};
}

// The wire's button: a line across.
void PaintWireTool(QPainter& p, int side) {
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(6, side / 2, side - 6, side / 2);
}

}  // namespace

// Skips the openers and their request, and presents the dialog itself so that the registry knows
// of it.
QWidget* OpenValueDialog(TPassiveComponent& part, QPoint at, QWidget* owner) {
  TPassiveConfig* dialog = MakeValueDialog(part, at, owner);
  ComponentUi().present({dialog, true});
  return dialog;
}

void RegisterCircuitPartUis(ComponentUiRegistry& registry) {
  for (int type : {CT_RESISTOR, CT_INDUCTOR, CT_CAPACITOR}) registry.registerOpener(type, ValuePart);
  registry.registerOpener(CT_GAIN, Gain);
  // This part has no in-place value editor, so a value edit returns an empty Opening. Several
  // openers below start with the same test.
  registry.registerOpener(CT_COMPLEXZ, [](const Request& r) -> Opening {
    if (r.valueEdit || !IsMouse(r)) return {};
    return {new TComplexZd(r.owner, r.component, r.bounds.topLeft())};
  });
  registry.registerOpener(CT_TRAFO, [](const Request& r) -> Opening {
    if (r.valueEdit || !IsMouse(r)) return {};
    // A click places the dialog at the pointer, Edit at the part's corner.
    const QPoint at = r.action == Action::Click ? r.click : r.bounds.topLeft();
    return {new TTrafoConfig(r.owner, r.component, at)};
  });
  registry.registerOpener(CT_TRAFO3, [](const Request& r) -> Opening {
    if (r.valueEdit || !IsMouse(r)) return {};
    const QPoint at = r.action == Action::Click ? r.click : r.bounds.topLeft();
    return {new TTrafo3Config(r.owner, r.component, at)};
  });
  registry.registerOpener(CT_USERNOTE, [](const Request& r) -> Opening {
    if (r.valueEdit || !IsMouse(r)) return {};
    return {new TMemoForm(r.owner, r.component, r.bounds), false};
  });
  registry.registerOpener(CT_CONNECTOR, [](const Request& r) -> Opening {
    if (r.valueEdit || !IsMouse(r)) return {};
    return {new TCompDialog(r.owner, r.bounds.topLeft(), r.component)};
  });
  registry.registerOpener(CT_GENERATOR, [](const Request& r) -> Opening {
    if (r.valueEdit || !IsMouse(r)) return {};
    if (r.action == Action::Click) return {new TCompDialog(r.owner, r.click, r.component)};
    return {new TGenConfig(r.owner, r.component, r.bounds.topLeft())};
  });
  registry.registerOpener(CT_OPAMP, [](const Request& r) -> Opening {
    if (r.valueEdit || !IsMouse(r)) return {};
    return {new TOPConfig(r.owner, r.component, r.bounds.topLeft())};
  });
  registry.registerOpener(CT_DELAY, [](const Request& r) -> Opening {
    // Unlike the other blocks with a dialog of their own below the gain, the delay accepts a value
    // edit, so this test must come before the mouse test.
    if (r.valueEdit) return {new TCompDialog(r.owner, r.click, r.component), false};
    if (!IsMouse(r)) return {};
    return {new TDelayConfig(r.owner, r.component, r.bounds.topLeft())};
  });

  // The tool buttons' pictures: each part's symbol as placed (unrotated),
  // a line for the wire, a text for the note.
  const std::pair<int, std::string_view> symbols[] = {
      {CT_GENERATOR, "generator"},  {CT_GND, "gnd"},           {CT_RESISTOR, "resistorh"},
      {CT_CAPACITOR, "capacitorh"}, {CT_INDUCTOR, "inductorh"}, {CT_COMPLEXZ, "zcomplexh"},
      {CT_TRAFO, "trafov"},         {CT_TRAFO3, "trafov3"},     {CT_CONNECTOR, "connector"},
      {CT_SWITCH, "sw_open_h"},     {CT_OPAMP, "op_0"},         {CT_SUM2, "sum_2_rot_0"},
      {CT_SUM3, "sum_3_rot_0"},     {CT_DELAY, "delay_rot_0"},  {CT_GAIN, "amp_rot_0"}};
  // Ground, switch and the two sum types get a picture here but no opener in this function. The
  // symbol names are string literals, so views of them stay valid after the loop.
  for (const auto& [type, symbol] : symbols)
    registry.registerToolPicture(type, SymbolToolPicture(symbol));
  registry.registerToolPicture(CT_WIRE, PaintWireTool);
  registry.registerToolPicture(CT_USERNOTE, LabelToolPicture("Note"));
}
