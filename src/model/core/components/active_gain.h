#pragma once
#include <array>
#include <string>
#include <vector>

#include "active_component.h"
#include "comp.h"

// The gain block (type 63): pin 2 is driven at g·V(pin 1), g = Re + j·Im,
// through an extra unknown that carries the output current.
class TGainComponent : public TActiveComponent {
 public:
  static constexpr int kOutputPin = 2;

  struct TCData {
    explicit TCData(TComponentBase* owner);
    TComp re;  // "Re"
    TComp im;  // "Im"
  };

  explicit TGainComponent(TGenFilter* owner);

  void StoreValues(int index) override;
  // A pass walks the real part of the gain; the solver reads it itself.
  OptimizerStage optimizerStage() const override { return OptimizerStage::Gains; }
  void MoveOptimizerValues(OptimizerMoves& moves) override;
  void RestoreValues(int index) override;
  void UpdateGeometry() override;
  void Draw(Canvas& canvas, bool editMode) override;  // active_draw.cpp
  void Rotate() override;
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  // The grid's in-place value editor at a screen point.
  bool EditValue(int row, int x, int y, bool header) override;
  std::vector<std::string> Describe() override;
  void Save(std::ostream& out) override;
  void PostSolve(const TComplex* result, int freqIndex) override;
  // The name is always "G%d" with the block's number.
  void UpdateCurveNames() override;

  // g of the current record.
  TComplex Gain() const;
  // The text block under the symbol: "G%d" and Re, "%1.5f" between 0.01
  // and 100, else "%1.4e".
  std::string LabelText() const;

  std::array<TCData, 2> values;  // [0] current, [1] stored copy

 protected:
  void ReadBlockLines(std::string& line, std::istream& in) override;
};
