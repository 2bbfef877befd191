/*
 * Turns the print scale setting into a picture size in pixels and fits such a picture onto a page
 * without changing its proportions. The components of the current page are walked only for setting
 * 5; the other settings give fixed sizes.
 */
#include "schematic_print.h"

#include <algorithm>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"

SchematicImageSize FittedSchematicSize(TGenFilter& design) {
  GridRect r{0, 0, 1, 1};
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    if (c->page != design.page) continue;
    c->UnionBounds(&r, false);
    // The text a component drew may reach beyond its pins.
    // Rounded up: a part of a unit drawn is taken whole.
    r.right = std::max(r.right, (c->labelRect.right + 5) / 6);
    // A label ending at pixel 61 gives (61 + 5) / 6 = 11 units, so 66 pixels; plain division would
    // stop at 60 and cut it.
    r.bottom = std::max(r.bottom, (c->labelRect.bottom + 5) / 6);
  }
  return {6 * r.right, 6 * r.bottom};
}

SchematicImageSize SchematicPrintSize(int schemaPrintScale, TGenFilter& design) {
  switch (schemaPrintScale) {
    case 1: return {1200, 900};
    case 2: return {800, 600};
    case 3: return {528, 396};
    case 4: return {400, 300};
    case 5: return FittedSchematicSize(design);
    default: return {1600, 1200};
  }
}

SchematicPageViewport SchematicViewport(double pageWidth, double pageHeight,
                                        SchematicImageSize image) {
  // Also keeps the divisions below away from zero.
  if (image.width <= 0 || image.height <= 0) return {};
  const double w = image.width;
  const double h = image.height;
  const double s = std::min(pageWidth / w, pageHeight / h);
  auto cut = [](double v) { return static_cast<int>(v); };
  // 800 x 600 on 4000 x 6000 gives s = 5, so 3600 x 2700 at (200, 150).
  return {cut(w * s * 0.9), cut(h * s * 0.9), cut(w * s * 0.05), cut(h * s * 0.05)};
}
