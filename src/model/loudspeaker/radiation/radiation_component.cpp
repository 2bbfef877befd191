// The radiation element's network half: its reference, its branch
// impedance, the pressure at 1 m and its file block.
#include "radiation_component.h"

#include <cmath>
#include <tuple>

#include "loudspeaker/common/acoustics.h"
#include "core/document/app_context.h"
#include "core/components/label_draw.h"
#include "core/plot/canvas.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/helpers.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/support/pool.h"
#include "core/document/prompter.h"
#include "core/document/number_text.h"
#include "curve_files.h"
#include "core/curves/data.h"
#include "core/components/kind_roles.h"
#include "core/support/level_floor.h"

namespace {

// What a radiation element radiates for, as the kinds' roles say.
bool IsRadiatingKind(int typeId) {
  return RoleRefersTo(AcousticRole::Radiation, RolesOfKind(typeId).acousticRole);
}

}  // namespace

TRadiationComponent::TRadiationComponent(TGenFilter* design, int scale)
    : TBoxComponentBase(CT_RADIATION, 2, scale, design) {
  // radImpedance points at a full array of 1 + j0 from the start, so it can be read before a
  // reference is resolved.
  unityImpedance.fill(TComplex(1, 0));
  radImpedance = unityImpedance.data();
  showParam = false;
  labelCount = 1;
  combineR = true;
  hCurveMagOwn.layer = 3;
  hCurveMagOwn.pen = {RandomColor(), PS_SOLID, 2};
  hCurvePhaseOwn.layer = 3;
  hCurvePhaseOwn.pen = {RandomColor(), PS_SOLID, 1};
  hCurveMag = &hCurveMagOwn;
  hCurvePhase = &hCurvePhaseOwn;
  // The arrays are borrowed from the pool and go back in the destructor. Without a pool there is
  // no response array to write to, and ComputeAtPosition gives up on a null one.
  if (TDPoZeFiltList* pool = ArrayPool()) {
    positionResponse = pool->GetComplexArray();
    hMag = pool->GetRealArray();
    hPhase = pool->GetRealArray();
    if (positionResponse)
      std::fill_n(positionResponse, TDPoZeFiltList::kArrayPoints, TComplex(1, 0));
    hCurveMagOwn.SetValues(hMag);
    hCurvePhaseOwn.SetValues(hPhase);
  }
  tFuncData = MakeTransferFunctionData(owner);
  diffraction = std::make_unique<TDiffraction>();
  // The nickname comes first, because UpdateCurveNames hands it to both curves.
  SetNickName("Radiation Z " + FmtInt(num).str());
  UpdateCurveNames();
  UpdateGeometry();
}

TRadiationComponent::~TRadiationComponent() {
  if (!owner) return;
  TDPoZeFiltList& pool = context().pool();
  if (positionResponse) pool.ReleaseComplexArray(positionResponse);
  if (hMag) pool.ReleaseRealArray(hMag);
  if (hPhase) pool.ReleaseRealArray(hPhase);
}

// For a driver these names last only until the next PostSolve, which puts the driver's name in
// their place.
void TRadiationComponent::UpdateCurveNames() {
  hCurveMagOwn.SetName(nickName);
  hCurvePhaseOwn.SetName(nickName);
}

// --- reference -------------------------------------------------------------

bool TRadiationComponent::ResolveOwnReference() {
  // The old pointer is only compared, never followed, so it may belong to an element that is
  // already gone. Keep it that way.
  const TComponentBase* before = refComponent;
  refComponent = FindReferenced(owner, refNum, IsRadiatingKind);
  // The cast can give null although an element was found, for a kind that does not implement
  // RadiationSource. The branch then keeps the unity impedance and PostSolve does nothing, yet
  // DrawReference shows no mark, since that tests refComponent.
  source = dynamic_cast<RadiationSource*>(refComponent);
  radImpedance = source ? source->RadiationImpedance() : unityImpedance.data();
  // A number that finds no radiating element is dropped for good: the next Save writes -1, and an
  // element given that number later is not picked up.
  if (!refComponent) refNum = -1;
  if (before != refComponent && owner) {
    owner->components.listsStale = true;
    context().rebindSettingsDialog();
  }
  return before != refComponent;
}

void TRadiationComponent::ResolveReferences(bool followChain) {
  // The returned flag can be ignored here: on a change the call has already marked the lists
  // stale.
  ResolveOwnReference();
  TComponentBase::ResolveReferences(followChain);
}

void TRadiationComponent::CollectReferences(std::vector<TRefPair>& pairs) {
  AppendReferencePair(*this, pairs);
  TComponentBase::CollectReferences(pairs);
}

void TRadiationComponent::RemapReferences(int* count, const std::vector<TRefPair>& pairs) {
  // Own pair first, then the base's, the order in which CollectReferences appends them; keep the
  // two in step.
  TakeReferencePair(*this, count, pairs);
  TComponentBase::RemapReferences(count, pairs);
}

void TRadiationComponent::ReloadData() {
  ReloadTransferFunction(*this);
  TComponentBase::ReloadData();
}

void TRadiationComponent::DrawReference(Canvas& canvas, bool editMode) {
  if (!owner || page != owner->page || IsInEnclosureCard(owner)) return;
  // The mark comes before the edit-mode test, so it shows while editing too, whereas the line to
  // the source needs showRef and is left out in edit mode.
  if (!refComponent) DrawNoSourceMark(canvas);
  if (editMode || !showRef) return;
  DrawReferenceLine(canvas, editMode, showRef);
  // The pen is handed on dotted, as the schematic's second pass expects.
  canvas.setPen({COLOR_SILVER, PS_DOT, 3});
}

// Red, over the symbol, so that it does not meet the name and values below.
void TRadiationComponent::DrawNoSourceMark(Canvas& canvas) {
  canvas.save();
  CanvasFont font = ComponentLabelFont();
  font.color = COLOR_RED;
  canvas.setFont(font);
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
  canvas.textOut(bounds.left, bounds.top - 2, kRadiationNoSourceMark);
  canvas.restore();
}

void TRadiationComponent::BaffleUnits(int baffleNum, std::vector<BaffleUnit>& out) {
  // With dType 0 the element uses no diffraction, so it places nothing on a baffle even when
  // baffleRef matches.
  if (dType == 0 || baffleRef != baffleNum || !source) return;
  const double r = source->PistonRadius();
  // The offset and aim arrays hold four entries, so this relies on RadiatingUnits staying within
  // 1..4, which the sources ensure through ClampedUnits. The units share one radius.
  for (int k = 0; k < source->RadiatingUnits(); ++k)
    out.push_back({dX[k], dY[k], dZ[k], phiX[k], phiY[k], r, false});
}

// Like the other box-family kinds: only a click on the element itself, on
// the current page and not inside an enclosure card.
bool TRadiationComponent::Click(int x, int y) { return OpenBoxFamilyEditor(*this, x, y, true); }

bool TRadiationComponent::Edit(int x, int y) { return OpenBoxFamilyEditor(*this, x, y, false); }

// --- network ---------------------------------------------------------------

void TRadiationComponent::PostSolve(const TComplex* x, int i) {
  if (!source || !owner || i < 0 || i >= kPoints) return;
  const TGenSettings& st = *owner->settings;
  DriverRadiation driver;
  if (source->Driver(driver) && driver.name) {
    // A driver's sound is shown under the driver's name; renamed only when
    // it differs, so the per-point pass allocates nothing.
    if (hCurveMagOwn.name != *driver.name) hCurveMagOwn.SetName(*driver.name);
    if (hCurvePhaseOwn.name != *driver.name) hCurvePhaseOwn.SetName(*driver.name);
  }
  // The pressure drop from pin 1 to pin 2; divided by the radiation impedance below it gives the
  // volume velocity U through the branch.
  const TComplex d = x[nodeOfPin[1]] - x[nodeOfPin[2]];
  // A point past the end of the grid counts as 0 Hz, which makes p zero and so puts it on the
  // floor.
  const double f = i < static_cast<int>(st.f.size()) ? st.f[i] : 0.0;
  // A full-space monopole at 1 m: 2·pi·f·rho·U / (4·pi) reduces to f·rho·U / 2, hence the 0.5. At
  // 100 Hz, U = 0.001 m³/s gives 0.05 · kRho in Pa, then taken relative to the reference pressure.
  TComplex p = f * (TComplex(0, -0.5) * d) / radImpedance[i] * acoustics::kRho /
               acoustics::kRefPressure;
  if (invert) p = -p;
  // Written as a negated test so that NaN, for instance from a zero impedance, also lands on the
  // floor; p < kLevelFloor would let it through. It follows the inversion, so the floor value is
  // positive either way.
  if (!(std::abs(p) >= kLevelFloor)) p = TComplex(kLevelFloor, 0);
  pressure[i] = p;
}

// --- file block --------------------------------------------------------------

void TRadiationComponent::Save(std::ostream& out) {
  TBoxComponentBase::Save(out);
  WriteKeyInt(out, "    invert", invert ? 1 : 0);
  WriteKeyInt(out, "    refNum", refNum);
  WriteKeyInt(out, "    showRef", showRef ? 1 : 0);
  WriteKeyInt(out, "    baffleRef", baffleRef);
  WriteKeyInt(out, "    diffractOnly", diffractOnly ? 1 : 0);
  WriteKeyDoubles(out, "    dX", dX);
  WriteKeyDoubles(out, "    dY", dY);
  WriteKeyDoubles(out, "    dZ", dZ);
  const TransferFunctionFile file = TransferFunctionFileOf(*this);
  WriteKeyInt(out, "    tFuncData->flat", file.flat ? 1 : 0);
  WriteKeyInt(out, "    tFuncData->valid", file.valid ? 1 : 0);
  // A copy, so that making the path relative for the file leaves the name in use alone.
  std::string name = file.fName;
  if (owner) owner->MakeRelativePath(name);
  WriteKeyString(out, "    tFuncData->fName", name, "    ");
  WriteKeyInt(out, "    tFuncEnable", tFuncEnable ? 1 : 0);
  WriteKeyE9(out, "    tFuncOffset", tFuncOffset);
  WriteKeyInt(out, "    df->dType", dType);
  WriteKeyDoubles(out, "    phiX", phiX);
  WriteKeyDoubles(out, "    phiY", phiY);
  WriteKeyPen(out, "    hCurveMag", hCurveMagOwn.pen);
  WriteKeyPen(out, "    hCurvePhase", hCurvePhaseOwn.pen);
  WriteKeyBools(out, "    showh", showh);
  WriteKeyInt(out, "    combineR", combineR ? 1 : 0);
  WriteClosing(out);
}

void TRadiationComponent::Load(std::istream& in) {
  TBoxComponentBase::Load(in);
  // Cleared first, so the list describes this load alone.
  loadProblems.clear();
  combineR = true;  // a block written before the key existed
  // Starts from the present name and flags, so a key absent from the block leaves its value
  // unchanged.
  TransferFunctionFile file = TransferFunctionFileOf(*this);
  if (commonBlockRead()) {
    // The first key that matches claims the line and returns true; a line that none of them knows
    // returns false to the reader.
    ReadKindBlock(in, kindBlockKept, [&](std::string& line) {
      std::array<bool, 3> flags = showh;
      std::string text;
      if (ReadKeyBool(line, "invert", invert)) return true;
      // Only the number is read. refComponent, source and radImpedance stay as they were until
      // ResolveOwnReference runs.
      if (ReadKeyInt(line, "refNum", refNum)) return true;
      if (ReadKeyBool(line, "showRef", showRef)) return true;
      if (ReadKeyInt(line, "baffleRef", baffleRef)) return true;
      if (ReadKeyBool(line, "diffractOnly", diffractOnly)) return true;
      if (ReadKeyChecked(line, kOffsetX, dX)) return true;
      if (ReadKeyChecked(line, kOffsetY, dY)) return true;
      if (ReadKeyChecked(line, kOffsetZ, dZ)) return true;
      if (ReadKeyBool(line, "tFuncData->flat", file.flat)) return true;
      if (ReadKeyBool(line, "tFuncData->valid", file.valid)) return true;
      if (ReadKeyBool(line, "tFuncEnable", tFuncEnable)) return true;
      if (ReadKeyChecked(line, kTFuncOffset, tFuncOffset)) return true;
      if (ReadKeyString(line, in, "tFuncData->fName", text)) {
        if (owner) owner->MakeAbsolutePath(text);
        file.fName = std::move(text);
        return true;
      }
      if (ReadKeyChoice(line, "df->dType", dType, ChoiceRange{0, 2})) return true;
      if (ReadKeyChecked(line, kAimX, phiX)) return true;
      if (ReadKeyChecked(line, kAimY, phiY)) return true;
      if (ReadKeyPen(line, "hCurveMag", hCurveMagOwn.pen)) return true;
      if (ReadKeyPen(line, "hCurvePhase", hCurvePhaseOwn.pen)) return true;
      // Read into a copy, so showh changes only when the whole line was accepted.
      if (ReadKeyBools(line, "showh", flags)) {
        showh = flags;
        return true;
      }
      return ReadKeyBool(line, "combineR", combineR);
    });
  }
  // Name and flags arrive on separate lines, so they are gathered in file and applied together
  // once the block is read.
  SetTransferFunctionFile(*this, file);
  ReportPartNotes(*this, loadProblems);
  UpdateCurveNames();
}
