#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/circuit/complex.h"
#include "core/plot/curve.h"
#include "lumo_data.h"
#include "lumo_list.h"

class TLumoSettings;
class TPlotXYBase;

// The far-field/near-field merger: the selected lower item (near field,
// scaled and delayed) below the transition frequency, the selected upper
// item (far field) from it on.
class TMerge {
 public:
  enum List { Lower = 0, Upper = 1 };

  explicit TMerge(TLumoSettings& settings);
  TMerge(const TMerge&) = delete;
  TMerge& operator=(const TMerge&) = delete;

  void AttachPlot(TPlotXYBase& plot);
  void Clear();
  TMergeData* GetSelected(int list, int* index = nullptr) const;
  bool AddItem(int list, const std::string& path);
  bool AddPasted(int list, const std::string& nickname);
  void RemoveItem(int list, int position);
  void UpdateCurves();
  std::vector<LumoListEntry> ListEntries(int list) const;
  void Merge();
  int Count(int list) const { return lists[ListIndex(list)].Count(); }

  TLumoSettings* lumoSettings;
  std::array<LumoList<TMergeData>, 2> lists;
  std::vector<TComplex> result;
  std::vector<double> resultDb;
  std::vector<double> resultPhase;
  double fTrans = 500;  // Hz
  TCurves magCurves;
  TCurves phaseCurves;
  TCurve resultMagCurve;
  TCurve resultPhaseCurve;

 private:
  static std::size_t ListIndex(int list) { return list == Upper ? 1 : 0; }
  std::vector<TComplex> lastResult_;  // resultDb and resultPhase hold its conversion
};
