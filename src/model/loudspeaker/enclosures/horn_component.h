#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "loudspeaker/common/box_base.h"
#include "horn_model.h"
#include "loudspeaker/radiation/radiation_source.h"
#include "core/plot/curve.h"

// The horn (type 86): one conical or hyperbolic-exponential section between
// a throat (pins 1, 2) and a mouth (pins 3, 4), stamped as a two-port with
// the mouth volume velocity as its extra unknown. A radiation element that
// references it loads the mouth and radiates.
class THornComponent : public TBoxComponentBase, public RadiationSource {
 public:
  static constexpr int kPoints = 1000;

  // Grid rows, as UpdateDependentParameters names them.
  enum Row { kLength = 0, kThroatArea, kMouthArea, kLoss, kSoundSpeed, kFlare, kShape };

  struct TCData {
    explicit TCData(TComponentBase* owner);
    TComp length, throatArea, mouthArea, loss, co, flare, shape;
    bool isConical = false;
    std::array<TComp*, 7> Rows() {
      return {&length, &throatArea, &mouthArea, &loss, &co, &flare, &shape};
    }
  };

  explicit THornComponent(TGenFilter* owner, int gridScale = 6);

  void UpdateGeometry() override;
  std::string SymbolName() const override { return "hornv"; }
  void Rotate() override {}
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  void StoreValues(int index) override;
  void RestoreValues(int index) override;
  std::vector<std::string> Describe() override;
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;
  void Compute(const TComplex* s) override;
  void PostSolve(const TComplex* result, int freqIndex) override;
  std::vector<TCurve*> PageCurves(int graphPage) override;
  void ParameterChanged(int gridIndex) override { UpdateDependentParameters(gridIndex); }
  void UpdateCurveNames() override;

  // Radiation through a radiation element.
  const TComplex* RadiationImpedance() const override { return zMouth.data(); }
  int RadiatingUnits() const override { return 1; }
  double PistonRadius() const override;
  PositionArrays PositionOutputs(TComponentBase& element) override;

  // Keeps the mouth area and flare rate consistent after the parameter of
  // the grid row was edited; a derived value out of range restores the
  // last accepted values and leaves a pending message.
  void UpdateDependentParameters(int gridIndex);
  // The message of the last refused edit ("<name>: mouth area out of
  // range, change refused"); empty when the last edit was accepted.
  const std::string& refusal() const { return refusal_; }
  horn::Profile Shape() const;
  // The two-port of grid index i as the network stamps it.
  horn::TwoPort TwoPortAt(int i) const;

  TCData& current() { return *values[0]; }
  const TCData& current() const { return *values[0]; }

  int mouthFlowIndex = 0;
  std::array<TComplex, kPoints> zMouth{};
  std::array<TComplex, kPoints> fwdTransfer{}, bwdTransfer{}, zFwdThroat{}, zFwdMouth{},
      zBwdThroat{}, zBwdMouth{};
  std::array<TComplex, kPoints> zThroat{};
  std::array<double, kPoints> zThroatRe{}, zThroatIm{};
  std::array<std::unique_ptr<TCData>, 2> values;  // current, stored
  TCurve hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn, zThroatReCurve, zThroatImCurve;

 private:
  void ShowFlareAndShape();
  void JoinDefaultAreas();
  void Accept();
  // The values of the rows and the flag as accepted last.
  std::array<double, 7> accepted_{};
  bool acceptedConical_ = false;
  std::string refusal_;
};
