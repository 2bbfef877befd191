#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/components/value_description.h"
#include "loudspeaker/common/box_base.h"
#include "driver_filter.h"
#include "loudspeaker/radiation/radiation_source.h"
#include "core/plot/curve.h"
#include "core/support/pool_array.h"
#include "ts_speaker.h"

// The Thiele/Small driver on the schematic (type 80): voice coil (or two),
// the cone velocity as an extra unknown, front and rear acoustic ports. It
// holds alternative units (one per driver setup) and simulates the current
// one. Before the solve it fills Ze, Zm and Bl for the stamp, the air-load
// impedance for a box load and the radiation impedance for a radiation
// element; after each point it derives voltage, current, input impedance
// and excursion.
class TTSDriverComponent : public TBoxComponentBase, public RadiationSource {
 public:
  static constexpr int kPoints = 1000;
  static constexpr int kMaxUnits = 4;
  static_assert(kPoints == PoolArray<double>::kPoints);

  explicit TTSDriverComponent(TGenFilter* owner, int gridScale = 6);
  ~TTSDriverComponent() override;

  void ReloadData() override;
  void UpdateGeometry() override;
  // A dual voice coil has eight pins.
  std::string SymbolName() const override { return lastPinIndex == 8 ? "tsdriverdvc" : "tsdriversvc"; }
  void SetDriverIndex(int index) override;
  bool IsNonlinear() override;
  void DrawLabels(Canvas& canvas, bool editMode) override;  // ts_driver_draw.cpp
  void Rotate() override {}
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  std::vector<std::string> Describe() override;
  void Save(std::ostream& out) override;
  // Reads into the part as built: the default unit it holds takes the
  // first unit read.
  void Load(std::istream& in) override;
  void Compute(const TComplex* s) override;
  void PostSolve(const TComplex* result, int freqIndex) override;
  void ParameterChanged(int gridIndex) override;
  // The optimizer's changes run the rules only while the unit computes its
  // dependent values itself.
  bool OptimizerFollowsRules() const override { return unit().autoCompute; }
  void UpdateCurveNames() override;
  TDPoZeFilt* EmulatorFilter() override { return dFilt.get(); }
  // The current unit's Re, Mmd, Cms and Bl, those toleranced.
  void AppendToleranceItems(std::vector<ToleranceItem>& items) override;

  // Radiation through a radiation element (ts_driver_radiation.cpp).
  const TComplex* RadiationImpedance() const override;
  int RadiatingUnits() const override;
  double PistonRadius() const override;
  PositionArrays PositionOutputs(TComponentBase& element) override;
  bool Driver(DriverRadiation& out) override;

  double GetBl(int i) const { return blAt[i]; }
  // A new default unit (no file name), or OpenUnit; either becomes current.
  void AddUnit(const std::string* fileName);
  // Adds the unit a driver file holds and makes it current. A file that
  // cannot be read or does not read as a unit adds nothing: the result
  // tells which.
  TTSSpeaker::LoadResult OpenUnit(const std::string& fileName);
  void RemoveUnit();
  void SelectUnit();
  void ComputeNonlinearParameters();
  // The power dissipated per unit over the grid from the last pass.
  double DissipatedPower() const;

  TTSSpeaker& unit() { return *units[dIndexClamped()]; }
  const TTSSpeaker& unit() const { return *units[dIndexClamped()]; }

  // The per-point arrays come from the array pool (PoolArray): zero, target
  // and factor one, when the driver is made.
  PoolArray<TComplex> ReOverZe;
  PoolArray<TComplex> compliance;
  PoolArray<TComplex> Zm;
  PoolArray<TComplex> Ze;
  std::array<TComplex, 2 * kPoints> current{};
  std::array<TComplex, 2 * kPoints> voltage{};
  PoolArray<TComplex> velocity;
  PoolArray<double> excursion;
  PoolArray<double> blAt;
  PoolArray<double> cmsAt;
  PoolArray<TComplex> Zrad;
  PoolArray<TComplex> Zair;
  PoolArray<TComplex> target;
  PoolArray<TComplex> factor;
  // The air load's factor B as the box dialog's field and the file take it.
  static constexpr ValueDescription kAirLoadFactor{"B_", {0.01, 10}, "%2.2f", 0.1, 1};
  double airLoadFactor = 0.8;
  double power = 0;
  std::vector<std::unique_ptr<TTSSpeaker>> units;
  // The units were named without reading their files (UnitFilesUnreadScope,
  // unit_copies.h) and wait for copies.
  bool unitsUnread = false;
  int nextUnitNumber = 1;
  int nUnits = 1;
  std::uint8_t config = 0;  // 0 Series, 1 Parallel, 2 "2-2"
  bool showMakeModel = true;
  bool zeroLe = false;
  bool vcHeatEnable = false;
  std::uint8_t indSim = 2;  // 0 off, 1 load impedance only, 2 SPL and load impedance
  int velocityIndex = 0;
  // The emulator's filter, designed from target * factor.
  DriverFilter dFilt;
  // The lines of its own block no key took before the filter's block,
  // written back before it (those after it: kindBlockKept, after it).
  KeptLines keptBeforeFilter;
  std::vector<std::string> loadProblems;

  TCurve zCurveMagOwn, zCurvePhaseOwn, gCurveMagOwn, gCurvePhaseOwn, hCurveGDelayOwn, cExCurveOwn;

 private:
  int dIndexClamped() const;
  // The per-unit configuration factors: terminal current
  // I = (V1 - g Bl u) / (f Ze).
  void ConfigFactors(double* f, double* g) const;
  // The impedance and transfer curves' arrays, lent by the pool; none
  // without one.
  PoolArray<double> curveArrays_[5];
};
