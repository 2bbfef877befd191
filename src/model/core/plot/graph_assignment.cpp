#include "graph_assignment.h"

#include <algorithm>
#include <cmath>

#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/components/radiator_items.h"
#include "curve.h"
#include "graph_pages.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"

// The design keeps a legend and a callout per plot page.
static_assert(TGenFilter::kGraphPages == GP_COUNT);

namespace {

bool IsFrequencyPage(int page) {
  return (page >= GP_SPL && page <= GP_AIRSPEED) || page == GP_OFFAXIS_OVERLAY ||
         page == GP_THROAT_Z || page == GP_PRESSURE;
}

// A plot group holds at most TCurves::kSlots curves; null curves (a kind
// that has none) are left out.
void Add(GraphGroup& group, TCurve* curve) {
  if (!curve || static_cast<int>(group.curves.size()) >= TCurves::kSlots) return;
  // Two radiation elements of one driver lend the same group-delay curve.
  if (std::find(group.curves.begin(), group.curves.end(), curve) != group.curves.end()) return;
  group.curves.push_back(curve);
}

void SetRange(GraphGroup& group, double yMin, double yMax) {
  group.hasRange = true;
  group.yMin = yMin;
  group.yMax = yMax;
}

// The extremes of the group's visible curves over the displayed window, as
// the plot itself would find them.
std::pair<double, double> AutoRange(const GraphGroup& group, int lo, int hi) {
  TCurves curves;
  for (TCurve* c : group.curves) curves.Add(c);
  curves.AutoRange(lo, hi);
  return {curves.yMin, curves.yMax};
}

// Top at the highest level plus the head room, the span below it.
void SplRule(GraphGroup& group, const TGenSettings::SplSettings& spl, int lo, int hi) {
  const double top = AutoRange(group, lo, hi).second + spl.headRoom;
  SetRange(group, top - spl.range, top);
}

// Autorange with 2 % of room above the top.
void RoomAbove(GraphGroup& group, int lo, int hi, bool zeroBottom) {
  auto [bottom, top] = AutoRange(group, lo, hi);
  top += std::fabs(0.02 * top);
  SetRange(group, zeroBottom ? 0.0 : bottom, top);
}

void ScaledFromZero(GraphGroup& group, int lo, int hi, double minimumTop) {
  const double top = std::max(minimumTop, 1.05 * AutoRange(group, lo, hi).second);
  SetRange(group, 0.0, top);
}

void AddKindCurves(GraphGroup& group, TComponentBase& c, int page) {
  for (TCurve* curve : c.PageCurves(page)) Add(group, curve);
}

bool Radiates(const TGenFilter& d) { return !d.components.list(CL_RADIATORS).empty(); }

void AssignSpl(GraphAssignment& g, TGenFilter& d, TGenSettings& s,
               const std::vector<TComponentBase*>& owners) {
  auto& page = g.pages[GP_SPL];
  const auto& spl = s.splSettings;
  // Where nothing radiates the totals are the empty sum's flat -240 dB: the
  // page says what is missing instead.
  const bool radiates = Radiates(d);
  if (spl.showTotal && radiates) Add(page.groups[0], &d.hCurveMag);
  if (spl.showReference) Add(page.groups[0], &s.refSettings.curve);
  // An entry's own flag decides, as the settings dialog's list shows it; a
  // Thiele/Small driver's sound is the curve of its radiation element.
  const auto& radiators = d.components.list(CL_RADIATORS);
  for (std::size_t k = 0; k < radiators.size(); ++k) {
    TComponentBase* c = radiators[k];
    if (!c->showh[0]) continue;
    Add(page.groups[0], owners[k]->hCurveMag);
    // A kind with units of its own (the measured-data driver) adds their curves.
    if (spl.showIndividual != 0) AddKindCurves(page.groups[0], *c, GP_SPL);
  }
  if (spl.showPhase && radiates) Add(page.groups[1], &d.hCurvePhase);
  if (spl._lock) {
    SetRange(page.groups[0], spl.lockValue - spl.range, spl.lockValue);
  } else {
    SplRule(page.groups[0], spl, g.lo, g.hi);
  }
  SetRange(page.groups[1], -180, 180);
}

void AssignPhase(GraphAssignment& g, TGenFilter& d, const std::vector<TComponentBase*>& owners) {
  auto& page = g.pages[GP_PHASE];
  const auto& radiators = d.components.list(CL_RADIATORS);
  for (std::size_t k = 0; k < radiators.size(); ++k) {
    if (radiators[k]->showh[1]) Add(page.groups[0], owners[k]->hCurvePhase);
  }
  SetRange(page.groups[0], -180, 180);
}

void AssignImpedance(GraphAssignment& g, TGenFilter& d, TGenSettings& s) {
  auto& page = g.pages[GP_IMPEDANCE];
  const auto& z = s.impedanceSettings;
  // Without a generator nothing drives the network: its total impedance is
  // no one's load (1e9 ohm for an empty design).
  const bool driven = !d.components.list(CL_GENERATORS).empty();
  if (z.showTotal && driven) Add(page.groups[0], &d.zCurveMag);
  for (TComponentBase* c : d.components.list(CL_IMPEDANCE)) {
    if (c->showz) Add(page.groups[0], c->zCurveMag);
  }
  if (z.showPhase && driven) Add(page.groups[1], &d.zCurvePhase);
  SetRange(page.groups[0], z.minZ, z.maxZ);
  page.groups[0].logScale = z.useLogScale;
  SetRange(page.groups[1], -180, 180);
}

void AssignVoltage(GraphAssignment& g, TGenSettings& s) {
  auto& page = g.pages[GP_VOLTAGE];
  for (auto& probe : s.voltageSettings) {
    if (probe.show && probe.valid) Add(page.groups[0], &probe.curve);
  }
  ScaledFromZero(page.groups[0], g.lo, g.hi, 0.1);
}

void AssignCurrent(GraphAssignment& g, TGenFilter& d) {
  auto& page = g.pages[GP_CURRENT];
  for (TComponentBase* c : d.components.list(CL_GEN_OP_GAIN)) {
    if (c->showi) Add(page.groups[0], c->cCurve);
  }
  ScaledFromZero(page.groups[0], g.lo, g.hi, 0.001);
}

void AssignXfer(GraphAssignment& g, TGenFilter& d, TGenSettings& s) {
  auto& page = g.pages[GP_XFER];
  const auto& xfer = s.xferSettings;
  if (d.tfShow) {
    Add(page.groups[0], &d.tfCurveMag);
    if (xfer.showPhase) Add(page.groups[1], &d.tfCurvePhase);
  }
  if (xfer.showRef) Add(page.groups[0], &s.refSettings.curve);
  for (TComponentBase* c : d.components.list(CL_LOUDSPEAKERS)) {
    if (!c->showg[0]) continue;
    Add(page.groups[0], c->gCurveMag);
    if (xfer.showPhase) Add(page.groups[1], c->gCurvePhase);
  }
  SplRule(page.groups[0], s.splSettings, g.lo, g.hi);
  if (xfer.showPhase) SetRange(page.groups[1], -180, 180);
}

void AssignGroupDelay(GraphAssignment& g, TGenFilter& d, TGenSettings& s,
                      const std::vector<TComponentBase*>& owners) {
  auto& page = g.pages[GP_GROUPDELAY];
  if (Radiates(d)) Add(page.groups[0], &d.hCurveGDelay);
  // A Thiele/Small driver's radiation element decides, by the flag the
  // settings dialog's list writes; the curve is the driver's own.
  const auto& radiators = d.components.list(CL_RADIATORS);
  for (std::size_t k = 0; k < radiators.size(); ++k) {
    if (owners[k]->showh[2]) Add(page.groups[0], radiators[k]->hCurveGDelay);
  }
  SetRange(page.groups[0], s.groupDelaySettings.minGd, s.groupDelaySettings.maxGd);
}

void AssignKindPage(GraphAssignment& g, TGenFilter& d, int pageIndex) {
  auto& group = g.pages[pageIndex].groups[0];
  for (TComponentBase* c : d.components.list(CL_ALL)) AddKindCurves(group, *c, pageIndex);
}

void AssignOffAxis(GraphAssignment& g, TGenFilter& d, TGenSettings& s) {
  auto& page = g.pages[GP_OFFAXIS_OVERLAY];
  const bool radiates = Radiates(d);
  if (s.showPowerResponse && radiates) Add(page.groups[0], &s.weightedSumCurve);
  if (s.showOffAxisOverlay && radiates) {
    for (auto& position : s.overlaySettings) {
      if (position.show) Add(page.groups[0], &position.curve);
    }
  }
  SplRule(page.groups[0], s.splSettings, g.lo, g.hi);
}

void AssignPolar(GraphAssignment& g, TGenSettings& s) {
  auto& page = g.pages[GP_POLAR];
  const auto polar = s.polarSettings.AttachCurves();
  if (polar.curves) {
    for (TCurve* c : polar.curves->curves) Add(page.groups[0], c);
  }
  page.abscissa = polar.abscissa;
  SetRange(page.groups[0], polar.yMin, polar.yMax);
}

}  // namespace

void DisplayedIndexWindow(const double* f, int count, int step, double fLow, double fHigh,
                          int* lo, int* hi) {
  step = std::max(step, 1);
  *lo = 0;
  *hi = count;
  bool anyBelowHigh = false;
  for (int i = 0; i < count; i += step) {
    if (f[i] < fLow) *lo = i;
    if (f[i] < fHigh) {
      *hi = i;
      anyBelowHigh = true;
    }
  }
  if (!anyBelowHigh) *hi = count;
}

GraphAssignment AssignGraphs(TGenFilter& d) {
  GraphAssignment g;
  TGenSettings& s = *d.settings;
  const auto& range = *s.activeRange;
  const int count = std::min<int>(GetFreqPointCount(), static_cast<int>(s.f.size()));
  DisplayedIndexWindow(s.f.data(), count, GetFreqStep(), range.fLow, range.fHigh, &g.lo, &g.hi);

  for (int p = 0; p < GP_COUNT; ++p) {
    g.pages[p].caption = kGraphPageTable[p].tab;
    if (IsFrequencyPage(p)) {
      g.pages[p].hasXRange = true;
      g.pages[p].xMin = range.fLow;
      g.pages[p].xMax = range.fHigh;
    }
  }

  // Which entry's flags stand for each radiator, per entry of CL_RADIATORS.
  const std::vector<TComponentBase*> owners = RadiatorFlagOwners(d.components);
  AssignSpl(g, d, s, owners);
  AssignPhase(g, d, owners);
  AssignImpedance(g, d, s);
  AssignVoltage(g, s);
  AssignCurrent(g, d);
  AssignXfer(g, d, s);
  AssignGroupDelay(g, d, s, owners);
  AssignKindPage(g, d, GP_CONEEX);
  RoomAbove(g.pages[GP_CONEEX].groups[0], g.lo, g.hi, false);
  AssignKindPage(g, d, GP_AIRSPEED);
  RoomAbove(g.pages[GP_AIRSPEED].groups[0], g.lo, g.hi, true);
  AssignOffAxis(g, d, s);
  AssignPolar(g, s);
  AssignKindPage(g, d, GP_THROAT_Z);
  RoomAbove(g.pages[GP_THROAT_Z].groups[0], g.lo, g.hi, false);
  AssignKindPage(g, d, GP_PRESSURE);
  SplRule(g.pages[GP_PRESSURE].groups[0], s.splSettings, g.lo, g.hi);
  return g;
}
