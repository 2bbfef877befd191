/*
 * Splices two measured responses into one at fTrans and converts the result to dB and degrees for
 * the plot. Each of the two lists owns its items, and the selected item of each feeds both the
 * curve slots and the merge. Clearing, adding and removing refresh the curve slots but leave the
 * result alone, so Merge has to run afterwards to bring it up to date.
 */
#include "lumo_merge.h"

#include <algorithm>
#include <cmath>

#include "core/plot/plot_xy_base.h"
#include "lumo_add.h"
#include "lumo_settings.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"
#include "core/support/level_floor.h"

namespace {
constexpr int kItemSlots = 19;
}

TMerge::TMerge(TLumoSettings& settings)
    : lumoSettings(&settings),
      result(TLumoSettings::kPoints, TComplex(0, 0)),
      resultDb(TLumoSettings::kPoints, 0.0),
      resultPhase(TLumoSettings::kPoints, 0.0) {
  // Takes the data pointers of the dB and phase buffers, so both must already have their full
  // kPoints length here.
  SetUpResultCurves(settings, magCurves, phaseCurves, resultMagCurve, resultPhaseCurve,
                    resultDb.data(), resultPhase.data());
}

void TMerge::AttachPlot(TPlotXYBase& plot) {
  plot.groups[0] = &magCurves;
  plot.groups[1] = &phaseCurves;
}

void TMerge::Clear() {
  for (auto& list : lists) {
    list.items.clear();
    list.selection = -1;
  }
  UpdateCurves();
}

TMergeData* TMerge::GetSelected(int list, int* index) const {
  return lists[ListIndex(list)].Selected(index);
}

bool TMerge::AddItem(int list, const std::string& path) {
  const bool added = lists[ListIndex(list)].Add(
      lumoSettings->prompter(), [&] { return TMergeData::Create(*lumoSettings, path); });
  UpdateCurves();
  return added;
}

bool TMerge::AddPasted(int list, const std::string& nickname) {
  const bool added = lists[ListIndex(list)].Add(
      lumoSettings->prompter(), [&] { return TMergeData::CreatePastedItem(*lumoSettings, nickname); });
  UpdateCurves();
  return added;
}

void TMerge::RemoveItem(int list, int position) {
  lists[ListIndex(list)].Remove(position);
  UpdateCurves();
}

// The slots point into items the lists own, so this must follow each change to a list or a
// selection, or a slot could point to a destroyed item. Slot 0 is left alone. Filled slots are
// contiguous from 1: an upper item without a lower one takes slot 1.
void TMerge::UpdateCurves() {
  for (int k = 1; k <= kItemSlots; ++k) magCurves.curves[k] = nullptr;
  if (lumoSettings->showResOnly) return;
  int slot = 1;
  for (int list : {Lower, Upper}) {
    if (TMergeData* item = GetSelected(list)) magCurves.curves[slot++] = &item->curve;
  }
}

std::vector<LumoListEntry> TMerge::ListEntries(int list) const {
  std::vector<LumoListEntry> entries;
  for (const auto& item : lists[ListIndex(list)].items) entries.push_back({item->name, false});
  return entries;
}

void TMerge::Merge() {
  const int n = lumoSettings->n();
  const double* f = lumoSettings->f();
  // With neither item selected the result is this floor at every grid point, not the values of an
  // earlier merge.
  std::fill_n(result.begin(), n, TComplex(kLevelFloor, 0));
  TMergeData* lower = GetSelected(Lower);
  TMergeData* upper = GetSelected(Upper);
  if (lower) {
    lower->Scale();
    for (int i = 0; i < n; ++i) {
      // A lone item covers the whole grid. With both and fTrans = 500, 499 Hz comes from the lower
      // item and 500 Hz from the upper.
      if (f[i] < fTrans || !upper) result[i] = lower->scaled[i];
    }
  }
  if (upper) {
    for (int i = 0; i < n; ++i) {
      if (f[i] >= fTrans || !lower) result[i] = upper->data[i];
    }
  }
  // An unchanged result keeps its dB and degrees.
  if (SameBits(lastResult_, result.data(), n)) return;
  for (int i = 0; i < n; ++i) {
    resultDb[i] = LumoDb(std::abs(result[i]));
    resultPhase[i] = PhaseDegreesNoOffset(result[i]);
  }
  lastResult_.assign(result.begin(), result.begin() + n);
}
