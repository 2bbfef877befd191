#pragma once
#include <istream>
#include <ostream>

#include "component_base.h"

// The summers (types 60 and 61): pin 1 is the output, held at the sum of
// the input voltages (pins 2, 3 and, for three inputs, 4). The output is an
// ideal voltage source with its own current unknown.
class TSumComponent : public TComponentBase {
 public:
  static constexpr int kOutputPin = 1;

  void UpdateGeometry() override;
  void Rotate() override;
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;

  // Index of the output current in the solved vector and the node it
  // drives; set by the solver when it stamps the block.
  int currentIndex = 1;
  int outputNode = 1;

 protected:
  TSumComponent(int typeId, int lastPinIndex, TGenFilter* owner);
};

class TSum2Component : public TSumComponent {
 public:
  explicit TSum2Component(TGenFilter* owner);
};

class TSum3Component : public TSumComponent {
 public:
  explicit TSum3Component(TGenFilter* owner);
};
