#pragma once
#include <istream>
#include <ostream>
#include <string>

#include "core/document/kept_lines.h"
#include "settings_ranges.h"

namespace gensettings {

// SPL and transfer-function graphs, and the observation angles of the total.
struct SplSettings {
  double range = 30;         // displayed span (dB)
  double headRoom = 2;       // space above the highest level (dB)
  int showIndividual = 0;    // 0 none, 1 filtered, 2 unfiltered drivers
  bool showPhase = true;
  bool showTotal = true;
  bool showReference = false;
  double phiX = 0;           // observation angles of the total (degrees)
  double phiY = 0;
  bool _lock = false;        // top of the axis fixed at lockValue
  double lockValue = 90;

  void Save(std::ostream& out) const;
  void Load(std::string& line, std::istream& in);
  // The record's lines no key took, written back at its end.
  KeptLines kept;
};

struct ImpedanceSettings {
  static constexpr double kMinimumMinZ = kMinZFieldRange.lo;
  static constexpr double kDefaultMaxZ = 30;

  bool showPhase = true;
  bool showTotal = true;     // the combined impedance
  bool useLogScale = false;
  double minZ = kMinimumMinZ;  // ohm; never below 0.1 after reading
  double maxZ = kDefaultMaxZ;  // above minZ after reading

  void Save(std::ostream& out) const;
  void Load(std::string& line, std::istream& in);
  // The record's lines no key took, written back at its end.
  KeptLines kept;
};

struct XferSettings {
  bool showPhase = true;
  bool showRef = false;      // the reference curve in the transfer graph

  void Save(std::ostream& out) const;
  void Load(std::string& line, std::istream& in);
  // The record's lines no key took, written back at its end.
  KeptLines kept;
};

struct GroupDelaySettings {
  double minGd = -1;         // displayed range (ms)
  double maxGd = 10;

  void Save(std::ostream& out) const;
  void Load(std::string& line, std::istream& in);
  // The record's lines no key took, written back at its end.
  KeptLines kept;
};

}  // namespace gensettings
