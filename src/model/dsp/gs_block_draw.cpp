// The transfer-function block on the schematic: its body, the mini response
// plot in simulate mode, its name and its parameter lines.
#include "core/plot/canvas.h"
#include "core/document/gen_filter.h"
#include "block_symbol.h"
#include "gs_block.h"

void TGsComponent::Draw(Canvas& canvas, bool editMode) {
  TComponentBase::Draw(canvas, editMode);
  if (owner && owner->page != page) return;
  DrawBlockFrame(canvas, *this, editMode);
  if (!editMode) miniPlot.DrawInside(canvas, *this);
  DrawTextLines(canvas, editMode);
}

void TGsComponent::DrawTextLines(Canvas& canvas, bool) { DrawBlockValueLines(canvas, *this, TextLines()); }
