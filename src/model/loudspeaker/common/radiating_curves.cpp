/*
 * Ties a component's arrays to three plot curves, names them, and writes and reads their pens.
 * Attaching comes first, since it replaces the curves whole and would discard names and pens set
 * earlier. PsdWeight stands apart and turns the design's power spectrum into an amplitude weight.
 */
#include "radiating_curves.h"

#include <cmath>

#include "box_base.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/helpers.h"
#include "core/document/key_value.h"
#include "core/document/program_values.h"

void AttachRadiatingCurves(TBoxComponentBase& c, TCurve& mag, TCurve& phase, TCurve& gdelay) {
  c.positionResponse = c.complexArray;
  c.hMag = c.realArrays[1];
  c.hPhase = c.realArrays[2];
  c.hGDelay = c.realArrays[3];
  mag = TCurve(c.hMag, "");
  phase = TCurve(c.hPhase, "");
  gdelay = TCurve(c.hGDelay, "");
  mag.pen = {RandomColor(), PS_SOLID, 2};
  phase.pen = {RandomColor(), PS_SOLID, 1};
  gdelay.pen = {RandomColor(), PS_SOLID, 1};
  mag.layer = phase.layer = gdelay.layer = 3;
  // The component keeps the addresses of the caller's curves, so these must stay in place for as
  // long as it uses them.
  c.hCurveMag = &mag;
  c.hCurvePhase = &phase;
  c.hCurveGDelay = &gdelay;
}

void NameRadiatingCurves(const TBoxComponentBase& c, TCurve& mag, TCurve& phase, TCurve& gdelay) {
  mag.SetName(c.nickName + ", mag");
  phase.SetName(c.nickName + ", phase");
  gdelay.SetName(c.nickName);
}

void WriteRadiatingPens(std::ostream& out, const TCurve& mag, const TCurve& phase,
                        const TCurve& gdelay) {
  WriteKeyPen(out, "    hCurveMag", mag.pen);
  WriteKeyPen(out, "    hCurvePhase", phase.pen);
  WriteKeyPen(out, "    hCurveGDelay", gdelay.pen);
}

bool ReadRadiatingPen(std::string& line, TCurve& mag, TCurve& phase, TCurve& gdelay) {
  // The search stops at the first key that matches, so one line sets at most one pen.
  return ReadKeyPen(line, "hCurveMag", mag.pen) || ReadKeyPen(line, "hCurvePhase", phase.pen) ||
         ReadKeyPen(line, "hCurveGDelay", gdelay.pen);
}

double PsdWeight(const TBoxComponentBase& c, int i) {
  if (!c.owner || !c.owner->settings) return 0.0;
  const auto& psd = c.owner->settings->powerSettings.psd;
  if (i < 0 || i >= static_cast<int>(psd.size())) return 0.0;
  // The max keeps a negative density from giving NaN. With 100 grid points and a density of 0.04
  // the weight is sqrt(4) = 2.
  return std::sqrt(std::max(0.0, GetFreqPointCount() * psd[i]));
}
