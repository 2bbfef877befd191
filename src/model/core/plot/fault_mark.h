#pragma once
#include <string_view>

class Canvas;

// The red ring and cross that mark a pin the circuit cannot use.
void DrawFaultRing(Canvas& canvas, int x, int y);

// The ring and cross with a red framed note to the right of the pin. The
// frame is widened when the text needs more room. Pen and font colours are
// black again afterwards.
void DrawFaultNote(Canvas& canvas, int x, int y, std::string_view text);
