#pragma once
// A resistor that counts the simulations it takes part in: each asks every
// part once for its per-point data (which it may keep from the last one).
#include <cstdint>

#include "core/components/passive_component.h"

class CountingResistor : public TPassiveComponent {
 public:
  explicit CountingResistor(TGenFilter* owner) : TPassiveComponent(CT_RESISTOR, owner) {}
  void ComputeUnlessCurrent(const TComplex* s, std::uint64_t gridVersion) override {
    ++computed;
    TPassiveComponent::ComputeUnlessCurrent(s, gridVersion);
  }
  int computed = 0;
};
