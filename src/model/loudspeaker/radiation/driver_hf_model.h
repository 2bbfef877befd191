#pragma once
#include <array>
#include <memory>
#include <string>

#include "core/circuit/complex.h"

class TData;

// A Thiele/Small unit's optional measured mid/high frequency response, which
// the radiation element merges into the network's response above `freq`.
// The unit owns it (TTSSpeaker::HFModel); the radiation element only reads
// it and fills `curve`.
struct DriverHFModel {
  static constexpr int kPoints = 1000;

  double offset = 0;        // dB
  bool offsetAuto = false;  // neither stored nor used
  bool enable = false;
  double freq = 500;        // Hz
  double delay = 0;         // s
  std::string fName = "*.txt";
  std::unique_ptr<TData> data;  // the measured SPL, when curves can be read
  std::array<TComplex, kPoints> curve{};
};
