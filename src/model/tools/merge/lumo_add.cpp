/*
 * Adds the complex responses of the enabled items into one total and converts it to dB and degrees
 * for the plot. Sum has each item evaluate itself, and an item with the diffraction model calls
 * back into ComputeDiffraction, which leaves its result in baffleFactor. That buffer is shared by
 * the items, so it holds good only until the next item is computed. The list and the plot slots
 * are separate: changes to the list are followed by UpdateCurves.
 */
#include "lumo_add.h"

#include <algorithm>
#include <cmath>

#include "core/plot/pen.h"
#include "core/plot/plot_xy_base.h"
#include "lumo_settings.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"
#include "core/support/level_floor.h"

namespace {
constexpr int kItemSlots = 19;
}

void SetUpResultCurves(TLumoSettings& settings, TCurves& mag, TCurves& phase, TCurve& magCurve,
                       TCurve& phaseCurve, const double* db, const double* degrees) {
  magCurve.SetValues(db);
  magCurve.SetName("Total, mag");
  magCurve.pen = TPen{COLOR_BLUE, PS_SOLID, 3};
  magCurve.layer = 6;
  phaseCurve.SetValues(degrees);
  phaseCurve.SetName("Total, phase");
  phaseCurve.pen = TPen{COLOR_RED, PS_DOT, 1};
  for (TCurve* c : {&magCurve, &phaseCurve}) {
    c->nPoints = settings.n();
    c->step = 1;
  }
  mag.unit = "dB";
  mag.curves[0] = &magCurve;
  phase.unit = "deg";
  phase.yMin = -180;
  phase.yMax = 180;
  phase.curves[0] = &phaseCurve;
}

void FloorAndConvert(int n, TComplex* values, double* db, double* degrees) {
  for (int i = 0; i < n; ++i) {
    // Written as a negated >= so that a NaN magnitude is replaced by the floor too; a plain <
    // would let it through. The floor also keeps the logarithm finite for a zero sum.
    if (!(std::abs(values[i]) >= kLevelFloor)) values[i] = TComplex(kLevelFloor, 0);
    db[i] = 20 * std::log10(std::abs(values[i]));
    degrees[i] = PhaseDegreesNoOffset(values[i]);
  }
}

TAdd::TAdd(TLumoSettings& settings)
    : lumoSettings(&settings),
      total(TLumoSettings::kPoints, TComplex(1, 0)),
      totalDb(TLumoSettings::kPoints, 0.0),
      totalPhase(TLumoSettings::kPoints, 0.0),
      diffraction(TLumoSettings::kPoints),
      direct(TLumoSettings::kPoints, 1.0),
      baffleFactor(TLumoSettings::kPoints, TComplex(1, 0)) {
  SetUpResultCurves(settings, magCurves, phaseCurves, totalMagCurve, totalPhaseCurve,
                    totalDb.data(), totalPhase.data());
}

void TAdd::AttachPlot(TPlotXYBase& plot) {
  plot.groups[0] = &magCurves;
  plot.groups[1] = &phaseCurves;
}

bool TAdd::AddItem(const std::string& path) {
  const bool added =
      list.Add(lumoSettings->prompter(), [&] { return TAddData::Create(*lumoSettings, path); });
  UpdateCurves();
  return added;
}

bool TAdd::AddPasted(const std::string& nickname) {
  const bool added = list.Add(lumoSettings->prompter(),
                              [&] { return TAddData::CreatePastedItem(*lumoSettings, nickname); });
  UpdateCurves();
  return added;
}

void TAdd::RemoveItem(int position) {
  list.Remove(position);
  UpdateCurves();
}

void TAdd::UpdateCurves() {
  // Slot 0 holds the total and is left alone. Clearing the others first drops pointers to items
  // that were removed or disabled.
  for (int k = 1; k <= kItemSlots; ++k) magCurves.curves[k] = nullptr;
  if (lumoSettings->showResOnly) return;
  int slot = 1;
  for (auto& item : list.items) {
    // Enabled items take consecutive slots, without gaps for disabled ones. Items beyond the last
    // slot are not drawn, but Sum still adds them.
    if (item->enabled && slot <= kItemSlots) magCurves.curves[slot++] = &item->curve;
  }
}

std::vector<LumoListEntry> TAdd::ListEntries() const {
  std::vector<LumoListEntry> entries;
  for (const auto& item : list.items) entries.push_back({item->name, item->enabled});
  return entries;
}

void TAdd::Sum() {
  const int n = lumoSettings->n();
  // Starting from the floor rather than zero gives a defined level when no item is enabled.
  rawTotal_.assign(n, TComplex(kLevelFloor, 0));
  for (auto& item : list.items) {
    if (!item->enabled) continue;
    // Passing this calculator lets the diffraction model apply; without one the item leaves it
    // out.
    item->Evaluate(this, refRadius);
    for (int i = 0; i < n; ++i) rawTotal_[i] += item->resp[i];
  }
  // An unchanged sum keeps its floored total, dB and degrees.
  if (SameBits(lastRawTotal_, rawTotal_.data(), n)) return;
  std::copy_n(rawTotal_.begin(), n, total.begin());
  FloorAndConvert(n, total.data(), totalDb.data(), totalPhase.data());
  // The swap keeps the new raw sum as the key for the next call; the old buffer is refilled by
  // assign there.
  lastRawTotal_.swap(rawTotal_);
}

void TAdd::ComputeDiffraction(TAddData& item) {
  TLumoSettings& s = *lumoSettings;
  TBaffleComponent& baffle = s.baffle;
  baffle.H = baffleH;
  // On a side panel the cabinet's depth is the panel's width and the front's width becomes its
  // depth, so the two trade places and z takes the role of x.
  baffle.W = item.sideMount ? baffleD : baffleW;
  baffle.D = item.sideMount ? baffleW : baffleD;
  baffle.xo = item.sideMount ? item.z : item.x;
  baffle.yo = item.y;
  const double angleX = item.sideMount ? kHalfPiElevenDecimals : 0;
  s.diffraction.Compute(item.diffractionState, s.Grid(), s.fft(), diffraction.data(), item.radius,
                        0, 0, 0, 10, angleX, 0, baffle.Params());
  const int n = s.n();
  const double* f = s.f();
  for (int i = 0; i < n; ++i) {
    // A side-mounted driver is computed at 90 degrees to its axis, so its direct sound is weighted
    // by the piston's directivity; a front-mounted one keeps 1.
    direct[i] = item.sideMount ? PistonDirectivityKa(f[i], item.radius) : 1.0;
    baffleFactor[i] = direct[i] + diffraction[i];
  }
}
