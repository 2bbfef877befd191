/*
 * Gives a box load the array it works on: loadArray points at the referenced T/S driver's Zair or,
 * with no such driver, at the element's own array of ones. Load reads only the reference number;
 * the pointer follows when ResolveOwnReference runs.
 */
#include <algorithm>

#include "box_component.h"
#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/number_text.h"
#include "loudspeaker/drivers/ts_driver_component.h"

TBoxLoadComponent::TBoxLoadComponent(TGenFilter* design, int scale)
    : TBoxBoundComponent(CT_BOXLOAD, 2, scale, design) {
  // With the entries at 1, loadArray is readable before any reference is resolved.
  ownLoad.fill(TComplex(1, 0));
  loadArray = ownLoad.data();
  showParam = false;
  labelCount = 1;
  SetNickName("Box load Z " + FmtInt(num).str());
  UpdateGeometry();
}

void TBoxLoadComponent::ResolveOwnReference() {
  refComponent = FindReferenced(owner, refNum, [](int t) { return t == CT_TSDRIVER; });
  auto* driver = dynamic_cast<TTSDriverComponent*>(refComponent);
  if (!driver) {
    refComponent = nullptr;
    refNum = -1;
    loadArray = ownLoad.data();
  } else {
    // Borrowed, not copied: the pointer must be resolved again once that driver is gone.
    loadArray = driver->Zair.data();
  }
}

void TBoxLoadComponent::Save(std::ostream& out) {
  TBoxComponentBase::Save(out);
  WriteKeyInt(out, "    refNum", refNum);
  WriteKeyInt(out, "    showRef", showRef ? 1 : 0);
  WriteClosing(out);
}

void TBoxLoadComponent::Load(std::istream& in) {
  TBoxComponentBase::Load(in);
  if (!commonBlockRead()) return;
  ReadKindBlock(in, kindBlockKept, [&](std::string& line) {
    if (ReadKeyInt(line, "refNum", refNum)) return true;
    return ReadKeyBool(line, "showRef", showRef);
  });
}
