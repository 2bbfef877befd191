#pragma once
#include <string>
#include <vector>

#include "pen.h"

// Where components, node marks and plots draw. All coordinates are logical
// units; colours and pen styles are the file format's integers. The Qt layer
// implements it over QPainter; tests record the calls.
struct CanvasPoint {
  int x = 0;
  int y = 0;
  bool operator==(const CanvasPoint&) const = default;
};

struct CanvasRect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool operator==(const CanvasRect&) const = default;
};

class Canvas {
 public:
  enum HAlign { AlignLeft, AlignCenter, AlignRight };
  enum VAlign { AlignTop, AlignBaseline, AlignBottom };

  virtual ~Canvas() = default;

  virtual void setPen(const TPen& pen) = 0;
  virtual void setBrush(int color, bool solid) = 0;
  virtual void setFont(const std::string& family, int size, bool bold) = 0;
  virtual void setTextAlign(HAlign h, VAlign v) = 0;
  virtual void setBackgroundOpaque(bool opaque) = 0;
  virtual void save() = 0;
  virtual void restore() = 0;

  virtual void moveTo(int x, int y) = 0;
  virtual void lineTo(int x, int y) = 0;
  virtual void polyline(const std::vector<CanvasPoint>& points) = 0;
  virtual void rectangle(const CanvasRect& box) = 0;
  virtual void ellipse(const CanvasRect& box) = 0;
  virtual void arc(const CanvasRect& box, CanvasPoint start, CanvasPoint end) = 0;
  virtual void focusRect(const CanvasRect& box) = 0;

  virtual void textOut(int x, int y, const std::string& text, const CanvasRect* clip = nullptr) = 0;
  virtual CanvasPoint textExtent(const std::string& text) = 0;
  // A named schematic symbol centred on the point, turned by rot quarter turns.
  virtual void symbol(const std::string& name, int x, int y, int rot) = 0;
};
