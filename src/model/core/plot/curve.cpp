/*
 * Turns arrays of samples into plotted curves: a curve maps its values to canvas points, and a
 * group finds the common y range, draws its visible members and formats the value at a relative
 * height. Range finding and drawing both fetch data through Values(), so values made on reading
 * are completed first. The group's yMin and yMax link the steps: AutoRange writes them, while Draw
 * and AppendValueText read them and need a range that already stands. Line segments go through a
 * batching helper that merges neighbours of equal pen.
 */
#include "curve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas.h"
#include "core/document/number_text.h"
#include "core/document/program_values.h"
#include "core/support/angles.h"

void TCurve::SetName(std::string text) {
  if (text.size() > kMaxName) text.resize(kMaxName);
  name = std::move(text);
}

int TCurve::GetCount() const { return nPoints == -1 ? GetFreqPointCount() : nPoints; }

int TCurve::GetStep() const { return step == -1 ? GetFreqStep() : step; }

// The walk starts at index 0 even when from is larger, so it samples the same multiples of the
// step as XY drawing does. NaN fails both comparisons and leaves the range alone; a curve without
// data changes nothing.
void TCurve::GetRange(double& min, double& max, int from, int to) const {
  const double* data = Values();
  if (!data) return;
  const int count = GetCount();
  const int s = GetStep() > 0 ? GetStep() : 1;
  for (int i = 0; i < count; i += s) {
    if (i < from || i > to) continue;
    if (data[i] < min) min = data[i];
    if (data[i] > max) max = data[i];
  }
}

bool TCurves::Add(TCurve* curve) {
  for (auto& slot : curves) {
    if (!slot) {
      slot = curve;
      return true;
    }
  }
  return false;
}

int TCurves::Count() const {
  int n = 0;
  for (auto* c : curves) n += c != nullptr;
  return n;
}

void TCurves::AutoRange(int from, int to) {
  // The limits start inverted, so if no curve contributes a value they stay inverted and the 0..1
  // fallback below applies.
  yMin = 1e32;
  yMax = -1e32;
  for (auto* c : curves) {
    if (c && c->visible) c->GetRange(yMin, yMax, from, to);
  }
  if (yMin > yMax) {
    yMin = 0;
    yMax = 1;
  }
}

bool TCurves::HasVisible() const {
  for (auto* c : curves) {
    if (c && c->visible) return true;
  }
  return false;
}

// --- drawing -------------------------------------------------------------

namespace {

// Collects consecutive segments drawn with one pen into one polyline, so a
// curve costs a handful of canvas calls instead of one per point.
class PolylineBatch {
 public:
  PolylineBatch(Canvas& canvas, std::size_t capacity) : canvas_(canvas) {
    points_.reserve(capacity);
  }
  ~PolylineBatch() { Flush(); }

  void MoveTo(CanvasPoint p) {
    Flush();
    pos_ = p;
    havePos_ = true;
  }
  void Break() {
    Flush();
    havePos_ = false;
  }
  bool HasPosition() const { return havePos_; }
  void LineTo(CanvasPoint p, const TPen& pen) {
    if (!havePos_) {
      MoveTo(p);
      return;
    }
    // A segment takes the pen of its end point. On a pen change the new run starts again at the
    // last position, so the two polylines meet without a gap.
    if (points_.empty() || !(pen == runPen_)) {
      Flush();
      points_.push_back(pos_);
      runPen_ = pen;
    }
    points_.push_back(p);
    pos_ = p;
  }

 private:
  void Flush() {
    if (points_.size() >= 2) {
      if (!penSet_ || !(current_ == runPen_)) {
        canvas_.setPen(runPen_);
        current_ = runPen_;
        penSet_ = true;
      }
      canvas_.polyline(points_.data(), points_.size());
    }
    points_.clear();
  }

  Canvas& canvas_;
  std::vector<CanvasPoint> points_;
  TPen runPen_;
  TPen current_;
  bool penSet_ = false;
  CanvasPoint pos_;
  bool havePos_ = false;
};

}  // namespace

void TCurve::Draw(Canvas& canvas, TPointD origin, TPointD size, const double* abscissa,
                  double yMin, double yMax, bool logY, bool polar) const {
  const double* data = Values();
  if (!data || !abscissa) return;
  const int count = GetCount();
  if (count <= 0) return;
  const TPen saved = canvas.pen();
  {
    // The inner scope matters: the batch draws its last run in its destructor, which must happen
    // before the saved pen is put back.
    PolylineBatch batch(canvas, static_cast<std::size_t>(count) + 1);
    if (polar) {
      const double centreX = origin.x + (fullCircle ? 0.6 * size.x : 0.0);
      const double range = yMax - yMin + 1e-32;
      for (int i = 0; i < count; ++i) {
        const double v = data[i];
        const double theta = abscissa[i] * kPiRounded / 180.0;
        if (std::isnan(v) || std::isnan(theta)) {
          batch.Break();
          continue;
        }
        // The radius runs from 0 at yMin to 0.5 at yMax, and lower values collapse onto the
        // centre. With a range of -40 to 0, a value of -20 gives 0.5 / 2 = 0.25.
        const double r = std::max(0.0, (v - yMin) / range) / 2;
        const double sx = r * std::cos(theta) / 0.9 * size.x + centreX;
        const double sy = (0.5 - r * std::sin(theta)) * size.y + origin.y;
        if (std::isnan(sx) || std::isnan(sy)) {
          batch.Break();
          continue;
        }
        const CanvasPoint p{RoundedCoord(sx) + 8, RoundedCoord(sy)};
        if (batch.HasPosition()) {
          batch.LineTo(p, pen);
        } else {
          batch.MoveTo(p);
        }
      }
    } else {
      const int s = std::max(1, GetStep());
      const double spanX = size.x - 16;
      const double spanY = size.y - 8;
      const double linRange = yMax - yMin + 1e-32;
      const double logRange = std::log(yMax / yMin);
      for (int i = 0; i < count; i += s) {
        const double v = data[i];
        const double sx = spanX * abscissa[i] + origin.x + 8;
        // On a log axis from 1 to 100 a value of 10 gives 1 - 0.5, half the height. A negative
        // value yields NaN there and breaks the line below.
        const double sy = logY ? (1 - std::log(v / yMin) / logRange) * spanY + origin.y
                               : (yMax - v) / linRange * spanY + origin.y;
        if (std::isnan(sx) || std::isnan(sy)) {
          batch.Break();
          continue;
        }
        const CanvasPoint p{RoundedCoord(sx), RoundedCoord(sy)};
        // Points outside the window only move the position, so the segment ending at the first
        // joined point starts at the sample before it.
        if (i >= firstIndex && i <= lastIndex && i != 0) {
          batch.LineTo(p, (v < bandLow || v > bandHigh) ? outPen : pen);
        } else {
          batch.MoveTo(p);
        }
      }
    }
  }
  canvas.setPen(saved);
}

void TCurves::Draw(Canvas& canvas, TPointD origin, TPointD size, const double* abscissa,
                   bool logY) const {
  for (int l = 0; l <= 10; ++l) {
    for (const TCurve* c : curves) {
      if (c && c->visible && c->layer == l) {
        c->Draw(canvas, origin, size, abscissa, yMin, yMax, logY, polar);
      }
    }
  }
}

void TCurves::AppendValueText(double cy, double refY, std::string& out, bool logY) const {
  double value = yMax - (yMax - yMin) * cy;
  double resolution = std::max(1e-12, 0.01 * (yMax - yMin));
  // For a range of 60 to 110, cy 0.2 reads 100 and refY 0.4 reads 90, so the result is 10. The log
  // branch recomputes the value and ignores refY.
  if (refY > 1e-32) value -= yMax - (yMax - yMin) * refY;
  if (logY) {
    // A log axis that reaches 0 or below has no value to show.
    if (!(yMin > 0)) {
      out += " ---";
      return;
    }
    value = yMin * std::pow(10.0, std::log10(yMax / yMin) * (1 - cy));
    resolution = value > 50 ? 1 : value > 5 ? 0.1 : 0.01;
  }
  // The decade of the resolution picks the decimals: a linear range of 50 gives 0.5, so -1 and one
  // decimal. Decades outside -4 to 3 use exponent notation.
  const double l = std::floor(std::log10(resolution));
  std::string number;
  if (l == -4) {
    number = FixedText(value, 4, 4);
  } else if (l == -3) {
    number = FixedText(value, 3, 3);
  } else if (l == -2) {
    number = FixedText(value, 3, 2);
  } else if (l == -1) {
    number = FixedText(value, 3, 1);
  } else if (l >= 0 && l <= 3) {
    number = FixedText(value, 3, 0);
  } else {
    number = ExpText(value, 3, 2, true);
  }
  out += " " + number + unit;
}
