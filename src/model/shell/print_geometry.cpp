/*
 * Fits a picture onto a printed page by one common scale, which keeps its proportions.
 */
#include "print_geometry.h"

#include <algorithm>

PrintRect printRect(double pw, double ph, int w, int h, double f) {
  // An empty picture gives an all-zero rectangle and keeps zero out of the divisions below.
  if (w <= 0 || h <= 0) return {};
  const double s = std::min(pw / w, ph / h);
  auto cut = [](double v) { return static_cast<int>(v); };
  return {cut(w * s * 0.1), cut(h * s * 0.1), cut(w * s * f), cut(h * s * f)};
}
