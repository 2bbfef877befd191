// The transfer-function block on the schematic: its body, the mini response
// plot in simulate mode, its name and its parameter lines.
#include "core/plot/canvas.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/components/label_draw.h"
#include "core/plot/plot_xy.h"
#include "core/document/program_values.h"
#include "core/settings/range_settings.h"
#include "core/plot/view_plot_device.h"
#include "block_symbol.h"
#include "gs_block.h"

void TGsComponent::Draw(Canvas& canvas, bool editMode) {
  TComponentBase::Draw(canvas, editMode);
  if (owner && owner->page != page) return;
  DrawBlockFrame(canvas, *this, editMode);
  if (!editMode) DrawMiniPlot(canvas);
  DrawTextLines(canvas, editMode);
}

void TGsComponent::DrawMiniPlot(Canvas& canvas) {
  const int g = gridScale;
  DrawBlockMiniPlot(canvas, *this, *miniPlot, magGroup,
                    {bounds.left + 1, bounds.top + 1, bounds.left + 1 + 12 * g - 2, bounds.top + 1 + 10 * g - 2});
}

void TGsComponent::DrawTextLines(Canvas& canvas, bool) { DrawBlockValueLines(canvas, *this, TextLines()); }
