#pragma once
#include "canvas.h"

// What a plot draws on: an image, a pixmap or a printer page. The GUI makes
// them; the plot only chooses the font and the part of the device to use.
class PlotDevice {
 public:
  virtual ~PlotDevice() = default;

  // Size of the whole device in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;

  // Starts drawing: the logical window (0, 0, windowW, windowH) is mapped
  // onto the device pixels (x, y, w, h) and the font is selected. The canvas
  // stays valid until the device finishes (its owner decides when), so that
  // marks can be added after the plot has drawn.
  virtual Canvas& BeginCanvas(int windowW, int windowH, int x, int y, int w, int h,
                              const CanvasFont& font) = 0;
};
