#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "loudspeaker/common/box_base.h"
#include "core/plot/curve.h"

class TDPoZeFilt;

// A fixed placeholder transducer (type 100): a 1 ohm load between its two
// pins whose response is the voltage across them and which radiates a flat
// unit pressure at every listening position. Only files bring it.
class TKlippelComponent : public TBoxComponentBase {
 public:
  static constexpr int kPoints = 1000;

  explicit TKlippelComponent(TGenFilter* owner, int gridScale = 6);
  ~TKlippelComponent() override;

  void UpdateGeometry() override;
  std::string SymbolName() const override { return "klippel"; }
  void Rotate() override {}
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;
  void Compute(const TComplex* s) override;
  void PostSolve(const TComplex* result, int freqIndex) override;
  void ComputeAtPosition(double a, double b, int freqIndex) override;
  void UpdateCurveNames() override;

  std::array<TComplex, kPoints> pinVoltage{};
  std::array<TComplex, kPoints> filterTarget{};
  std::array<TComplex, kPoints> filterTargetUnit{};
  std::array<TComplex, kPoints> response{};
  std::array<double, kPoints> zMagArray{}, zPhaseArray{}, vMag{}, vPhase{};
  std::array<double, kPoints> posMag{}, posPhase{}, posGDelay{};
  std::array<double, kPoints> coneExcursion{};
  TCurve zMagCurve, zPhaseCurve, vMagCurve, vPhaseCurve, posMagCurve, posPhaseCurve, posGDelayCurve,
      coneCurve;
  // Declared last: destroyed before the arrays it targets.
  std::unique_ptr<TDPoZeFilt> filter;

 private:
  bool TakesClick(int x, int y);
};
