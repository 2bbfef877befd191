#pragma once
#include <string>

#include "core/plot/polar_map.h"

class Canvas;
namespace gensettings {
struct PolarSettings;
}

// Drawing and reading out a polar map. The picture has a left margin of 90
// and a top margin of 25 pixels; 600 pixels of columns, 4 pixels per row.

// The colour of a level d (dB relative to the reference) as 0x00BBGGRR:
// mode 0 runs red (at the reference) through yellow, green and cyan to blue
// (20 dB below and lower); mode 1 is grey, loud black; any other mode grey,
// loud white.
int PolarMapColor(int mode, double d);

// The width the picture of a computed map takes.
int PolarMapImageWidth(const TPolarMap& map);

// The height the whole picture takes on `canvas`: the map, the frequency
// labels under it in the map's font, and a small margin. A picture drawn
// shorter is cut.
int PolarMapImageHeight(Canvas& canvas);

// Draws a computed map with its frequency, level and angle scales and its
// colour bar onto a canvas `height` pixels high and PolarMapImageWidth
// wide. fLow and fHigh are the displayed range; frequency labels outside it
// are left out. Nothing is drawn for a map not computed or while FreqStep
// is not 1 (the caller then hides the picture).
void DrawPolarMap(Canvas& canvas, const TPolarMap& map, const gensettings::PolarSettings& polar,
                  double fLow, double fHigh, int height);

// The readout at a pixel of the picture: "----" outside the map, else
// frequency, angle and level ("1.50kHz  0deg -3.0dB").
std::string ShowPolarMapValue(const TPolarMap& map, int x, int y);
