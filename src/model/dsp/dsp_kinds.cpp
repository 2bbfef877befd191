#include "dsp_kinds.h"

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

}  // namespace

void RegisterDspKinds() {
  RegisterKind(CT_GS, &Make<TGsComponent>);
  RegisterKind(CT_DCX2496, &Make<TBehringerDCX2496Component>);
  RegisterKind(CT_DRIVERACK_XO, &Make<TDriveRackXOComponent>);
  RegisterKind(CT_DRIVERACK_EQ, &Make<TDriveRackEQComponent>);
  RegisterKind(CT_XTA_XO, &Make<TXTAXOComponent>);
  RegisterKind(CT_NAIM_BIQUAD, &Make<TNaimDSPBiQuadComponent>);
}
