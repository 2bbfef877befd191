#pragma once

// Where a picture of w x h pixels lands on a printed page of pw x ph device
// pixels: scaled to fit the page (s = min(pw / w, ph / h)), then to the
// fraction f of it (0.7 for plots, 0.8 for the polar map), 10 % in from the
// top left corner. Products are taken left to right and truncated.
struct PrintRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PrintRect&) const = default;
};
PrintRect printRect(double pw, double ph, int w, int h, double f);
