#pragma once

// A pen as the project files store it: colour 0x00BBGGRR, style and width.
// Styles keep the stored numbers: 0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot, 5 clear, 6 inside frame.
struct TPen {
  int color = 0;
  int style = 0;
  int width = 1;
  bool operator==(const TPen&) const = default;
};

enum PenStyle : int {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_CLEAR = 5,
  PS_INSIDEFRAME = 6,
};

constexpr int RGBColor(int r, int g, int b) { return (b << 16) | (g << 8) | r; }
constexpr int COLOR_BLACK = 0x000000;
constexpr int COLOR_SILVER = 0xC0C0C0;
constexpr int COLOR_RED = 0x0000FF;
constexpr int COLOR_BLUE = 0xFF0000;
constexpr int COLOR_WHITE = 0xFFFFFF;
constexpr int COLOR_GRAY = 0x808080;    // clGray
constexpr int COLOR_PURPLE = 0x800080;
