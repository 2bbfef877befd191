#include "dsp_kinds.h"

#include "core/components/component_kinds.h"
#include "core/components/component_types.h"
#include "gs_block.h"

namespace {

TComponentBase* MakeGs(TGenFilter* owner) { return new TGsComponent(owner); }

}  // namespace

void RegisterDspKinds() { RegisterKind(CT_GS, &MakeGs); }
