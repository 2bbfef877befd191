#include "dsp_kinds.h"

#include "core/circuit/stamp_table.h"
#include "core/components/component_kinds.h"
#include "core/components/component_types.h"
#include "dcx2496.h"
#include "drive_rack_blocks.h"
#include "gs_block.h"
#include "naim_biquad.h"
#include "xta.h"

namespace {

template <class Block>
TComponentBase* Make(TGenFilter* owner) {
  return new Block(owner);
}

// What a block is, as the core asks it (kind_roles.h): its response is
// computed once per grid before the solve, and its output (pin 2) follows
// the response times its input (pin 1).
KindRoles BlockRoles(ComponentListSet lists = 0) {
  return {.lists = lists, .preparation = KindPreparation::ComputeOnce, .drivenOutputPin = 2};
}

constexpr int kBlockKinds[] = {CT_GS,           CT_DCX2496, CT_DRIVERACK_XO,
                               CT_DRIVERACK_EQ, CT_XTA_XO,  CT_NAIM_BIQUAD};

void AddDspStamps(TStampTable& table) {
  for (int type : kBlockKinds) table.Set(type, ResponseBlockStamp());
}

}  // namespace

void RegisterDspKinds() {
  RegisterKind(CT_GS, &Make<TGsComponent>, BlockRoles(ListsOf({CL_GS_BLOCKS, CL_SIGNAL_BLOCKS})));
  RegisterKind(CT_DCX2496, &Make<TBehringerDCX2496Component>, BlockRoles());
  RegisterKind(CT_DRIVERACK_XO, &Make<TDriveRackXOComponent>, BlockRoles());
  RegisterKind(CT_DRIVERACK_EQ, &Make<TDriveRackEQComponent>, BlockRoles());
  RegisterKind(CT_XTA_XO, &Make<TXTAXOComponent>, BlockRoles());
  RegisterKind(CT_NAIM_BIQUAD, &Make<TNaimDSPBiQuadComponent>,
               BlockRoles(ListsOf({CL_NAIM_BIQUADS, CL_SIGNAL_BLOCKS})));
  AddStamps(&AddDspStamps);
}
