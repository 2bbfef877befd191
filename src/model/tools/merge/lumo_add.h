#pragma once
#include <string>
#include <vector>

#include "core/circuit/complex.h"
#include "core/plot/curve.h"
#include "lumo_data.h"
#include "lumo_list.h"

class TLumoSettings;
class TPlotXYBase;

// The near-field calculator: the complex sum of its enabled items, the
// speaker's low-frequency response.
class TAdd {
 public:
  explicit TAdd(TLumoSettings& settings);
  TAdd(const TAdd&) = delete;
  TAdd& operator=(const TAdd&) = delete;

  // The plot shows the total and the items.
  void AttachPlot(TPlotXYBase& plot);
  TAddData* GetSelected(int* index = nullptr) const { return list.Selected(index); }
  // A file item; false with a warning when the list is full.
  bool AddItem(const std::string& path);
  // A paste of the last copied result under the nickname.
  bool AddPasted(const std::string& nickname);
  void RemoveItem(int position);
  // Item curves into slots 1.. of the magnitude group.
  void UpdateCurves();
  std::vector<LumoListEntry> ListEntries() const;
  void Sum();
  // The item's baffle factor (direct plus diffracted sound) on its cabinet.
  void ComputeDiffraction(TAddData& item);
  int Count() const { return list.Count(); }

  TLumoSettings* lumoSettings;
  LumoList<TAddData> list;
  std::vector<TComplex> total;
  std::vector<double> totalDb;
  std::vector<double> totalPhase;
  double refRadius = 0.1;  // m
  TCurves magCurves;
  TCurves phaseCurves;
  TCurve totalMagCurve;
  TCurve totalPhaseCurve;
  double baffleH = 0.64;  // m
  double baffleW = 0.4;
  double baffleD = 0.3;
  // Of the item computed last: the diffracted part, the direct term and
  // their sum.
  std::vector<TComplex> diffraction;
  std::vector<double> direct;
  std::vector<TComplex> baffleFactor;

 private:
  std::vector<TComplex> rawTotal_;      // the sum before the floor
  std::vector<TComplex> lastRawTotal_;  // total, totalDb, totalPhase hold its conversion
};

// Magnitude and phase groups of a page: the result in slot 0 ("Total, mag"
// blue, width 3, layer 6, "dB"; "Total, phase" red dotted, "deg",
// -180..180) over the arrays given.
void SetUpResultCurves(TLumoSettings& settings, TCurves& mag, TCurves& phase, TCurve& magCurve,
                       TCurve& phaseCurve, const double* db, const double* degrees);
// The result's dB and degrees, with the sum's floor, kLevelFloor.
void FloorAndConvert(int n, TComplex* values, double* db, double* degrees);
