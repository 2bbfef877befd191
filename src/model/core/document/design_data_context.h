#pragma once
#include "core/curves/data.h"

class TGenFilter;

// A design's side of its measured curves: its own grid (not whichever design
// is current), its project directory, and the program's missing-files list.
class DesignDataContext : public DataContext {
 public:
  explicit DesignDataContext(TGenFilter& design) : design_(design) {}
  const double* GridFrequencies() const override;
  int GridPointCount() const override;
  std::string ProjectDirectory() const override;
  void ReportMissingFile(const std::string& name, const std::string& reason = {}) override;

 private:
  TGenFilter& design_;
};

// Gives the design's settings their reference and power-weighting curves.
void CreateSettingsCurves(TGenFilter& design);
