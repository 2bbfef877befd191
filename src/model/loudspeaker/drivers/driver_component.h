#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loudspeaker/radiation/baffle_component.h"
#include "core/components/component_base.h"
#include "core/plot/curve.h"
#include "core/support/pool_array.h"
#include "loudspeaker/radiation/diffraction.h"
#include "driver_filter.h"
#include "speaker.h"

class TDPoZeFilt;

// The measured-data driver on the schematic (type 26): a two-terminal
// impedance made of its current setup's measured unit impedances. After the
// solve each unit is driven with its share of the terminal voltage and the
// units' pressures add up at the listening positions.
class TDriverComponent : public TComponentBase, public BaffleUser {
 public:
  static constexpr int kPoints = 1000;
  static_assert(kPoints == PoolArray<double>::kPoints);

  explicit TDriverComponent(TGenFilter* owner, int gridScale = 6);
  ~TDriverComponent() override;

  void ReloadData() override;
  void UpdateGeometry() override;
  std::string SymbolName() const override { return "driver"; }
  void SetDriverIndex(int index) override;
  bool IsNonlinear() override;
  void DrawLabels(Canvas& canvas, bool editMode) override;  // driver_draw.cpp
  void Rotate() override {}
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  std::vector<std::string> Describe() override;  // driver_file.cpp
  void Save(std::ostream& out) override;          // driver_file.cpp
  void Load(std::istream& in) override;           // driver_file.cpp
  void Compute(const TComplex* s) override;
  void PostSolve(const TComplex* result, int freqIndex) override;
  void ComputeAtPosition(double h, double v, int freqIndex) override;
  std::vector<TCurve*> PageCurves(int graphPage) override;
  void BaffleUnits(int baffleNum, std::vector<BaffleUnit>& out) override;
  TDPoZeFilt* EmulatorFilter() override { return dFilt.get(); }

  // current = the setup at dIndex, its units linked, its nickname taken.
  void SelectDriver();
  void UpdateCurveNames();
  void ResetArrays();
  // The amplifier-to-terminal voltage ratio of the cable and protection
  // capacitor in series with the driver.
  void ComputeProtNetFactor();
  // The power per unit over the grid from the last pass (W).
  double DissipatedPower() const;

  TDriver& current() { return *setups[static_cast<std::size_t>(CurrentIndex())]; }
  const TDriver& current() const { return *setups[static_cast<std::size_t>(CurrentIndex())]; }

  // The emulator's filter, designed from voltage * protNetFactor.
  DriverFilter dFilt;
  // Lent by the array pool, as the T/S driver's: a part of 145 kB made
  // fresh memory to clear for every driver read.
  PoolArray<TComplex> admittance;
  PoolArray<TComplex> heatDeltaZ;
  PoolArray<TComplex> heatFactor;
  PoolArray<TComplex> voltage;
  PoolArray<TComplex> protNetFactor;
  PoolArray<TComplex> response;  // positionResponse
  PoolArray<double> zMagArray;
  PoolArray<double> splMag;
  PoolArray<double> splPhase;
  PoolArray<double> groupDelay;
  PoolArray<double> voltMag;
  PoolArray<double> voltPhase;
  std::vector<std::unique_ptr<TDriver>> setups;
  std::unique_ptr<TDiffraction> diffraction;
  std::uint8_t dType = 0;  // 0 none, 1 "Add", 2 "Sub"
  bool vcHeatEnable = false;
  double power = 0;
  std::vector<std::string> loadProblems;

  TCurve zCurveMagOwn, gCurveMagOwn, gCurvePhaseOwn, hCurveMagOwn, hCurvePhaseOwn,
      hCurveGDelayOwn;

 private:
  int CurrentIndex() const;
  // The impedance of unit k's source at grid index i, scaled.
  TComplex UnitImpedance(const TSpeaker& unit, int i) const;
};
