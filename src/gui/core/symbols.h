#pragma once
#include <QSize>
#include <string_view>
#include <vector>

class QPainter;

// Our own schematic symbol artwork, drawn in code. Each symbol is opaque
// white over its size box (so the lead through the origin disappears under
// the body) with black strokes that pick the leads up at the box edge.

// Every symbol name the component kinds ask for.
const std::vector<std::string_view>& SchematicSymbolNames();
// The symbol's box in pixels; an empty size for an unknown name.
QSize SchematicSymbolSize(std::string_view name);
// Paints the symbol centred on (x, y); an unknown name paints nothing. Fits
// QPainterCanvas::SymbolPainter.
void PaintSchematicSymbol(QPainter& painter, std::string_view name, int x, int y);
