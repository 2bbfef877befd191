#pragma once
#include <array>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// A point of a user table: excursion (mm) and value in the model's unit.
using TablePoint = std::pair<double, double>;
// The lines a table editor showed, each with the exact point it stands for.
using ShownTableLines = std::map<std::string, TablePoint>;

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
  // Replace a user table from text lines "x value" (blank lines skipped),
  // the values as the display flags show them. Each line must be two
  // numbers (the typed-number rule: a comma may be the decimal point) with
  // -200 < x < 200 mm and 0 < value < 100 in the model's unit, and a table
  // holds at most kTable points; otherwise nothing changes, the result is
  // false and `refusal` (when given) names the first line at fault and why.
  // A line found in `shown` keeps its point exactly: validating a rounded
  // display unchanged changes nothing. Repeated x keep the first point.
  bool ImportBl(const std::vector<std::string>& lines, std::string* refusal = nullptr,
                const ShownTableLines& shown = {});
  bool ImportCms(const std::vector<std::string>& lines, std::string* refusal = nullptr,
                 const ShownTableLines& shown = {});
  void FitBl();
  void FitCms();
  void ComputeMeans();
};

// Piecewise-linear interpolation through knots sorted by x (equal x keep
// the first); 0 outside [xs.front(), xs.back()].
double InterpolateKnots(const std::vector<double>& xs, const std::vector<double>& ys, double x);
