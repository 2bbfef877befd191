#pragma once
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/plot/canvas.h"
#include "core/plot/canvas_text.h"

// Records every drawing call, with its arguments and the state it was drawn
// in, so that tests can compare geometry exactly.
//
// Fake text metrics, fixed so that layouts can be computed by hand:
//   line height  h = the font's PixelSize(): round(points * 96 / 72) for a
//                    point font (12 pt -> 16, 14 pt -> 19), the cell height
//                    for a cell font;
//   text width     = characters * max(1, h / 2) (integer division);
//   tabs             move on to the next multiple of the tab stop.
// The device is 1:1 with the logical area unless deviceSize is set.
class RecordingCanvas : public Canvas {
 public:
  struct Call {
    std::string op;         // "moveTo", "lineTo", "polyline", "rect", "roundRect", ...
    std::vector<int> args;  // coordinates in call order
    std::string text;       // text and symbol names
    TPen pen;               // state at the time of the call
    int brushColor = COLOR_WHITE;
    bool brushSolid = true;
    CanvasFont font;
    HAlign h = AlignLeft;
    VAlign v = AlignTop;
    bool opaque = true;
    std::string line;       // the call as one line of text
  };

  std::vector<Call> calls;
  CanvasPoint device{0, 0};  // reported device size; 0 x 0 until a test sets it
  // Off: the calls are made and the state kept, but nothing is logged (a
  // fuzz harness draws only to reach the drawing code).
  bool record = true;

  // --- state -------------------------------------------------------------
  void setPen(const TPen& p) override {
    s_.pen = p;
    log("pen", {p.color, p.style, p.width});
  }
  TPen pen() const override { return s_.pen; }
  void setBrush(int color, bool solid) override {
    s_.brushColor = color;
    s_.brushSolid = solid;
    log("brush", {color, solid ? 1 : 0});
  }
  void setFont(const CanvasFont& f) override {
    s_.font = f;
    log("font", {f.size, f.cellHeight, f.bold, f.color},
        f.family == FontFamily::Sans ? "Sans" : "Serif");
  }
  CanvasFont font() const override { return s_.font; }
  void setTextAlign(HAlign h, VAlign v) override {
    s_.h = h;
    s_.v = v;
    log("align", {h, v});
  }
  HAlign textAlignH() const override { return s_.h; }
  VAlign textAlignV() const override { return s_.v; }
  void setBackgroundOpaque(bool opaque) override {
    s_.opaque = opaque;
    log("bg", {opaque});
  }
  bool backgroundOpaque() const override { return s_.opaque; }
  void save() override {
    stack_.push_back(s_);
    log("save", {});
  }
  void restore() override {
    if (!stack_.empty()) {
      s_ = stack_.back();
      stack_.pop_back();
    }
    log("restore", {});
  }

  // --- drawing -----------------------------------------------------------
  void moveTo(int x, int y) override {
    cur_ = {x, y};
    log("moveTo", {x, y});
  }
  void lineTo(int x, int y) override {
    log("lineTo", {cur_.x, cur_.y, x, y});
    cur_ = {x, y};
  }
  void polyline(const CanvasPoint* pts, std::size_t count) override {
    if (!record) return;
    std::vector<int> a;
    for (std::size_t i = 0; i < count; ++i) {
      a.push_back(pts[i].x);
      a.push_back(pts[i].y);
    }
    log("polyline", std::move(a));
  }
  using Canvas::polyline;
  void rectangle(const CanvasRect& b) override { log("rect", {b.left, b.top, b.right, b.bottom}); }
  void roundRect(const CanvasRect& b, int cw, int ch) override {
    log("roundRect", {b.left, b.top, b.right, b.bottom, cw, ch});
  }
  void ellipse(const CanvasRect& b) override { log("ellipse", {b.left, b.top, b.right, b.bottom}); }
  void focusRect(const CanvasRect& b) override { log("focusRect", {b.left, b.top, b.right, b.bottom}); }

  void beginView(const CanvasRect& b, int logicalW, int logicalH) override {
    stack_.push_back(s_);
    log("beginView", {b.left, b.top, b.right, b.bottom, logicalW, logicalH});
  }
  void endView() override {
    if (!stack_.empty()) {
      s_ = stack_.back();
      stack_.pop_back();
    }
    log("endView", {});
  }
  void textOut(int x, int y, std::string_view text) override { log("text", {x, y}, text); }
  void tabbedTextOut(int x, int y, std::string_view text, int tabStop) override {
    log("tabText", {x, y, tabStop}, text);
  }
  CanvasPoint textExtent(std::string_view text) override {
    return {Width(text), LineHeight()};
  }
  CanvasPoint tabbedTextExtent(std::string_view text, int tabStop) override {
    return {TabbedWidth(text, tabStop, measure()), LineHeight()};
  }
  void drawTextBox(const CanvasRect& b, std::string_view text, TextBoxFlags f) override {
    log("textBox", {b.left, b.top, b.right, b.bottom, f.alignRight, f.wordBreak}, text);
  }
  CanvasRect measureTextBox(const CanvasRect& b, std::string_view text, TextBoxFlags f) override {
    const auto lines = BoxTextLines(text, b.width(), f.wordBreak, measure());
    return FittedTextBox(b, lines, LineHeight(), measure());
  }

  void setClipRect(const CanvasRect& b) override { log("clip", {b.left, b.top, b.right, b.bottom}); }
  void clearClip() override { log("noClip", {}); }
  CanvasPoint deviceSize() const override { return device; }
  void drawSymbol(std::string_view name, int x, int y) override { log("symbol", {x, y}, name); }

  // --- metrics -----------------------------------------------------------
  int LineHeight() const { return s_.font.PixelSize(); }
  int CharWidth() const { return std::max(1, LineHeight() / 2); }
  int Width(std::string_view text) const { return CharacterCount(text) * CharWidth(); }

  // --- queries for tests -------------------------------------------------
  std::vector<const Call*> Find(std::string_view op) const {
    std::vector<const Call*> out;
    for (const Call& c : calls) {
      if (c.op == op) out.push_back(&c);
    }
    return out;
  }
  // Text calls ("text", "tabText", "textBox") whose text equals the given one.
  std::vector<const Call*> FindText(std::string_view text) const {
    std::vector<const Call*> out;
    for (const Call& c : calls) {
      if ((c.op == "text" || c.op == "tabText" || c.op == "textBox") && c.text == text) {
        out.push_back(&c);
      }
    }
    return out;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Call& c : calls) {
      if (c.op == "text" || c.op == "tabText" || c.op == "textBox") out.push_back(c.text);
    }
    return out;
  }
  std::string Log() const {
    std::string s;
    for (const Call& c : calls) s += c.line + "\n";
    return s;
  }
  void Clear() { calls.clear(); }

 private:
  struct State {
    TPen pen{COLOR_BLACK, PS_SOLID, 1};
    int brushColor = COLOR_WHITE;
    bool brushSolid = true;
    CanvasFont font;
    HAlign h = AlignLeft;
    VAlign v = AlignTop;
    bool opaque = true;
  };

  TextWidthFn measure() const {
    return [this](std::string_view t) { return Width(t); };
  }
  // Nothing is built unless recording: the fuzz harnesses draw thousands of
  // calls a run.
  void log(std::string_view op, std::initializer_list<int> args, std::string_view text = {}) {
    if (record) log(op, std::vector<int>(args), text);
  }
  void log(std::string_view op, std::vector<int> args, std::string_view text = {}) {
    if (!record) return;
    Call c;
    c.op = std::string(op);
    c.line = c.op;
    for (int a : args) c.line += " " + std::to_string(a);
    if (!text.empty()) c.line += " \"" + std::string(text) + "\"";
    c.args = std::move(args);
    c.text = std::string(text);
    c.pen = s_.pen;
    c.brushColor = s_.brushColor;
    c.brushSolid = s_.brushSolid;
    c.font = s_.font;
    c.h = s_.h;
    c.v = s_.v;
    c.opaque = s_.opaque;
    calls.push_back(std::move(c));
  }

  State s_;
  std::vector<State> stack_;
  CanvasPoint cur_;
};
