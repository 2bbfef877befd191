#pragma once
#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Force factor and compliance over cone excursion: user tables, the fitted
// curves on a -100..99.8 mm grid and the means over symmetric swings.
struct TTSNonLinModel {
  static constexpr int kTable = 1000;
  static constexpr int kGrid = 1000;
  static constexpr int kMeans = 501;
  static constexpr int kZeroIndex = 500;

  TTSNonLinModel();

  double refBl = 1.0;
  double refCms = 0.001;
  bool enable = false;
  int n_Bl_user = 0;
  int n_Cms_user = 0;
  std::array<double, kTable> xBl{}, xCms{}, blUser{}, cmsUser{};
  bool blRelative = false;
  bool cmsRelative = false;
  bool cmsAsStiffness = false;
  bool blValid = false;
  bool cmsValid = false;
  std::array<double, kGrid> xGrid{};
  std::array<double, kGrid> blCurve{};
  std::array<double, kGrid> cmsCurve{};
  double xMin = -50;
  double xMax = 50;
  double halfRange = 50;
  std::array<double, kMeans> meanBl{};
  std::array<double, kMeans> meanCms{};

  // The "  NonLinModel" section of a driver file.
  void Save(std::ostream& out) const;
  // Reads the section when the line holds "NonLinModel"; counts out of
  // range go to problems. False when the line is not the section header.
  bool Load(const std::string& line, std::istream& in, std::vector<std::string>& problems);
  // Replace a user table from text lines "x value"; always true.
  bool ImportBl(const std::vector<std::string>& lines);
  bool ImportCms(const std::vector<std::string>& lines);
  void FitBl();
  void FitCms();
  void ComputeMeans();
};

// Piecewise-linear interpolation through knots sorted by x (equal x keep
// the first); 0 outside [xs.front(), xs.back()].
double InterpolateKnots(const std::vector<double>& xs, const std::vector<double>& ys, double x);
