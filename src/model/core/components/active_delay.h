#pragma once
#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "component_base.h"
#include "value_description.h"

class TGenSettings;

// The delay (type 62): pin 2 is held at H·V(pin 1) with H = e^(-j2πfτ).
// The output is an ideal voltage source with its own current unknown.
class TDelayComponent : public TComponentBase {
 public:
  static constexpr int kOutputPin = 2;

  struct TCData {
    double delay = 1e-4;       // seconds (kDelay)
    double fs = 10000.0;       // 1/delay, 0 for no delay (kRate)
    bool useGlobalFs = false;  // one sample of the design's _fs instead
  };

  // The values' one description; the optimizer may move the delay below 0.
  static constexpr ValueDescription kDelay{"delay", {-1e32, 1e32}, "%2.3e", 1e-6, 1e-4};
  static constexpr ValueDescription kRate{"fs", {-100000, 100000}, "%2.1f", 10, 1000};

  explicit TDelayComponent(TGenFilter* owner);
  ~TDelayComponent() override;

  void StoreValues(int index) override;
  // A pass tries the delay d seconds up and down (it may go below 0); the
  // trials solve the sub-circuit of the output node.
  OptimizerStage optimizerStage() const override { return OptimizerStage::Delays; }
  void MoveOptimizerValues(OptimizerMoves& moves) override;
  int OptimizerNode() const override { return outputNode; }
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
  void Load(std::istream& in) override;

  // Fills response over the grid from record 0 (and sets its fs); runs in
  // place of Compute, and after every change of the delay.
  void ComputeDelayResponse(const TGenSettings& settings);
  // The delay in effect: 1/_fs with useGlobalFs, else the record's delay.
  double EffectiveDelay() const;
  // The text block under the symbol: "D%d\n%1.4e" with the delay.
  std::string LabelText() const;

  std::array<TCData, 2> values{};  // [0] current, [1] stored copy
  bool showDelay = true;
  TComplex* response = nullptr;    // H per grid point, from the pool

  // Index of the output current in the solved vector and the node it
  // drives; set by the solver when it stamps the block.
  int currentIndex = 1;
  int outputNode = 1;
};
