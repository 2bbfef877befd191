#pragma once
#include <string>
#include <vector>

#include "core/canvas.h"

// Records every drawing call as a line of text, for comparing in tests.
class RecordingCanvas : public Canvas {
 public:
  std::vector<std::string> calls;

  void setPen(const TPen& p) override { log("pen " + n(p.color) + " " + n(p.style) + " " + n(p.width)); }
  void setBrush(int color, bool solid) override { log("brush " + n(color) + (solid ? " solid" : " clear")); }
  void setFont(const std::string& family, int size, bool bold) override {
    log("font " + family + " " + n(size) + (bold ? " bold" : ""));
  }
  void setTextAlign(HAlign h, VAlign v) override { log("align " + n(h) + " " + n(v)); }
  void setBackgroundOpaque(bool opaque) override { log(opaque ? "bg opaque" : "bg transparent"); }
  void save() override { log("save"); }
  void restore() override { log("restore"); }
  void moveTo(int x, int y) override { log("moveTo " + n(x) + " " + n(y)); }
  void lineTo(int x, int y) override { log("lineTo " + n(x) + " " + n(y)); }
  void polyline(const std::vector<CanvasPoint>& pts) override {
    std::string s = "polyline";
    for (auto p : pts) s += " " + n(p.x) + "," + n(p.y);
    log(s);
  }
  void rectangle(const CanvasRect& b) override { log("rect " + box(b)); }
  void ellipse(const CanvasRect& b) override { log("ellipse " + box(b)); }
  void arc(const CanvasRect& b, CanvasPoint s, CanvasPoint e) override {
    log("arc " + box(b) + " " + n(s.x) + "," + n(s.y) + " " + n(e.x) + "," + n(e.y));
  }
  void focusRect(const CanvasRect& b) override { log("focus " + box(b)); }
  void textOut(int x, int y, const std::string& text, const CanvasRect* clip) override {
    log("text " + n(x) + " " + n(y) + " " + text + (clip ? " clip " + box(*clip) : ""));
  }
  CanvasPoint textExtent(const std::string& text) override {
    return {static_cast<int>(text.size()) * 7, 14};
  }
  void symbol(const std::string& name, int x, int y, int rot) override {
    log("symbol " + name + " " + n(x) + " " + n(y) + " " + n(rot));
  }

 private:
  static std::string n(int v) { return std::to_string(v); }
  static std::string box(const CanvasRect& b) {
    return n(b.left) + " " + n(b.top) + " " + n(b.right) + " " + n(b.bottom);
  }
  void log(std::string s) { calls.push_back(std::move(s)); }
};
