/*
 * Presents a constant 1 ohm load to the solver and turns the solved voltage between its two pins
 * into curves and a filter target. Compute fills the load, PostSolve then takes one grid point at
 * a time and stores voltage, impedance, level and phase, and ComputeAtPosition afterwards
 * overwrites the response with 1. The constructor points the base class's curve and array pointers
 * at this object's own arrays, so those steps write straight into what the base class reads. Save
 * and Load widen the pin range for the time of the base class call, because the file section holds
 * more points than the element has pins.
 */
#include "klippel_component.h"

#include <algorithm>
#include <cmath>

#include "core/document/gen_filter.h"
#include "core/support/helpers.h"
#include "core/support/phase_degrees.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "core/support/dpozefilt.h"
#include "loudspeaker/common/acoustics.h"
#include "core/support/level_floor.h"

namespace {

constexpr int kFilePins = 8;  // the section always holds pt[0]..pt[8]

// Assigning a new TCurve replaces the whole object, so layer and pen have to be set after it.
void InitCurve(TCurve& c, const double* data, int layer, int width) {
  c = TCurve(data, "");
  c.layer = layer;
  c.pen = {RandomColor(), PS_SOLID, width};
}

// Limits the count to the array size. A negative count becomes 0, and the grid loops then do
// nothing.
int GridCount() { return std::clamp(GetFreqPointCount(), 0, TKlippelComponent::kPoints); }

}  // namespace

TKlippelComponent::TKlippelComponent(TGenFilter* design, int scale)
    : TBoxComponentBase(CT_KLIPPEL, 2, scale, design) {
  // Pin positions are offsets from pt[0], which UpdateGeometry adds back when it lays out the
  // leads.
  pt[1] = {-7, -6};
  pt[2] = {-7, 6};
  pt[9] = {-5, -8};
  pt[10] = {-5, 10};
  pt[11] = {-5, 8};
  labelCount = 3;
  minDrag = 1;
  maxDrag = 40;
  // Both targets start at 1, so their product is 1 until PostSolve writes the first one.
  filterTarget.fill(TComplex(1, 0));
  filterTargetUnit.fill(TComplex(1, 0));
  InitCurve(zMagCurve, zMagArray.data(), 2, 1);
  InitCurve(zPhaseCurve, zPhaseArray.data(), 2, 1);
  InitCurve(vMagCurve, vMag.data(), 3, 2);
  InitCurve(vPhaseCurve, vPhase.data(), 3, 1);
  InitCurve(posMagCurve, posMag.data(), 3, 2);
  InitCurve(posPhaseCurve, posPhase.data(), 3, 1);
  InitCurve(posGDelayCurve, posGDelay.data(), 3, 1);
  InitCurve(coneCurve, coneExcursion.data(), 3, 2);
  zMag = zMagArray.data();
  zPhase = zPhaseArray.data();
  gMag = vMag.data();
  gPhase = vPhase.data();
  hMag = posMag.data();
  hPhase = posPhase.data();
  hGDelay = posGDelay.data();
  positionResponse = response.data();
  zCurveMag = &zMagCurve;
  zCurvePhase = &zPhaseCurve;
  gCurveMag = &vMagCurve;
  gCurvePhase = &vPhaseCurve;
  hCurveMag = &posMagCurve;
  hCurvePhase = &posPhaseCurve;
  hCurveGDelay = &posGDelayCurve;
  cExCurveMag = &coneCurve;
  filter = std::make_unique<TDPoZeFilt>(this, filterTarget.data(), filterTargetUnit.data(), nullptr);
  // The name must be set before UpdateCurveNames copies it, and the filter must exist by then to
  // receive it too.
  SetNickName("KLIPPEL transducer model " + FmtInt(num).str());
  UpdateCurveNames();
  UpdateGeometry();
}

TKlippelComponent::~TKlippelComponent() { filter.reset(); }

// Each lead runs from its pin vertically to 6 units above or below the centre, then across to the
// centre line. With pt[0] at (20, 20) and a scale of 6, the bounds are 96 to 144 across and 78 to
// 162 down.
void TKlippelComponent::UpdateGeometry() {
  const GridPoint o = pt[0];
  for (int i = 1; i <= 2; ++i) {
    const int t = i == 1 ? -6 : 6;
    leads[i] = {GridPoint{o.x + pt[i].x, o.y + pt[i].y}, GridPoint{o.x + pt[i].x, o.y + t},
                GridPoint{o.x, o.y + t}};
    leadCount[i] = 3;
  }
  const int g = gridScale;
  bounds = {(o.x - 4) * g, (o.y - 7) * g, (o.x + 4) * g, (o.y + 7) * g};
}

void TKlippelComponent::UpdateCurveNames() {
  for (TCurve* c : {&zMagCurve, &vMagCurve, &posMagCurve}) c->SetName(nickName + ", mag");
  for (TCurve* c : {&zPhaseCurve, &vPhaseCurve, &posPhaseCurve}) c->SetName(nickName + ", phase");
  posGDelayCurve.SetName(nickName);
  coneCurve.SetName(nickName);
  if (filter) filter->SetCurveNames(nickName.c_str());
}

// The click is taken and nothing opens: the element has no dialog.
bool TKlippelComponent::TakesClick(int x, int y) {
  // The bounds' edges count as inside, and a click is refused when another page is showing.
  return owner && page == owner->page && x >= bounds.left && x <= bounds.right && y >= bounds.top &&
         y <= bounds.bottom;
}
bool TKlippelComponent::Click(int x, int y) { return TakesClick(x, y); }
bool TKlippelComponent::Edit(int x, int y) { return TakesClick(x, y); }

// The pin index is raised so that the base class writes pt[0] to pt[8], then put back to its
// former value.
void TKlippelComponent::Save(std::ostream& out) {
  const int pins = lastPinIndex;
  lastPinIndex = kFilePins;
  TBoxComponentBase::Save(out);
  lastPinIndex = pins;
  WriteClosing(out);
}

// Reads with the same widened range that Save uses, then returns to the element's two pins. The
// kind block is read only if the common block was, and its callback accepts no key. Names and
// leads are rebuilt last, from the loaded name and points.
void TKlippelComponent::Load(std::istream& in) {
  lastPinIndex = kFilePins;
  TBoxComponentBase::Load(in);
  lastPinIndex = 2;
  if (commonBlockRead()) ReadKindBlock(in, kindBlockKept, [](std::string&) { return false; });
  UpdateCurveNames();
  UpdateGeometry();
}

void TKlippelComponent::Compute(const TComplex*) {
  if (!workArray) return;
  const int step = std::max(1, GetFreqStep());
  for (int i = 0; i < GridCount(); i += step) workArray[i] = TComplex(1, 0);
}

// Nodes at 3 V and 1 V give 2 V, a level of about 6.02 dB. The floor added to the real part keeps
// the logarithm finite when both pins have the same voltage; pinVoltage keeps the value without
// it.
void TKlippelComponent::PostSolve(const TComplex* x, int i) {
  if (!x || i < 0 || i >= kPoints) return;
  const TComplex v = x[nodeOfPin[1]] - x[nodeOfPin[2]];
  pinVoltage[i] = v;
  const TComplex target(v.real() + kLevelFloor, v.imag());
  filterTarget[i] = target;
  response[i] = target;
  vMag[i] = 20 * std::log10(std::abs(target));
  vPhase[i] = PhaseDegreesNoOffset(target);
  const TComplex z = workArray ? workArray[i] : TComplex(1, 0);
  zMagArray[i] = std::abs(z);
  zPhaseArray[i] = PhaseDegreesNoOffset(z);
  // The excursion curve is a constant and does not depend on the solved voltage.
  coneExcursion[i] = 2828.0;
}

// A negative index fills the whole grid in steps, any other only its own point. It writes the same
// array as PostSolve, so whichever runs last decides what response holds.
void TKlippelComponent::ComputeAtPosition(double, double, int freqIndex) {
  const int step = std::max(1, GetFreqStep());
  const int count = GridCount();
  if (freqIndex >= count) return;
  const int from = freqIndex < 0 ? 0 : freqIndex;
  const int to = freqIndex < 0 ? count : freqIndex + 1;
  for (int i = from; i < to; i += step) response[i] = TComplex(1, 0);
}
