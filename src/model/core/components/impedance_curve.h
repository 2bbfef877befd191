#pragma once
#include <string>

#include "core/circuit/complex.h"

class DataContext;

// The measured impedance curve of an impedance-from-file part, on the
// design's frequency grid. The part holds a measured curve
// (data_impedance_curve.h); tests hand it fakes.
class ImpedanceCurveSource {
 public:
  virtual ~ImpedanceCurveSource() = default;
  // The grid and project directory later loads use.
  virtual void SetDataContext(DataContext*) {}
  // Reads the curve from a file onto the current grid. False when the file
  // cannot be read; the curve is then flat at 1 + 0j ohm. Reporting the
  // missing file is the caller's job.
  virtual bool LoadFromFile(const std::string& path) = 0;
  // Why the last load did not take its file, naming it; empty after a good
  // load.
  virtual std::string LoadFailureText() const { return {}; }
  // The same in one line without the file's name, for a list of files.
  virtual std::string LoadFailureReason() const { return {}; }
  // Makes the curve flat at 1 + 0j ohm (no file chosen).
  virtual void SetFlat() = 0;
  // Impedance (ohm) at a grid index 0..999.
  virtual TComplex At(int freqIndex) const = 0;
};
