/*
 * Supplies curves with their point count, step and value range, where -1 in either field defers to
 * the program-wide frequency settings, and manages a set of curve slots that Add fills but never
 * enlarges. AutoRange lets each visible curve widen the same pair of limits.
 */
#include "curve.h"

#include "program_values.h"

void TCurve::SetName(std::string text) {
  if (text.size() > kMaxName) text.resize(kMaxName);
  name = std::move(text);
}

int TCurve::GetCount() const { return nPoints == -1 ? GetFreqPointCount() : nPoints; }

int TCurve::GetStep() const { return step == -1 ? GetFreqStep() : step; }

void TCurve::GetRange(double& min, double& max, int from, int to) const {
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
  // The limits start inverted so that the first sample sets both; when no sample does, they stay
  // inverted and 0 to 1 is used.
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
