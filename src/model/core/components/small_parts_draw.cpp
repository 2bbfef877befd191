// Schematic texts of the transformers and the connector, and the note box.
#include <algorithm>
#include <string>
#include <string_view>

#include "core/plot/canvas.h"
#include "connector.h"
#include "core/document/gen_filter.h"
#include "label_draw.h"
#include "note.h"
#include "core/document/number_text.h"
#include "trafo.h"

namespace {

// A part without an owner has no page to compare with and is drawn.
bool OnShownPage(const TComponentBase& c) { return !c.owner || c.owner->page == c.page; }

// Writes a text at label k in the label font and widens labelRect by the
// text's cell, so that hit tests and extents cover it.
void LabelText(Canvas& canvas, TComponentBase& c, int k, std::string_view text, Canvas::VAlign v) {
  // Label positions are in grid units; gridScale turns them into canvas units.
  const GridPoint p = c.GetLabelPos(k);
  const int x = p.x * c.gridScale, y = p.y * c.gridScale;
  canvas.setTextAlign(Canvas::AlignLeft, v);
  canvas.textOut(x, y, text);
  // Measured in the font now set on the canvas, so callers set the label font before coming here.
  const CanvasPoint size = canvas.textExtent(text);
  // A bottom-aligned text stands on y: at y = 100 with a height of 12, its cell starts at 88.
  const int top = v == Canvas::AlignBottom ? y - size.y : y;
  GridRect& r = c.labelRect;
  // An all-zero rectangle stands for no text so far. Joining it with the cell would stretch the
  // area to the canvas origin.
  if (r == GridRect{}) {
    r = {x, top, x + size.x, top + size.y};
  } else {
    r = {std::min(r.left, x), std::min(r.top, top), std::max(r.right, x + size.x),
         std::max(r.bottom, top + size.y)};
  }
}

// Serves both transformer kinds, which share no base but the template and TComponentBase. The
// ratio hangs below the point of label 1, and the name stands on that of label 0.
template <class Trafo>
void DrawTrafoTexts(Canvas& canvas, Trafo& t) {
  if (!OnShownPage(t)) return;
  canvas.save();
  canvas.setFont(ComponentLabelFont());
  LabelText(canvas, t, 1, t.RatioText(), Canvas::AlignTop);
  LabelText(canvas, t, 0, t.nickName, Canvas::AlignBottom);
  canvas.restore();
}

}  // namespace

void TTrafoComponent::Draw(Canvas& canvas, bool editMode) {
  TComponentBase::Draw(canvas, editMode);
  DrawTrafoTexts(canvas, *this);
}

void TTrafo3Component::Draw(Canvas& canvas, bool editMode) {
  TComponentBase::Draw(canvas, editMode);
  DrawTrafoTexts(canvas, *this);
}

void TConnectorComponent::Draw(Canvas& canvas, bool editMode) {
  TComponentBase::Draw(canvas, editMode);
  if (!OnShownPage(*this)) return;
  canvas.save();
  canvas.setFont(ComponentLabelFont());
  LabelText(canvas, *this, 0, "Connector " + FmtInt(num).str(), Canvas::AlignBottom);
  canvas.restore();
}

void TUserNoteComponent::Draw(Canvas& canvas, bool editMode) {
  // On another page nothing is drawn and bounds keeps its last value.
  if (!OnShownPage(*this)) return;
  const int g = gridScale;
  // pt[1] is an offset from pt[0], not a position: (10, 5) and (8, 4) at scale 8 give the corners
  // (80, 40) and (144, 72).
  const int x0 = pt[0].x * g, y0 = pt[0].y * g;
  const int x1 = (pt[0].x + pt[1].x) * g, y1 = (pt[0].y + pt[1].y) * g;
  // The offset may be negative, so the corners are sorted here. The handles below use the unsorted
  // ones and stay on their own points when the box is turned over.
  bounds = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};

  canvas.save();
  canvas.setBrush(COLOR_WHITE, false);
  canvas.setPen({editMode ? COLOR_BLACK : COLOR_SILVER, PS_SOLID, 1});
  canvas.rectangle({bounds.left, bounds.top, bounds.right, bounds.bottom});
  if (editMode) {
    const TPen picked{COLOR_RED, PS_SOLID, 3};
    canvas.setPen(selected[0] ? picked : TPen{COLOR_BLACK, PS_SOLID, 1});
    // The rounded square marks pt[0] and the circle pt[1]; a selected one gets the thick red pen.
    // Outside edit mode neither is drawn.
    canvas.roundRect({x0 - 6, y0 - 6, x0 + 6, y0 + 6}, 4, 4);
    canvas.setPen(selected[1] ? picked : TPen{COLOR_GRAY, PS_SOLID, 1});
    canvas.ellipse({x1 - 5, y1 - 5, x1 + 6, y1 + 6});
  }
  canvas.setFont(ComponentLabelFont());
  const std::string body = Text();
  if (!body.empty()) {
    // Inset by two on each side to keep the text off the frame.
    canvas.drawTextBox({bounds.left + 2, bounds.top + 2, bounds.right - 2, bounds.bottom - 2}, body,
                       {false, true});
  }
  canvas.restore();
}
