#pragma once
#include "active_component.h"

// The ideal op-amp (type 41): pin 1 the non-inverting input, pin 2 the
// inverting input, pin 3 the output driven through an extra unknown.
class TOPComponent : public TActiveComponent {
 public:
  explicit TOPComponent(TGenFilter* owner);

  void UpdateGeometry() override;
  void Draw(Canvas& canvas, bool editMode) override;  // active_draw.cpp
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  void Save(std::ostream& out) override;
  void PostSolve(const TComplex* result, int freqIndex) override;

  // Set by the solver while pin 1 lies on ground: the op-amp then stamps
  // nothing, and its symbol says "Cannot connect directly to GND".
  bool pin1OnGround = false;
};
