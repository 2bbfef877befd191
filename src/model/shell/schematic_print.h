#pragma once

class TGenFilter;

// The geometry of printing and copying the schematic: the size of the
// picture and where it lands on a printer page.
struct SchematicImageSize {
  int width = 0;
  int height = 0;
  bool operator==(const SchematicImageSize&) const = default;
};

struct SchematicPageViewport {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  bool operator==(const SchematicPageViewport&) const = default;
};

// The fitted picture of the design's current page in pixels: from the grid
// rectangle (0, 0, 1, 1), every component of the page adds its bounds and
// its drawn text, six pixels a grid unit.
SchematicImageSize FittedSchematicSize(TGenFilter& design);

// The picture by the setting schemaPrintScale: 0 (and anything outside
// 1..5) 1600 x 1200, 1 1200 x 900, 2 800 x 600, 3 528 x 396, 4 400 x 300,
// 5 the fitted size.
SchematicImageSize SchematicPrintSize(int schemaPrintScale, TGenFilter& design);

// A picture of w x h on a page of pw x ph device pixels: scaled by
// s = min(pw / w, ph / h) to 90 % of that, 5 % in from the top left corner;
// each product is taken left to right in double and truncated.
SchematicPageViewport SchematicViewport(double pageWidth, double pageHeight,
                                        SchematicImageSize image);
