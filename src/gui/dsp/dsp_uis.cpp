#include "dsp_uis.h"

#include "core/component_ui_registry.h"
#include "core/components/component_types.h"
#include "dsp/gs_block.h"
#include "gs_config.h"

void RegisterDspUis(ComponentUiRegistry& registry) {
  // A click or Edit on the block opens its dialog at the mouse point.
  registry.registerOpener(CT_GS, [](const ComponentUiRegistry::Request& r) -> ComponentUiRegistry::Opening {
    using Action = AppContext::EditAction;
    if (r.valueEdit || (r.action != Action::Click && r.action != Action::Edit)) return {};
    return {new TGsConfig(r.owner, static_cast<TGsComponent&>(r.component), r.click), true};
  });
}
