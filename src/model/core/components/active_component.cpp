#include "active_component.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "active_shared.h"
#include "core/circuit/complex_ops.h"
#include "core/circuit/solver_access.h"
#include "core/document/lent_buffer.h"
#include "core/document/gen_filter.h"
#include "core/support/helpers.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/given_keys.h"
#include "core/document/key_value.h"
#include "core/document/line_reader.h"
#include "core/support/pool.h"
#include "core/document/number_text.h"
#include "core/document/unread_lines.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"
#include "core/support/level_floor.h"

namespace {

std::unique_ptr<TCurve> MakeCurve(const double* data) {
  auto curve = std::make_unique<TCurve>(data, "---");
  curve->pen.color = RandomColor();
  curve->layer = 2;
  return curve;
}

// A pen style outside the stored styles is drawn solid.
void KeepKnownStyle(TPen& pen) {
  if (pen.style < PS_SOLID || pen.style > PS_INSIDEFRAME) pen.style = PS_SOLID;
}

}  // namespace

TActiveComponent::TActiveComponent(int type, int pins, int scale, TGenFilter* design)
    : TComponentBase(type, pins, scale, design) {
  if (TDPoZeFiltList* pool = ArrayPool()) {
    zMag = pool->GetRealArray();
    zPhase = pool->GetRealArray();
    iMag = pool->GetRealArray();
    // A given-back array keeps its old contents.
    if (zMag) std::fill_n(zMag, TDPoZeFiltList::kArrayPoints, 1.0);
    if (zPhase) std::fill_n(zPhase, TDPoZeFiltList::kArrayPoints, 0.0);
    if (iMag) std::fill_n(iMag, TDPoZeFiltList::kArrayPoints, 0.0);
  }
  ownedCCurve_ = MakeCurve(iMag);
  ownedZCurveMag_ = MakeCurve(zMag);
  ownedZCurvePhase_ = MakeCurve(zPhase);
  if (zPhase) {
    pendingPhase_ = std::make_unique<TPendingPhase>(zPhase);
    ownedZCurvePhase_->SetValues(zPhase, pendingPhase_.get());
  }
  cCurve = ownedCCurve_.get();
  zCurveMag = ownedZCurveMag_.get();
  zCurvePhase = ownedZCurvePhase_.get();
}

TActiveComponent::~TActiveComponent() {
  cCurve = zCurveMag = zCurvePhase = nullptr;
  if (!owner) return;
  TDPoZeFiltList& pool = context().pool();
  for (double* array : {zMag, zPhase, iMag})
    if (array) pool.ReleaseRealArray(array);
  zMag = zPhase = iMag = nullptr;
}

void TActiveComponent::UpdateCurveNames() {
  if (zCurveMag) zCurveMag->SetName(nickName);
  if (zCurvePhase) zCurvePhase->SetName(nickName);
}

void TActiveComponent::PostSolve(const TComplex* result, int freqIndex) {
  if (!result || freqIndex < 0 || freqIndex >= TDPoZeFiltList::kArrayPoints) return;
  const TComplex current = result[currentIndex];
  const TComplex voltage = result[outputNode];
  TComplex z;
  // The tests decide as std::abs would, without its square root where a
  // part alone reaches the limit (the usual case, once per grid point).
  // The limit follows the source level: an impedance is the same at any.
  const double nothing = kLevelFloor * (owner ? SourceLevelScaleOf(owner->matrices.get()) : 1.0);
  if (cplx::ModulusBelow(current, nothing)) {
    z = 1e9;  // no current: an open output
  } else if (cplx::ModulusBelow(voltage, nothing)) {
    z = 1e-9;  // no voltage: a shorted output
  } else {
    // The current flows from the output node into the block.
    z = cplx::Quotient(-voltage, current);
  }
  if (workArray) workArray[freqIndex] = z;
  if (iMag) iMag[freqIndex] = cplx::Abs(current);
  if (zMag) zMag[freqIndex] = cplx::Abs(z);
  if (pendingPhase_) pendingPhase_->Follow(freqIndex, z);
}

// --- file section --------------------------------------------------------

void TActiveComponent::Save(std::ostream& out) {
  SaveHeader(out);
  out << "  {\n";
  if (!nickName.empty()) WriteKeyString(out, "   nickName", nickName, "   ");
  WriteKeyInt(out, "   showz", showz);
  WriteKeyInt(out, "   showi", showi);
  WriteKeyInt(out, "   combineR", combineR);
  WriteKeyInt(out, "   combineZ", combineZ);
  WriteKeyPen(out, "   zCurveMag", zCurveMag->pen);
  WriteKeyPen(out, "   zCurvePhase", zCurvePhase->pen);
  WriteKeyPen(out, "   cCurve", cCurve->pen);
  bodyKept.Write(out);
}

void TActiveComponent::Load(std::istream& in) {
  Lent<std::string> lent;
  std::string& line = *lent;
  kindKept.clear();
  const bool bodyFollows = LoadHeader(in);
  PartValuesBlocks valueBlocks(LinesRead(in));
  valueBlocks_ = &valueBlocks;
  const bool more = bodyFollows && LoadActivePart(line, in);
  UpdateCurveNames();
  if (more) ReadBlockLines(line, in);
  valueBlocks_ = nullptr;
}

bool TActiveComponent::ValuesGivenAgain(std::istream& in, const std::string& line) {
  if (!valueBlocks_ || !valueBlocks_->See(in, line)) return false;
  GivenKeys keys;
  Lent<std::string> lent;
  std::string& next = *lent;
  while (PeekLine(in, next) && !IsSectionEnd(next) && !next.starts_with("   {")) {
    ReadLine(in, next);
    keys.See(in, next);
    if (!OfferActiveKey(next, in)) bodyKept.Keep(in, next);
  }
  keys.NoteAll();
  UpdateCurveNames();
  return true;
}

bool TActiveComponent::HasNoActivePart() const {
  return typeId == CT_GAIN && release[0] <= 5 && release[1] < 100 && release[2] <= 0;
}

bool TActiveComponent::LoadActivePart(std::string& line, std::istream& in) {
  // A damaged section may lack the active part's end: the section's own
  // end stops the reading either way, so no later section is swallowed.
  if (!ReadLine(in, line) || IsSectionEnd(line)) return false;
  if (HasNoActivePart()) return true;  // its first line is passed over
  UnreadLines unread;
  LoneBraces braces(kInPartValues);
  GivenKeys keys;
  bool more = true;
  while (more) {
    if (line.starts_with("   {")) {
      if (!OpensNothing(in, 3)) break;
      unread.SkipStrayOpening(in, line);
    } else if (!braces.Stray(in, line)) {
      // A block without its own lines reads a values block given again here.
      if (valueBlocks_) valueBlocks_->See(in, line);
      keys.See(in, line);
      if (!OfferActiveKey(line, in)) bodyKept.Keep(in, line);
    }
    more = ReadLine(in, line) && !IsSectionEnd(line);
  }
  unread.NoteAll();
  braces.NoteAll();
  keys.NoteAll();
  return more;
}

bool TActiveComponent::OfferActiveKey(std::string& line, std::istream& in) {
  std::string text;
  if (ReadKeyString(line, in, "nickName", text)) {
    // An empty name is saved as none (the part's default name); read so.
    if (!text.empty()) SetNickName(std::move(text));
    return true;
  }
  if (ReadKeyBool(line, "showi", showi) || ReadKeyBool(line, "showz", showz) ||
      ReadKeyBool(line, "combineR", combineR) || ReadKeyBool(line, "combineZ", combineZ))
    return true;
  const std::pair<const char*, TCurve*> pens[] = {
      {"zCurveMag", zCurveMag}, {"zCurvePhase", zCurvePhase}, {"cCurve", cCurve}};
  for (auto [key, curve] : pens) {
    if (ReadKeyPen(line, key, curve->pen)) {
      KeepKnownStyle(curve->pen);
      return true;
    }
  }
  return false;
}

void TActiveComponent::ReadBlockLines(std::string& line, std::istream& in) {
  ReadSectionKeys(in, kInOwnBlock, [&](std::string& l) { ValuesGivenAgain(in, l); });
}
