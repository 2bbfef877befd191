#include <algorithm>

#include "box_component.h"
#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/number_text.h"
#include "loudspeaker/drivers/ts_driver_component.h"

void AppendReferencePair(const TComponentBase& c, std::vector<TRefPair>& pairs) {
  pairs.push_back({c.loadedNum, c.refNum});
}

void TakeReferencePair(TComponentBase& c, int* count, const std::vector<TRefPair>& pairs) {
  if (*count < 0 || *count >= static_cast<int>(pairs.size())) return;
  const TRefPair& p = pairs[*count];
  if (p.refNum != -1) {
    c.refNum = p.refNum + c.num - p.loadedNum;
  } else if (p.loadedNum != -1) {
    c.refNum = -1;
  }
  ++*count;
}

TBoxLoadComponent::TBoxLoadComponent(TGenFilter* design, int scale)
    : TBoxComponentBase(CT_BOXLOAD, 2, scale, design) {
  ownLoad.fill(TComplex(1, 0));
  loadArray = ownLoad.data();
  showParam = false;
  labelCount = 1;
  SetNickName("Box load Z " + FmtInt(num).str());
  UpdateGeometry();
}

void TBoxLoadComponent::ResolveReferences(bool followChain) {
  refComponent = FindReferenced(owner, refNum, [](int t) { return t == CT_TSDRIVER; });
  auto* driver = dynamic_cast<TTSDriverComponent*>(refComponent);
  if (!driver) {
    refComponent = nullptr;
    refNum = -1;
    loadArray = ownLoad.data();
  } else {
    loadArray = driver->Zair.data();
  }
  TComponentBase::ResolveReferences(followChain);
}

void TBoxLoadComponent::CollectReferences(std::vector<TRefPair>& pairs) {
  AppendReferencePair(*this, pairs);
  TComponentBase::CollectReferences(pairs);
}

void TBoxLoadComponent::RemapReferences(int* count, const std::vector<TRefPair>& pairs) {
  TakeReferencePair(*this, count, pairs);
  TComponentBase::RemapReferences(count, pairs);
}

void TBoxLoadComponent::DrawReference(Canvas& canvas, bool editMode) {
  DrawReferenceLine(canvas, editMode, showRef);
}

bool TBoxLoadComponent::Click(int x, int y) { return OpenBoxFamilyEditor(*this, x, y, true); }
bool TBoxLoadComponent::Edit(int x, int y) { return OpenBoxFamilyEditor(*this, x, y, false); }

void TBoxLoadComponent::Save(std::ostream& out) {
  TBoxComponentBase::Save(out);
  WriteKeyInt(out, "    refNum", refNum);
  WriteKeyInt(out, "    showRef", showRef ? 1 : 0);
  WriteClosing(out);
}

void TBoxLoadComponent::Load(std::istream& in) {
  TBoxComponentBase::Load(in);
  if (!commonBlockRead()) return;
  ReadKindBlock(in, [&](std::string& line) {
    if (ReadKeyInt(line, "refNum", refNum)) return;
    ReadKeyBool(line, "showRef", showRef);
  });
}
