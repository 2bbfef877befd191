#pragma once
#include <array>
#include <memory>

#include "box_bound_component.h"
#include "loudspeaker/radiation/radiation_source.h"
#include "core/components/value_description.h"
#include "core/plot/curve.h"

class TBoxComponent;

// The vented port (type 84): one or more identical ports in parallel,
// tuned against the box it references. Its stamped impedance is its own
// series impedance less one mouth's radiation load, which a radiation
// element on its output supplies again.
class TPortComponent : public TBoxBoundComponent, public RadiationSource {
 public:
  static constexpr int kPoints = 1000;
  static constexpr double kCompressionSpeed = 15.3;  // m/s

  // Multipliers of Beranek's loss factor and end correction.
  static constexpr ValueDescription kLoss{"loss", {1, 100}, "%2.2f", 0.1, 1.0};
  static constexpr ValueDescription kEndCorrection{"ecm", {1, 10}, "%2.2f", 0.05, 0.5};

  struct TCData {
    explicit TCData(TComponentBase* owner);
    TComp length, area, radius, Fb;
    int nUnits = 1;
    bool enableNonLin = false;
    double loss = 1.0;  // loss factor multiplier (kLoss)
    double ecm = 1.0;   // end-correction multiplier (kEndCorrection)
  };

  explicit TPortComponent(TGenFilter* owner, int gridScale = 6);

  void StoreValues(int index) override;
  std::string SymbolName() const override { return LiesHorizontal() ? "porth" : "portv"; }
  void RestoreValues(int index) override;
  bool IsNonlinear() override { return values[0]->enableNonLin; }
  std::vector<std::string> Describe() override;
  bool GridKeyDown(int row, int key, bool header) override;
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

  // The referenced box, resolved without following the chain; null when none.
  TBoxComponent* ResolvedBox();
  // Brings radius and area in line with the parameter edited last.
  void ApplyLastEdited();
  double BoundaryLayer() const;  // delta, m
  double EffectiveArea() const;  // Seff, m^2
  double AcousticMass() const;
  double LengthForMass(double mass) const;
  // Fb from the box's volume (nothing without a box).
  void UpdateTuning();
  // The length that gives Fb, widening the port while it would be shorter
  // than 1 cm. False (port unchanged, a pending message) when it cannot.
  bool TuneLength();

  TCData& current() { return *values[0]; }
  const TCData& current() const { return *values[0]; }

  int lastEdited = -1;
  std::array<double, kPoints> airSpeed{};
  std::array<TComplex, kPoints> ZradPort{};
  std::array<std::unique_ptr<TCData>, 2> values;
  TCurve hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn, aSpCurveOwn;
  std::vector<std::string> loadProblems;
};
