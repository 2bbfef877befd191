/*
 * Paints a computed polar map with its scales and turns a pixel back into frequency, angle and
 * level. Drawing goes from the white background through the frequency labels and cells to the
 * colour bar and the two side scales. The helpers share the canvas state, so the pen and text
 * alignment left by one step matter to the next. The largest shown level is found once and passed
 * to both the cells and the level scale, which keeps colours and labels in agreement.
 */
#include "polar_map_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/plot/canvas.h"
#include "core/settings/polar_settings.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"

namespace {

constexpr int kLeft = 90;
constexpr int kTop = 25;
constexpr int kMapWidth = 600;
// 90 steps of 2 degrees at 4 pixels each: +90 degrees lies at y = 25, 0 at 205 and -90 at 385.
constexpr int kMapHeight = 360;
constexpr int kScaleY = kTop + 365;  // frequency labels
constexpr int kBarBottom = kTop + 360;

struct FrequencyLabel {
  double f;
  const char* text;
};
// From the lowest to the highest working range the settings take (below
// 1 Hz the map is not labelled).
constexpr std::array<FrequencyLabel, 15> kFrequencyLabels = {{{1, "1"},
                                                             {2, "2"},
                                                             {5, "5"},
                                                             {10, "10"},
                                                             {20, "20"},
                                                             {50, "50"},
                                                             {100, "100"},
                                                             {200, "200"},
                                                             {500, "500"},
                                                             {1000, "1k"},
                                                             {2000, "2k"},
                                                             {5000, "5k"},
                                                             {10000, "10k"},
                                                             {20000, "20k"},
                                                             {50000, "50k"}}};

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Maps 0 to 1 onto 45 to 255, so a channel that is off still has some brightness.
int Channel(double v) { return static_cast<int>(v * 210 + 45); }

int Columns(const TPolarMap& map) { return std::max(1, (map.last - map.first) / std::max(1, map.step)); }

// The shown columns' grid indices, in drawing order.
template <class Visit>
void ForEachColumn(const TPolarMap& map, Visit visit) {
  // The position stays fractional and is cut to pixels only when drawn: columns 1.5 wide start at
  // 0, 1.5 and 3, so rounding does not add up across the map.
  double x = 0;
  const int end = std::min(map.last, static_cast<int>(map.freq.size()));
  for (int c = map.first; c < end; c += std::max(1, map.step)) {
    visit(c, x);
    x += map.columnWidth;
  }
}

void Line(Canvas& canvas, int x0, int y0, int x1, int y1) {
  canvas.moveTo(x0, y0);
  canvas.lineTo(x1, y1);
}

CanvasFont MapFont() { return CanvasFont::Points(FontFamily::Sans, 10); }

void SetPenColor(Canvas& canvas, int color) { canvas.setPen(TPen{color, PS_SOLID, 1}); }

void DrawFrequencyScale(Canvas& canvas, const TPolarMap& map, double fLow, double fHigh) {
  std::array<bool, kFrequencyLabels.size()> done{};
  for (std::size_t k = 0; k < kFrequencyLabels.size(); ++k) {
    // A label counts as done when it lies more than 1 Hz outside the range, and later once it is
    // drawn. For 20 to 20000 Hz this drops "10" and "50k" but keeps "20" and "20k".
    done[k] = kFrequencyLabels[k].f < fLow - 1 || kFrequencyLabels[k].f > fHigh + 1;
  }
  canvas.setTextAlign(Canvas::AlignCenter, Canvas::AlignTop);
  const int size = static_cast<int>(map.freq.size());
  const int end = std::min(map.last, size);
  const int step = std::max(1, map.step);
  ForEachColumn(map, [&](int c, double x) {
    // The last column stands for the points up to the next step too, so the
    // range's end (often a step past the last column) is labelled; the
    // grid's rounding may leave that end a hair below its round number.
    const bool lastColumn = c + step >= end;
    const double reach = map.freq[static_cast<std::size_t>(lastColumn ? std::min(c + step, size - 1) : c)];
    for (std::size_t k = 0; k < kFrequencyLabels.size(); ++k) {
      // A label goes to the first column whose frequency reaches it; the tiny factor absorbs
      // rounding in the grid.
      if (done[k] || kFrequencyLabels[k].f * (1 - 1e-9) > reach) continue;
      done[k] = true;
      const int px = static_cast<int>(kLeft + x);
      canvas.textOut(px, kScaleY, kFrequencyLabels[k].text);
      Line(canvas, px, kTop + 361, px, kTop + 364);
    }
  });
}

// Searches only the shown columns, so a louder level outside the displayed range does not shift
// the colours.
double LargestLevel(const TPolarMap& map) {
  double maxAll = -200;
  ForEachColumn(map, [&](int c, double) {
    for (int row = 0; row < TPolarMap::kRows; ++row) maxAll = std::max(maxAll, map.Level(c, row));
  });
  return maxAll;
}

void DrawCells(Canvas& canvas, const TPolarMap& map, const gensettings::PolarSettings& polar, double maxAll) {
  // No colour is negative, so the first cell sets the pen; after that it changes only when the
  // colour does.
  int penColor = -1;
  ForEachColumn(map, [&](int c, double x) {
    double reference = maxAll;
    if (polar.mapNormalize == 1) {
      // Row 45 is 0 degrees. With a margin of 3 the on-axis level is drawn as -3 dB, leaving room
      // for louder angles.
      reference = map.Level(c, 45) + polar.mapMargin;
    } else if (polar.mapNormalize == 2) {
      // Each column is measured against its own loudest angle, so every column reaches the top
      // colour.
      reference = -200;
      for (int row = 0; row < TPolarMap::kRows; ++row) reference = std::max(reference, map.Level(c, row));
    }
    const int x0 = static_cast<int>(kLeft + x);
    const int x1 = static_cast<int>(kLeft + x + map.columnWidth);
    for (int row = 0; row < TPolarMap::kRows; ++row) {
      const int color = PolarMapColor(polar.mapColor, map.Level(c, row) - reference);
      if (color != penColor) {
        SetPenColor(canvas, color);
        penColor = color;
      }
      // Four lines centred on the row's angle: row 0 covers y = 23 to 26 around 25.
      for (int y = kTop + 4 * row - 2; y <= kTop + 4 * row + 1; ++y) Line(canvas, x0, y, x1, y);
    }
  });
}

void DrawColourBar(Canvas& canvas, int mode) {
  // Each level from its step number, so that 0 dB is reached exactly.
  for (int k = 0; k <= 360; ++k) {
    // 18 pixels per dB: k = 0 is -20 dB at the bottom, k = 360 is 0 dB at the top.
    SetPenColor(canvas, PolarMapColor(mode, -20.0 + k / 18.0));
    const int y = kBarBottom - k;
    Line(canvas, 35, y, 55, y);
  }
}

// Labels are the map's own levels in mode 0, levels relative to the on-axis one in mode 1, and
// levels relative to each column's maximum otherwise.
void DrawLevelScale(Canvas& canvas, const gensettings::PolarSettings& polar, double maxAll) {
  SetPenColor(canvas, COLOR_BLACK);
  canvas.setTextAlign(Canvas::AlignRight, Canvas::AlignBottom);
  double reference = 0;
  int top = 0;        // the first label
  int firstTick = 0;
  switch (polar.mapNormalize) {
    case 0:
      reference = maxAll;
      // The cast cuts toward zero. A maximum of 87.3 gives a first label of 85 and a first tick of
      // 87; for -7.5 the casts give -5 and -7, above the maximum, so they are lowered to -10 and
      // -8.
      top = 5 * static_cast<int>(maxAll / 5);
      if (top < 0) top -= 5;
      firstTick = static_cast<int>(maxAll);
      if (firstTick < 0) firstTick -= 1;
      break;
    case 1:
      reference = polar.mapMargin;
      top = 5 * static_cast<int>(polar.mapMargin / 5);
      firstTick = static_cast<int>(polar.mapMargin);
      break;
    default:
      break;
  }
  auto yOf = [reference](double level) { return static_cast<int>((level - reference) * -18 + kTop + 0.5); };
  for (int k = 0; k <= 4; ++k) {
    const int level = top - 5 * k;
    // The text is bottom-aligned, so 8 pixels more set it beside its tick instead of above it.
    const int y = yOf(level) + 8;
    if (polar.mapNormalize == 0 || polar.mapNormalize == 1) {
      // Labels that fall below the bar are left out: with a reference of 87.3, the fifth label,
      // 65, would land at y = 434. The fixed labels 0 to -20 skip this test, because -20 sits at
      // 393 and would be lost.
      if (y < kBarBottom) canvas.textOut(30, y, FmtInt(level).str());
    } else {
      canvas.textOut(30, y, FixedText(level, 2, 0));
    }
  }
  for (int t = firstTick; t >= firstTick - 20; --t) {
    const int y = yOf(t);
    if (y >= kBarBottom) continue;
    // Multiples of 5 get a tick of 4 pixels, the others 2.
    Line(canvas, 34, y, t % 5 == 0 ? 30 : 32, y);
  }
  canvas.textOut(30, kTop - 6, "dB");
}

// Sets neither pen nor alignment and relies on the black pen and right-bottom alignment left by
// DrawLevelScale, so it has to follow it.
void DrawAngleScale(Canvas& canvas) {
  for (int a = 90; a >= -90; a -= 15) {
    // 2 pixels per degree, which puts each tick at the centre of its angle's row.
    const int y = static_cast<int>(-2.0 * a + kTop + 180 + 0.5);
    canvas.textOut(kLeft - 5, y + 8, FixedText(a, 2, 0));
    Line(canvas, 89, y, 86, y);
  }
  canvas.textOut(85, kTop - 6, "deg");
}

}  // namespace

int PolarMapColor(int mode, double d) {
  // Levels from -20 to 0 dB become 0 to 1, and anything outside is held at the ends. In mode 0,
  // -10 dB gives b = q = 0.5: red and blue are 0 and green is 1, hence (45, 255, 45).
  const double b = Clamp01((d + 20) / 20);
  if (mode == 0) {
    const double q = 1 - b;
    const double red = Clamp01(1 - 4 * (q - 0.25));
    const double green = std::min(Clamp01(4 * q), std::max(0.0, 1 - 4 * (q - 0.75)));
    const double blue = Clamp01(4 * (q - 0.5));
    return RGBColor(Channel(red), Channel(green), Channel(blue));
  }
  const int grey = static_cast<int>(255 * (mode == 1 ? 1 - b : b));
  return RGBColor(grey, grey, grey);
}

int PolarMapImageWidth(const TPolarMap& map) {
  return static_cast<int>(Columns(map) * map.columnWidth + kLeft + 30);
}

int PolarMapImageHeight(Canvas& canvas) {
  constexpr int kBottomMargin = 5;
  canvas.save();
  canvas.setFont(MapFont());
  // One label stands for all of them, as they share a font. The canvas gets its own font back
  // afterwards.
  const int labelHeight = canvas.textExtent("10k").y;
  canvas.restore();
  return kScaleY + labelHeight + kBottomMargin;
}

void DrawPolarMap(Canvas& canvas, const TPolarMap& map, const gensettings::PolarSettings& polar,
                  double fLow, double fHigh, int height) {
  if (GetFreqStep() != 1 || !map.valid) return;
  const int width = PolarMapImageWidth(map);
  canvas.save();
  SetPenColor(canvas, COLOR_WHITE);
  canvas.setBrush(COLOR_WHITE, true);
  canvas.rectangle({0, 0, width, height});
  canvas.setFont(MapFont());
  canvas.setBackgroundOpaque(false);
  // DrawFrequencyScale sets no pen itself and would otherwise draw its ticks in white.
  SetPenColor(canvas, COLOR_BLACK);

  DrawFrequencyScale(canvas, map, fLow, fHigh);
  const double maxAll = LargestLevel(map);
  DrawCells(canvas, map, polar, maxAll);
  // The cells leave the pen in the colour of the last one drawn.
  SetPenColor(canvas, COLOR_BLACK);
  canvas.setTextAlign(Canvas::AlignRight, Canvas::AlignTop);
  canvas.textOut(width - 5, kScaleY, "Hz");
  DrawColourBar(canvas, polar.mapColor);
  DrawLevelScale(canvas, polar, maxAll);
  DrawAngleScale(canvas);
  canvas.restore();
}

std::string ShowPolarMapValue(const TPolarMap& map, int x, int y) {
  const double u = (x - kLeft) / static_cast<double>(kMapWidth);
  const double v = (y - kTop) / static_cast<double>(kMapHeight);
  if (!map.valid || map.freq.empty() || u < 0 || u > 1 || v <= 0 || v > 1) return "----";
  // Rounds to the nearest grid index: for a window of 100 to 700, x = 390 gives u = 0.5 and index
  // 400. The next line keeps the right edge inside the stored frequencies.
  int index = map.first + static_cast<int>(u * (map.last - map.first) + 0.5);
  index = std::min({index, map.last, static_cast<int>(map.freq.size()) - 1});
  const int row = std::clamp(static_cast<int>(v * 90 + 0.5), 0, TPolarMap::kRows - 1);
  // The angle follows the pixel while the level comes from the nearest row: y = 206 reads -0.5
  // degrees but still uses row 45.
  const double angle = 90 - 180 * v;
  const double f = map.freq[static_cast<std::size_t>(index)];
  const std::string tail = FixedText(angle, 2, 0) + "deg " + FixedText(map.Level(index, row), 2, 1) + "dB";
  if (f < 100) return FixedText(f, 2, 1) + "Hz " + tail;
  // Tested before the 1 kHz case, which would also match and print two decimals.
  if (f >= 10000) return FixedText(f / 1000, 2, 1) + "kHz " + tail;
  if (f >= 1000) return FixedText(f / 1000, 2, 2) + "kHz " + tail;
  return FixedText(f, 2, 0) + "Hz " + tail;
}
