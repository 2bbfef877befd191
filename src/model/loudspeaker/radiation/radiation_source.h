#pragma once
#include <algorithm>
#include <string>

#include "core/circuit/complex.h"
#include "driver_hf_model.h"

class TComponentBase;

// The arrays a listening-position response is written to.
struct PositionArrays {
  TComplex* response = nullptr;
  double* mag = nullptr;         // dB
  double* phase = nullptr;       // degrees
  double* groupDelay = nullptr;  // ms
};

// What a Thiele/Small driver adds to the sound of its radiation element:
// its current unit's measured high-frequency response (with the working
// curve the element fills), acoustic delay, and the load-impedance
// correction of indSim 1.
struct DriverRadiation {
  const std::string* name = nullptr;
  DriverHFModel* hf = nullptr;
  double acDelay = 0;  // s
  int indSim = 0;
  const TComplex* reOverZe = nullptr;
};

// An element that radiates through a radiation element: T/S driver, port,
// passive radiator, horn. The radiation element reads its
// radiation impedance for the stamp and its units for the listening
// positions, and writes the response where the table of kinds says.
class RadiationSource {
 public:
  static constexpr int kMaxUnits = 4;

  // One complex value per grid point.
  virtual const TComplex* RadiationImpedance() const = 0;
  // Identical units radiating side by side, 1..kMaxUnits.
  virtual int RadiatingUnits() const = 0;
  // Piston radius of one unit (m).
  virtual double PistonRadius() const = 0;
  // Where the response of `element`, the radiation element, goes.
  virtual PositionArrays PositionOutputs(TComponentBase& element) = 0;
  // A T/S driver fills its extras and says true.
  virtual bool Driver(DriverRadiation&) { return false; }

 protected:
  ~RadiationSource() = default;
};

// A unit count as the listening-position response takes it.
inline int ClampedUnits(int n) { return std::clamp(n, 1, RadiationSource::kMaxUnits); }

// The radius of a piston of that area (m²; none below 0).
double PistonRadiusOfArea(double area);
// A port or passive radiator shows the response in its own curves.
PositionArrays OwnPositionArrays(TComponentBase& c);
