#pragma once
#include <string>

// Engineering units of resistance, inductance and capacitance values.
struct ValueUnit {
  double factor = 1.0;  // value times factor is the number shown
  std::string unit;
};

// The unit of a value of a resistor (21; by its magnitude), an inductor (22)
// or a capacitor (23; both by the signed value). Other types get factor 1
// and no unit.
ValueUnit SelectUnit(int typeId, double value);

