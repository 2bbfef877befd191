#pragma once
#include <array>
#include <memory>

#include "box_bound_component.h"
#include "loudspeaker/radiation/radiation_source.h"
#include "core/components/value_description.h"
#include "core/plot/curve.h"

class TBoxComponent;

// The passive radiator (type 85): one or more identical radiators in
// parallel, whose resonance and tuning parameters follow the referenced box.
class TABRComponent : public TBoxBoundComponent, public RadiationSource {
 public:
  static constexpr int kPoints = 1000;

  // Grid rows of the parameters, as UpdateDependentParameters names them.
  enum Row { kRmp = 0, kMmp, kCmp, kSd, kVap, kQmp, kFp, kFb };

  // Largest excursion, mm peak to peak.
  static constexpr ValueDescription kXmax{"xmax", {0.1, 100}, "%2.1f", 1.0, 10.0};

  struct TCData {
    explicit TCData(TComponentBase* owner);
    TComp Qmp, Rmp, Mmp, Cmp, Vap, Sd, fp, fb;
    bool enableNonLin = false;
    double xmax = 100;  // mm peak to peak (kXmax)
    int nUnits = 1;
  };

  explicit TABRComponent(TGenFilter* owner, int gridScale = 6);

  void StoreValues(int index) override;
  std::string SymbolName() const override { return LiesHorizontal() ? "abrh" : "abrv"; }
  void RestoreValues(int index) override;
  bool IsNonlinear() override { return values[0]->enableNonLin; }
  std::vector<std::string> Describe() override;
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;
  void Compute(const TComplex* s) override;
  void PostSolve(const TComplex* result, int freqIndex) override;
  void UpdateCurveNames() override;

  // Radiation through a radiation element (vent_radiation.cpp).
  const TComplex* RadiationImpedance() const override;
  int RadiatingUnits() const override;
  double PistonRadius() const override;
  PositionArrays PositionOutputs(TComponentBase& element) override;

  // The referenced box as resolved last (the relations do not resolve).
  TBoxComponent* ResolvedBox() const;
  // The relations for an edited row (-1: all).
  void UpdateDependentParameters(int row);
  // Diaphragm air-load mass (kg) and the box compliance the relations use
  // (1000 without a box), per radiator in the mechanical domain (m/N).
  double AirMass() const;
  double BoxCompliance() const;
  static double BoxComplianceFor(double volume, double fill, int units, double sd);

  TCData& current() { return *values[0]; }
  const TCData& current() const { return *values[0]; }

  int lastEdited = -1;
  std::array<TComplex, kPoints> ZradABR{};
  std::array<double, kPoints> excursion{};
  std::array<std::unique_ptr<TCData>, 2> values;
  TCurve hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn, cExCurveOwn;
  std::vector<std::string> loadProblems;
};

// Suspension stiffening at an excursion of x times xmax: 1 up to half.
double StiffeningFactor(double x);
