/*
 * Passes one shared registry, the one ComponentUi() returns, to each subsystem's registration
 * function in turn.
 */
#include "all_uis.h"

#include "core/component_ui_registry.h"
#include "core/dialogs/circuit_part_uis.h"
#include "dsp/dsp_uis.h"
#include "loudspeaker/loudspeaker_uis.h"

void RegisterAllUis() {
  ComponentUiRegistry& registry = ComponentUi();
  RegisterCircuitPartUis(registry);
  RegisterLoudspeakerUis(registry);
  RegisterDspUis(registry);
}
