#pragma once
#include <string>

#include "complex.h"

// The measured impedance curve of an impedance-from-file part, on the
// design's frequency grid. The measured-curve class will implement it; until
// then the part holds a flat curve, and tests hand it fakes.
class ImpedanceCurveSource {
 public:
  virtual ~ImpedanceCurveSource() = default;
  // Reads the curve from a file onto the current grid. False when the file
  // cannot be read; the curve is then flat at 1 + 0j ohm. Reporting the
  // missing file is the caller's job.
  virtual bool LoadFromFile(const std::string& path) = 0;
  // Makes the curve flat at 1 + 0j ohm (no file chosen).
  virtual void SetFlat() = 0;
  // Impedance (ohm) at a grid index 0..999.
  virtual TComplex At(int freqIndex) const = 0;
};

// Stands in for the measured curve: 1 + 0j ohm at every point, and every file
// counts as read, so no missing-file entry arises.
class FlatImpedanceCurve : public ImpedanceCurveSource {
 public:
  bool LoadFromFile(const std::string&) override { return true; }
  void SetFlat() override {}
  TComplex At(int) const override { return {1.0, 0.0}; }
};
