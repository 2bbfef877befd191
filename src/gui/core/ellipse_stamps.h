#pragma once
#include <QImage>
#include <QRgb>
#include <map>
#include <tuple>

class QPainter;

// Small aliased ellipses (the schematic's junction dots) cost a whole path
// stroke each time QPainter draws one, yet look the same wherever they sit.
// Each size, pen and brush is drawn once into a transparent stamp, which
// is then copied into place: with aliased drawing every pixel is either
// fully painted or untouched, so the copy is pixel for pixel what
// drawEllipse gives. GUI thread only.
class EllipseStamps {
 public:
  static constexpr int kMaxSide = 24;
  static constexpr std::size_t kMaxStamps = 256;

  static EllipseStamps& Instance();

  // Whether a stamp can stand in for drawEllipse on this painter: a raster
  // image at one pixel per unit, aliased, plain source-over painting with
  // opaque solid colours, a transparent background and a mapping that only
  // moves by whole pixels.
  static bool Usable(const QPainter& p, int width, int height);

  // Draws what drawEllipse(QRect(left, top, w, h)) would draw with the
  // painter's pen and brush.
  void Draw(QPainter& p, int left, int top, int w, int h);

 private:
  // Size, pen (colour, width, style, cosmetic, cap, join) and brush
  // (style, colour).
  using Key = std::tuple<int, int, QRgb, double, int, bool, int, int, int, QRgb>;
  std::map<Key, QImage> stamps_;
};
