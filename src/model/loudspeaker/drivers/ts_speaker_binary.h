#pragma once
#include <string>
#include <utility>
#include <vector>

class TTSSpeaker;

// The release stamp a driver file is written with.

// What the old binary driver file holds: the names and the parameter
// values (by parameter index) it sets.
struct BinaryUnit {
  std::string manufacturer;
  std::string model;
  std::vector<std::pair<int, double>> values;
};

// Whether the buffer begins with the binary form's mark (int16 100).
bool IsBinaryUnit(const std::vector<unsigned char>& bytes);
// Little-endian, bounds-checked; false when the layout does not hold (a
// text length below 0 or past the end, a wrong end mark).
bool ParseBinaryUnit(const std::vector<unsigned char>& bytes, BinaryUnit& unit);
