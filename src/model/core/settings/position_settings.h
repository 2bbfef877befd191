#pragma once
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/document/kept_lines.h"
#include "core/circuit/complex.h"
#include "core/plot/curve.h"

namespace gensettings {

// One listening position (an off-axis ray) with the results the design
// document computes for it.
struct OverlaySettings {
  OverlaySettings();
  OverlaySettings(const OverlaySettings&) = delete;  // the curve points into mag
  OverlaySettings& operator=(const OverlaySettings&) = delete;

  double phiX = 0;                 // degrees
  double phiY = 0;
  bool show = false;
  int index = 0;                   // position 0..19
  double powerResponseWeight = 0;  // dB in the weighted sum
  // Per grid point, sized by EnsureArrays when the position is first
  // computed (a design has 20 positions and most show one): until then
  // empty, and the curve has no data.
  std::vector<double> mag;         // SPL (dB)
  std::vector<double> phase;       // degrees
  std::vector<TComplex> response;  // complex sum
  TCurve curve;                    // drawn from mag, titled with the label

  void EnsureArrays();

  // The curve title from the two angles.
  void UpdateLabel();
  void Save(std::ostream& out) const;
  // Reads the block when line is this position's header; the label is
  // renewed either way.
  void Load(std::string& line, std::istream& in);
  // The record's lines no key took, written back at its end.
  KeptLines kept;
};

// One node-voltage probe: |V(n1) - V(n2)| per grid point.
struct VoltageSettings {
  VoltageSettings();
  VoltageSettings(const VoltageSettings&) = delete;  // the curve points into data
  VoltageSettings& operator=(const VoltageSettings&) = delete;

  TCurve curve;               // drawn from data
  int index = 0;              // probe 0..9
  int n1 = 0;                 // node numbers, 0 = unset
  int n2 = 0;
  bool show = false;
  bool valid = false;         // both nodes exist (set by the design document)
  std::vector<double> data;   // sized by EnsureArrays when first solved, as a position's

  void EnsureArrays();

  void UpdateLabel();
  void Save(std::ostream& out) const;
  void Load(std::string& line, std::istream& in);
  // The record's lines no key took, written back at its end.
  KeptLines kept;
};

// "X:<pad><x>\t Y:<pad><y>" with the angles as "%+2.1f", padded so that the
// labels of a legend line up.
std::string OverlayLabel(double phiX, double phiY);
// "node n1 - node n2", or the one node that is set.
std::string ProbeLabel(int n1, int n2);

}  // namespace gensettings
