#pragma once
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/document/kept_lines.h"
#include "core/plot/curve.h"

class TData;
class TGenSettings;

namespace gensettings {

// The reference curve shown in the SPL and transfer graphs, read from a
// measured-curve file.
struct RefSettings {
  RefSettings();
  RefSettings(const RefSettings&) = delete;  // the curve points into display
  RefSettings& operator=(const RefSettings&) = delete;

  std::string fileName = "*.txt";   // "*.txt" while no file is chosen
  // The measured curve, given by the design document and owned from then
  // on; absent until then (measured curves do not exist in the model yet).
  std::shared_ptr<TData> data;
  std::vector<double> display;      // curve level + offset per grid point
  double offset = 0;                // dB
  TCurve curve;                     // "Reference", drawn from display

  // display = the curve's level + offset; only with a curve object.
  void Apply();
  // Reloads the curve onto the current grid and applies it; only with a
  // curve object.
  void Refresh();
  void Save(std::ostream& out) const;
  // Reads the block when the line is its header; the caller refreshes once
  // the whole settings block is read.
  void Load(std::string& line, std::istream& in);
  // The record's lines no key took, written back at its end.
  KeptLines kept;
};

// The power-spectral-density weighting of the non-linear and thermal
// passes, read from a measured-curve file.
struct PowerSettings {
  PowerSettings();

  std::string fileName = "*.txt";
  std::shared_ptr<TData> data;      // as in RefSettings
  std::vector<double> psd;          // weight per grid point; they sum to 1
  bool enable = false;              // thermal modelling on
  TGenSettings* owner = nullptr;    // whose grid the weights follow

  // Equal weights over the grid in use.
  void SetFlatWeights();
  // Recomputes psd from the curve; only with a curve whose load succeeded.
  void Normalize();
  void Refresh();
  void Save(std::ostream& out) const;
  // As RefSettings::Load.
  void Load(std::string& line, std::istream& in);
  // The record's lines no key took, written back at its end.
  KeptLines kept;
};

// display[i] = levelDb[i] + offset at every grid index (count points, step).
void ReferenceDisplay(const double* levelDb, double offset, int count, int step, double* display);

// Weights of a linear power density m over the grid f: each point weighs
// its density times the width up to the next point (the last repeats the
// one before), scaled so that the weights sum to 1. Nothing happens with
// fewer than two grid points.
void PsdWeights(const double* m, const double* f, int count, int step, double* psd);

}  // namespace gensettings
