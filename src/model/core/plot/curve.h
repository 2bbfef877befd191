#pragma once
#include <array>
#include <string>

#include "pen.h"
#include "plot_coords.h"

class Canvas;

// A box in plot-relative coordinates (fractions of the logical area, origin
// top left): legend and callout boxes.
struct TRectD {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const TRectD&) const = default;
};

// Values made when first read (a phase computed from the complex values it
// follows): a curve over them completes them before handing them out.
class TCurveValues {
 public:
  virtual void Complete() const = 0;

 protected:
  ~TCurveValues() = default;
};

// One plotted curve over data owned by the model that made it.
class TCurve {
 public:
  TCurve() = default;
  TCurve(const double* d, std::string title) : name(std::move(title)), data_(d) {}

  // The values drawn, completed first where they are made when read; null
  // for a curve without data.
  const double* Values() const {
    if (lazy_) lazy_->Complete();
    return data_;
  }
  bool HasValues() const { return data_ != nullptr; }
  // lazy: the values' owner where it makes them when read.
  void SetValues(const double* values, const TCurveValues* lazy = nullptr) {
    data_ = values;
    lazy_ = lazy;
  }
  // The values another curve draws, made when read as there.
  void SetValuesOf(const TCurve& other) { SetValues(other.data_, other.lazy_); }

  double bandLow = -1e100;   // values outside the band are drawn with outPen
  double bandHigh = 1e100;
  TPen pen{COLOR_BLACK, PS_SOLID, 1};
  TPen outPen{COLOR_SILVER, PS_DOT, 1};
  int layer = 0;             // 0..10, higher is drawn later
  bool visible = true;
  std::string name = "---";  // at most 202 characters; tabs are expanded by the legend
  int firstIndex = 0;        // only points in [firstIndex, lastIndex] are joined
  int lastIndex = 1000;
  int nPoints = -1;          // -1: the program-wide FreqPointCount
  int step = -1;             // -1: the program-wide FreqStep
  bool fullCircle = false;   // polar curve over -180..180 instead of -90..90

  static constexpr std::size_t kMaxName = 202;
  void SetName(std::string text);
  int GetCount() const;
  int GetStep() const;
  // Widens min and max over the points with index in [from, to].
  void GetRange(double& min, double& max, int from, int to) const;
  // Draws the curve into the plot area (origin, size in logical units).
  // XY: abscissa holds values mapped to 0..1; polar: angles in degrees.
  void Draw(Canvas& canvas, TPointD origin, TPointD size, const double* abscissa, double yMin,
            double yMax, bool logY, bool polar) const;

 private:
  const double* data_ = nullptr;
  const TCurveValues* lazy_ = nullptr;
};

// A group of up to 100 curves sharing one y axis; the slots are not owned.
class TCurves {
 public:
  static constexpr int kSlots = 100;
  std::array<TCurve*, kSlots> curves{};
  int layer = 0;
  bool polar = false;
  double yMin = 0;
  double yMax = 1;
  std::string unit;  // at most 23 characters

  void Clear() { curves.fill(nullptr); }
  // Puts the curve into the first empty slot; false when all are taken.
  bool Add(TCurve* curve);
  int Count() const;
  // Extremes of the visible curves over the index window; 0..1 when none.
  void AutoRange(int from, int to);
  bool HasVisible() const;
  // Layer by layer, every visible curve with the group's range.
  void Draw(Canvas& canvas, TPointD origin, TPointD size, const double* abscissa, bool logY) const;
  // Appends " <value><unit>" for the relative height cy (0 top, 1 bottom of
  // the plot area); refY > 0 makes the value relative to that height.
  void AppendValueText(double cy, double refY, std::string& out, bool logY) const;
};
