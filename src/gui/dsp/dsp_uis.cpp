#include "dsp_uis.h"

#include <string_view>

#include "channel_dialog.h"
#include "core/component_ui_registry.h"
#include "core/tool_picture.h"
#include "drive_rack_dialogs.h"
#include "core/components/component_types.h"
#include "dsp/gs_block.h"
#include "gs_config.h"
#include "naim_config.h"
#include "dsp/naim_biquad.h"

namespace {

// A click or Edit on a block of the type opens its dialog at the mouse
// point, as the one active component dialog. Its tool button shows the
// label in a box: the blocks have no symbol of their own.
template <class Dialog, class Block>
void RegisterDialog(ComponentUiRegistry& registry, int typeId, std::string_view label) {
  registry.registerToolPicture(typeId, LabelToolPicture(label));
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
  RegisterDialog<TGsConfig, TGsComponent>(registry, CT_GS, "G(s)");
  RegisterDialog<TDCX2496, TBehringerDCX2496Component>(registry, CT_DCX2496, "DCX");
  RegisterDialog<TXTAXOD, TXTAXOComponent>(registry, CT_XTA_XO, "XTA");
  RegisterDialog<TDriveRack260o, TDriveRackXOComponent>(registry, CT_DRIVERACK_XO, "XO");
  RegisterDialog<TDriveRack260i, TDriveRackEQComponent>(registry, CT_DRIVERACK_EQ, "EQ");
  RegisterDialog<TNaimDSPBiQuadConfig, TNaimDSPBiQuadComponent>(registry, CT_NAIM_BIQUAD, "BQ");
}
