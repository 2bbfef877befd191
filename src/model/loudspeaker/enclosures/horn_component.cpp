/*
 * Puts one horn section into the network as a component: it holds the editable values, keeps areas
 * and flare rate in step, and fills the per-frequency arrays behind the two-port and the curves.
 * An edit runs through UpdateDependentParameters, which either accepts the whole set or puts the
 * last accepted one back. Compute turns the current record into the mouth load and the wave terms;
 * TwoPortAt combines these, and PostSolve uses the same two-port to get the throat impedance from
 * a solution. Compute must therefore run before PostSolve, with the values unchanged in between.
 */
#include "horn_component.h"

#include <algorithm>
#include <cmath>

#include "box_component.h"
#include "core/document/gen_filter.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "core/plot/graph_assignment.h"
#include "core/settings/gen_settings.h"
#include "core/support/helpers.h"
#include "loudspeaker/common/radiating_curves.h"
#include "core/support/angles.h"

namespace {

TComp MakeHornParam(TComponentBase* owner, const char* name, double value, double min, double max,
                    StepMode stepMode, const char* format, const char* unit, double scale) {
  TComp p(owner, stepMode, name, value, min, max, format, format, unit, scale);
  p.showInLabel = true;
  p.showInGrid = true;
  return p;
}

// Pairs the rows by position and copies only values, limits and the conical flag; names, formats
// and label flags stay with the target. The target's TComp objects stay where they are, which
// matters because AddParam was given pointers to those of values[0].
void CopyRecord(THornComponent::TCData& from, THornComponent::TCData& to) {
  const auto src = from.Rows();
  const auto dst = to.Rows();
  for (std::size_t k = 0; k < src.size(); ++k) {
    dst[k]->val = src[k]->val;
    dst[k]->minVal = src[k]->minVal;
    dst[k]->maxVal = src[k]->maxVal;
  }
  to.isConical = from.isConical;
}

// The arrays hold kPoints entries, so a larger grid is cut off here instead of running past them.
int SolvedCount() { return std::clamp(GetFreqPointCount(), 0, THornComponent::kPoints); }

}  // namespace

THornComponent::TCData::TCData(TComponentBase* owner)
    : length(MakeHornParam(owner, "length", 2.0, 1e-6, 100, StepMode::FivePercent, "%1.2f", "cm", 100)),
      throatArea(MakeHornParam(owner, "T area", 1e-4, 1e-6, 100, StepMode::FivePercent, "%1.2f", "cm^2", 10000)),
      mouthArea(MakeHornParam(owner, "M area", 1.0, 1e-6, 100, StepMode::FivePercent, "%1.2f", "cm^2", 10000)),
      loss(MakeHornParam(owner, "loss", 0.001, -100, 100, StepMode::FivePercent, "%1.3f", "", 1)),
      co(MakeHornParam(owner, "Co", 340.0, 200, 340, StepMode::FivePercent, "%1.1f", "m/s", 1)),
      flare(MakeHornParam(owner, "flare rate", 0.1, -10, 10, StepMode::Tenth, "%1.3f", "", 1)),
      shape(MakeHornParam(owner, "shape", 1.0, 0, 1, StepMode::Tenth, "%1.3f", "", 1)) {}

THornComponent::THornComponent(TGenFilter* design, int scale)
    : TBoxComponentBase(CT_HORN, 4, scale, design) {
  values[0] = std::make_unique<TCData>(this);
  values[1] = std::make_unique<TCData>(this);
  for (TComp* p : current().Rows()) AddParam(p);
  pt[1] = {-4, -4};
  pt[2] = {-4, 4};
  pt[3] = {4, -4};
  pt[4] = {4, 4};
  pt[9] = {-4, -5};
  pt[10] = {-4, 5};
  labelCount = 2;
  AttachRadiatingCurves(*this, hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn);
  hCurveGDelayOwn.pen = {COLOR_RED, PS_SOLID, 1};
  zThroatReCurve = TCurve(zThroatRe.data(), "");
  zThroatReCurve.pen = {COLOR_BLUE, PS_SOLID, 1};
  zThroatImCurve = TCurve(zThroatIm.data(), "");
  zThroatImCurve.pen = {COLOR_RED, PS_SOLID, 1};
  zThroatReCurve.layer = zThroatImCurve.layer = 3;
  SetNickName("Horn " + FmtInt(num).str());
  // The order counts: areas and flare rate are joined first, so that Accept records a consistent
  // set for the first refused edit to fall back on.
  JoinDefaultAreas();
  ShowFlareAndShape();
  Accept();
  UpdateCurveNames();
  UpdateGeometry();
}

void THornComponent::UpdateGeometry() {
  const GridPoint o = pt[0];
  // Odd pins turn in at row -2 and even pins at row +2 from the origin: with the origin at (10,
  // 10), pin 1 runs (6, 6), (6, 8), (10, 8).
  for (int i = 1; i <= 4; ++i) {
    const int t = i % 2 == 1 ? -2 : 2;
    leads[i] = {GridPoint{o.x + pt[i].x, o.y + pt[i].y}, GridPoint{o.x + pt[i].x, o.y + t},
                GridPoint{o.x, o.y + t}};
    leadCount[i] = 3;
  }
  const int g = gridScale;
  bounds = {(o.x - 4) * g, (o.y - 4) * g, (o.x + 4) * g, (o.y + 4) * g};
}

bool THornComponent::Click(int x, int y) { return OpenBoxFamilyEditor(*this, x, y, true); }
bool THornComponent::Edit(int x, int y) { return OpenBoxFamilyEditor(*this, x, y, false); }

void THornComponent::StoreValues(int index) {
  if (index == 0 || index == 1) CopyRecord(*values[0], *values[1]);
}

void THornComponent::RestoreValues(int index) {
  if (index == 0 || index == 1) CopyRecord(*values[1], *values[0]);
}

void THornComponent::UpdateCurveNames() {
  NameRadiatingCurves(*this, hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn);
  zThroatReCurve.SetName(nickName + ", real");
  zThroatImCurve.SetName(nickName + ", imag");
}

horn::Profile THornComponent::Shape() const {
  const TCData& d = current();
  return {d.length.val, d.throatArea.val, d.mouthArea.val, d.flare.val, d.shape.val, d.isConical};
}

// --- dependency rule -------------------------------------------------------

// Flare rate and shape are shown (grid, schematic, description) only for
// the exponential family.
void THornComponent::ShowFlareAndShape() {
  TCData& d = current();
  d.flare.showInLabel = d.shape.showInLabel = !d.isConical;
  // Flare rate and shape are the last two of the seven rows, so a count of 5 leaves out just
  // these.
  visibleParamCount = d.isConical ? 5 : -1;
}

// The rows' defaults name the areas and the flare rate apart; the area rule
// makes them one horn, so that a new horn's values, its profile and its
// response agree before any edit (a file's values replace them).
void THornComponent::JoinDefaultAreas() {
  TCData& d = current();
  const horn::Derived joined = horn::FlareFromAreas(Shape());
  // With the row defaults, sqrt(1.0 / 1e-4) = 100 and ln(100) / 2.0 m give a flare rate of about
  // 2.303 in place of 0.1.
  d.flare.val = joined.flare;
  d.shape.val = std::clamp(joined.shape, 0.0, 1.0);
  // The stored record gets the same values, so a restore before any store also yields a joined
  // horn.
  CopyRecord(d, *values[1]);
}

void THornComponent::Accept() {
  const auto rows = current().Rows();
  for (std::size_t k = 0; k < rows.size(); ++k) accepted_[k] = rows[k]->val;
  acceptedConical_ = current().isConical;
}

// Expects the new value to be in its row already. The loss row matches neither branch, since
// nothing is derived from it, and is simply accepted.
void THornComponent::UpdateDependentParameters(int gridIndex) {
  TCData& d = current();
  ShowFlareAndShape();
  const char* refused = nullptr;
  if (gridIndex >= kLength && gridIndex <= kMouthArea) {
    const horn::Derived r = horn::FlareFromAreas(Shape());
    // Nothing is written until the result has passed. The limits repeat those of the flare row and
    // must change with them.
    if (std::isfinite(r.flare) && r.flare >= -10 && r.flare <= 10 && std::isfinite(r.shape)) {
      d.shape.val = std::clamp(r.shape, 0.0, 1.0);
      d.flare.val = r.flare;
    } else {
      refused = "flare rate";
    }
  } else if (gridIndex >= kSoundSpeed && gridIndex <= kShape) {
    // With a throat of 1e-4 m^2, length 2 and shape 1, a flare rate of 3 gives 1e-4 * e^12, about
    // 16.3 m^2, and passes; 10 gives 1e-4 * e^40 and is refused.
    const double area = horn::MouthAreaFromFlare(Shape());
    if (std::isfinite(area) && area >= 1e-6 && area <= 100) {
      d.mouthArea.val = area;
    } else {
      refused = "mouth area";
    }
  }
  if (!refused) {
    refusal_.clear();
    Accept();
    return;
  }
  const auto rows = d.Rows();
  // All rows go back, the edited one included, and the flag with them, so the label flags have to
  // be set again.
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k]->val = accepted_[k];
  d.isConical = acceptedConical_;
  ShowFlareAndShape();
  refusal_ = nickName + ": " + refused + " out of range, change refused";
  PutPendingMessage(refusal_);
}

// --- network ----------------------------------------------------------------

void THornComponent::Compute(const TComplex* s) {
  // A null s stands for the frequency grid of the owner's settings; without that either, the
  // arrays keep their earlier contents.
  if (!s && owner && owner->settings) s = owner->settings->s.data();
  if (!s) return;
  const TCData& d = current();
  const horn::Profile p = Shape();
  const double c = d.co.val;
  const int count = SolvedCount();
  for (int i = 0; i < count; i += GetFreqStep()) zMouth[i] = horn::MouthImpedance(p.mouthArea, c, s[i]);
  const horn::WaveConstants w = horn::Constants(p);
  const TComplex nan(std::nan(""), 0);
  for (int i = 0; i < count; ++i) {
    horn::WaveTerms t = horn::Terms(p, w, d.loss.val, c, s[i]);
    // A term that is no number (a removable singularity hit exactly, values
    // from a file that do not fit together) makes the point singular rather
    // than letting infinities cancel into a wrong finite answer.
    const bool bad = !t.Finite() || !std::isfinite(zMouth[i].real()) ||
                     !std::isfinite(zMouth[i].imag());
    // Marking this one term is enough: it enters w, q and r in Combine and reaches sTerm and t
    // through them.
    if (bad) t.fwdTransfer = nan;
    fwdTransfer[i] = t.fwdTransfer;
    bwdTransfer[i] = t.bwdTransfer;
    zFwdThroat[i] = t.zFwdThroat;
    zFwdMouth[i] = t.zFwdMouth;
    zBwdThroat[i] = t.zBwdThroat;
    zBwdMouth[i] = t.zBwdMouth;
  }
}

horn::TwoPort THornComponent::TwoPortAt(int i) const {
  // The braces fill WaveTerms in its declared order. The index is not checked here, so callers
  // keep it within 0..kPoints-1.
  return horn::Combine({fwdTransfer[i], bwdTransfer[i], zFwdThroat[i], zFwdMouth[i], zBwdThroat[i],
                        zBwdMouth[i]});
}

void THornComponent::PostSolve(const TComplex* x, int i) {
  if (i < 0 || i >= kPoints) return;
  const TComplex pT = x[nodeOfPin[1]] - x[nodeOfPin[2]];
  const TComplex uM = x[mouthFlowIndex];
  const horn::TwoPort n = TwoPortAt(i);
  // The tiny offset keeps pT / uT defined when the throat flow is exactly zero.
  const TComplex uT = (n.q * pT + n.r * uM) / n.w + 1e-32;
  const TCData& d = current();
  // Normalised to rho c / S_T, so 1 is the plane-wave value of a tube with the throat's area; at
  // 340 m/s and 1e-4 m^2 the divisor is about 4.01e6.
  zThroat[i] = (pT / uT) / (horn::kRho * d.co.val / d.throatArea.val);
  zThroatRe[i] = zThroat[i].real();
  zThroatIm[i] = zThroat[i].imag();
}

std::vector<TCurve*> THornComponent::PageCurves(int graphPage) {
  if (graphPage == GP_THROAT_Z) return {&zThroatReCurve, &zThroatImCurve};
  return TBoxComponentBase::PageCurves(graphPage);
}

double THornComponent::PistonRadius() const {
  return std::sqrt(std::max(0.0, current().mouthArea.val) / kPiExact);
}

PositionArrays THornComponent::PositionOutputs(TComponentBase&) {
  return {positionResponse, hMag, hPhase, hGDelay};
}

// --- description and file block ---------------------------------------------

std::vector<std::string> THornComponent::Describe() {
  const TCData& d = current();
  std::vector<std::string> lines{nickName, d.isConical ? " Conical" : " Exponential"};
  const int shown = d.isConical ? 5 : 7;
  for (int k = 0; k < shown && k < paramCount; ++k) {
    const TComp& p = *params[k];
    lines.push_back(" " + p.name + "\t" + ValueText(p) + " " + p.unit);
  }
  return lines;
}

void THornComponent::Save(std::ostream& out) {
  TBoxComponentBase::Save(out);
  WriteKeyInt(out, "    isConical", current().isConical ? 1 : 0);
  WriteRadiatingPens(out, hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn);
  WriteKeyPen(out, "    zThR", zThroatReCurve.pen);
  WriteKeyPen(out, "    zThI", zThroatImCurve.pen);
  WriteClosing(out);
}

void THornComponent::Load(std::istream& in) {
  TBoxComponentBase::Load(in);
  TCData& d = current();
  if (commonBlockRead()) {
    ReadKindBlock(in, kindBlockKept, [&](std::string& line) {
      if (ReadKeyBool(line, "isConical", d.isConical)) return true;
      if (ReadRadiatingPen(line, hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn)) return true;
      if (ReadKeyPen(line, "zThR", zThroatReCurve.pen)) return true;
      return ReadKeyPen(line, "zThI", zThroatImCurve.pen);
    });
  }
  ShowFlareAndShape();
  // The file's values become the fallback for a refused edit as they stand; the area rule is not
  // applied to them here.
  Accept();
  UpdateCurveNames();
  UpdateGeometry();
}
