#include "dsp_uis.h"

#include "channel_dialog.h"
#include "core/component_ui_registry.h"
#include "drive_rack_dialogs.h"
#include "core/components/component_types.h"
#include "dsp/gs_block.h"
#include "gs_config.h"
#include "naim_config.h"
#include "dsp/naim_biquad.h"

namespace {

// A click or Edit on a block of the type opens its dialog at the mouse
// point, as the one active component dialog.
template <class Dialog, class Block>
void RegisterDialog(ComponentUiRegistry& registry, int typeId) {
  registry.registerOpener(typeId, [](const ComponentUiRegistry::Request& r) -> ComponentUiRegistry::Opening {
    using Action = AppContext::EditAction;
    if (r.valueEdit || (r.action != Action::Click && r.action != Action::Edit)) return {};
    auto* block = dynamic_cast<Block*>(&r.component);
    if (!block) return {};
    return {new Dialog(r.owner, *block, r.click), true};
  });
}

}  // namespace

void RegisterDspUis(ComponentUiRegistry& registry) {
  RegisterDialog<TGsConfig, TGsComponent>(registry, CT_GS);
  RegisterDialog<TDCX2496, TBehringerDCX2496Component>(registry, CT_DCX2496);
  RegisterDialog<TXTAXOD, TXTAXOComponent>(registry, CT_XTA_XO);
  RegisterDialog<TDriveRack260o, TDriveRackXOComponent>(registry, CT_DRIVERACK_XO);
  RegisterDialog<TDriveRack260i, TDriveRackEQComponent>(registry, CT_DRIVERACK_EQ);
  RegisterDialog<TNaimDSPBiQuadConfig, TNaimDSPBiQuadComponent>(registry, CT_NAIM_BIQUAD);
}
