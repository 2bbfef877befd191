// How a group looks and answers clicks: the value set's texts beside a plain
// group, the enclosure card, and the group windows opened on a click.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/plot/canvas.h"
#include "comp.h"
#include "component_array.h"
#include "component_group.h"
#include "core/document/gen_filter.h"
#include "core/document/line_reader.h"
#include "label_draw.h"
#include "param_text.h"

namespace {

constexpr int kCardCorner = 5;
constexpr int kCardLine = 14;       // one text line on the card
// The picture spans 5 to 37 px from the inner left edge, so a first column at 40 clears it by 3
// px; a larger picture needs a larger value here.
constexpr int kColumnLeft = 40;     // first member column, from the inner left edge
// Must stay above kValueRight plus kUnitGap plus the width of a unit: a value ending at 80 puts
// its unit at 84, which leaves 26 px before the next column starts.
constexpr int kColumnStep = 110;    // between member columns
constexpr int kColumnTop = 15;
constexpr int kValueRight = 80;     // values end this far into their column
constexpr int kUnitGap = 4;
constexpr int kNameGap = 4;         // at least between a name and its value

// The role names shown in each column of a card, by enclosure type.
std::vector<std::vector<const char*>> CardColumns(int wizardType) {
  // The strings serve twice: they are printed as headings and passed to the member finders, which
  // compare names exactly. Changing one here without renaming the members makes the card show
  // "(missing)". Types without a card get no columns.
  switch (wizardType) {
    case TComponentGroup::WT_CLOSED_BOX: return {{"Box"}};
    case TComponentGroup::WT_BASS_REFLEX: return {{"Box"}, {"Port"}};
    case TComponentGroup::WT_PASSIVE_RADIATOR: return {{"Box"}, {"ABR"}};
    case TComponentGroup::WT_BANDPASS_1: return {{"Rear box", "Front box"}, {"Port"}};
    case TComponentGroup::WT_BANDPASS_3:
    case TComponentGroup::WT_BANDPASS_2: return {{"Rear box", "Rear port"}, {"Front box", "Front port"}};
    default: return {};
  }
}

}  // namespace

const char* TComponentGroup::CardPicture(int type) {
  switch (type) {
    case WT_CLOSED_BOX: return "box_closed_s";
    case WT_BASS_REFLEX: return "box_brefl_s";
    case WT_PASSIVE_RADIATOR: return "box_abr_s";
    case WT_BANDPASS_1: return "box_bp1_s";
    case WT_BANDPASS_3: return "box_bp3_s";
    case WT_BANDPASS_2: return "box_bp2_s";
    default: return "";
  }
}

void TComponentGroup::UpdateGeometry() {
  // The base runs first so that the click rectangle is what remains in bounds. Without an owner,
  // bounds stays as the base left it.
  TComponentBase::UpdateGeometry();
  // The clickable rectangle; the group windows open relative to it.
  if (owner) bounds = ClickRect();
}

void TComponentGroup::DrawLabels(Canvas& canvas, bool editMode) {
  // Enclosure groups stop here even when useAdvWizard is off, so they get neither of these two
  // texts.
  if (!owner || page != owner->page || IsEnclosureGroup() || !current_) return;
  const int g = gridScale;
  canvas.setFont(ComponentLabelFont());
  canvas.setBackgroundOpaque(false);
  bool haveRect = false;
  if (showdList) {
    // Label positions are in grid units; multiplying by gridScale gives the pixels the canvas and
    // labelRect use.
    const GridPoint at = GetLabelPos(1);
    const int x = at.x * g;
    int y = at.y * g;
    int widest = 0;
    canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
    for (std::string_view line : TextFieldLines(current_->dText)) {
      canvas.textOut(x, y, line);
      const CanvasPoint size = canvas.textExtent(line);
      widest = std::max(widest, size.x);
      // Advancing by the measured height leaves y just below the last line, which then serves as
      // the bottom of labelRect.
      y += size.y;
    }
    labelRect = {x, at.y * g, x + widest, y};
    haveRect = true;
  }
  if (showNickName) {
    const GridPoint at = GetLabelPos(0);
    const int x = at.x * g, y = at.y * g;
    canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
    canvas.textOut(x, y, current_->nickName);
    // Without the description, labelRect has not been set in this pass, so it starts afresh at the
    // name's anchor instead of being merged with an old rectangle.
    if (!haveRect) {
      labelRect = {x, y, x, y};
    } else {
      labelRect = {std::min(labelRect.left, x), std::min(labelRect.top, y),
                   std::max(labelRect.right, x), std::max(labelRect.bottom, y)};
    }
  }
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
  canvas.setBackgroundOpaque(true);
}

GridRect TComponentGroup::CardRect() {
  // The card hangs on the extent's top left corner, so the extent is refreshed first. Its size
  // comes from cardWidth and cardHeight alone. With gridScale 6, extent left 10 and top 12, and
  // the default 46 by 40 units, the result is 60, 60, 336, 300.
  UpdateExtent();
  const int g = gridScale;
  const int left = extent.left * g;
  const int top = (extent.top - 2) * g;
  return {left, top, left + cardWidth * g, top + cardHeight * g};
}

GridRect TComponentGroup::ClickRect() {
  // A card answers inside its inner frame, 2 px in from the outer one. A plain group answers up to
  // two grid units outside its extent: at gridScale 6, an extent from 10 to 20 across accepts x
  // from 48 to 132.
  if (ShownAsEnclosureCard()) {
    const GridRect card = CardRect();
    return {card.left + 2, card.top + 2, card.right - 2, card.bottom - 2};
  }
  UpdateExtent();
  const int g = gridScale;
  return {extent.left * g - 2 * g, extent.top * g - 2 * g, extent.right * g + 2 * g,
          extent.bottom * g + 2 * g};
}

void TComponentGroup::DrawEnclosureCard(Canvas& canvas, bool editMode) {
  if (!owner || page != owner->page || editMode || !IsEnclosureGroup() || !useAdvWizard) return;
  const GridRect card = CardRect();
  const CanvasRect outer{card.left, card.top, card.right, card.bottom};
  const CanvasRect inner{outer.left + 2, outer.top + 2, outer.right - 2, outer.bottom - 2};
  canvas.save();
  canvas.setPen({COLOR_BLACK, PS_SOLID, 1});
  // The outer shape is filled to cover the schematic beneath it; the inner one goes on unfilled,
  // as a second border line.
  canvas.setBrush(COLOR_WHITE, true);
  canvas.roundRect(outer, kCardCorner, kCardCorner);
  canvas.setBrush(COLOR_WHITE, false);
  canvas.roundRect(inner, kCardCorner, kCardCorner);
  // Half the picture size is added because drawSymbol is given the symbol's centre, while the
  // layout is stated from its top left corner.
  canvas.drawSymbol(CardPicture(wizardType), inner.left + 5 + kCardPictureSize / 2,
                    inner.top + 18 + kCardPictureSize / 2);

  canvas.setBackgroundOpaque(false);
  canvas.setFont(ComponentLabelFont());
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
  if (current_) {
    canvas.textOut(inner.left + 5, inner.top + 3, current_->nickName);
    const auto lines = TextFieldLines(current_->dText);
    // The description is anchored at the bottom and grows upward. Three lines with inner.bottom at
    // 300 start at 300 - 5 - 42 = 253, and the last line's 14 px slot ends at 295.
    int y = inner.bottom - 5 - static_cast<int>(lines.size()) * kCardLine;
    for (std::string_view line : lines) {
      canvas.textOut(inner.left + 5, y, line);
      y += kCardLine;
    }
  }

  const bool target = IsOptimizerTarget();
  const auto columns = CardColumns(wizardType);
  for (std::size_t col = 0; col < columns.size(); ++col) {
    const int x = inner.left + kColumnLeft + kColumnStep * static_cast<int>(col);
    int y = inner.top + kColumnTop;
    for (const char* role : columns[col]) {
      // Each finder accepts one kind of member, so the three are tried in turn until one knows the
      // role name. They report nothing themselves, which suits a routine that runs on every
      // repaint.
      TComponentBase* member = FindBoxQuiet(role);
      if (!member) member = FindPortQuiet(role);
      if (!member) member = FindABRQuiet(role);
      canvas.setFont(ComponentLabelFont());
      canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
      canvas.textOut(x, y, role);
      y += kCardLine;
      if (!member) {
        // Drawn continuously: a missing member is shown, never asked about.
        canvas.textOut(x, y, "(missing)");
        y += kCardLine;
        continue;
      }
      const std::vector<TComp*> params = member->Parameters();
      // A negative visibleParamCount means no limit; otherwise it is capped at the list's size, so
      // the indexing below stays in range. A count of 5 with 3 parameters shows 3.
      const int shown = member->visibleParamCount < 0
                            ? static_cast<int>(params.size())
                            : std::min<int>(member->visibleParamCount, static_cast<int>(params.size()));
      for (int i = 0; i < shown; ++i) {
        const TComp* p = params[static_cast<std::size_t>(i)];
        // A skipped parameter takes no row, because y only advances after a row is drawn.
        if (!p || !p->showInLabel) continue;
        canvas.setFont(ComponentLabelFont());
        canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
        canvas.textOut(x, y, p->name);
        const int nameRight = x + canvas.textExtent(p->name).x;
        const std::string value = PatternTextUnpadded(p->valueFormat, p->val * p->scale);
        // The font is chosen before the value is measured, so the extent used for valueRight
        // belongs to the font it is drawn in. The marked font needs both the group to be an
        // optimizer target and the parameter to have opt set.
        canvas.setFont(ComponentLabelFont(target && p->opt));
        canvas.setTextAlign(Canvas::AlignRight, Canvas::AlignTop);
        // A long value ("2.005e-03") moves right rather than run into its
        // name ("Cmp2.005e-03").
        const int valueRight = std::max(x + kValueRight, nameRight + kNameGap + canvas.textExtent(value).x);
        // With x at 140 and a name 30 px wide, a 40 px value ends at the usual 220, while a 60 px
        // value ends at 170 + 4 + 60 = 234 and its unit moves along to 238.
        canvas.textOut(valueRight, y, value);
        canvas.setFont(ComponentLabelFont());
        canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
        canvas.textOut(valueRight + kUnitGap, y, p->unit);
        y += kCardLine;
      }
    }
  }
  canvas.restore();
  canvas.setBackgroundOpaque(true);
}

void DrawEnclosureCards(TGenFilter& design, Canvas& canvas) {
  // Each group decides for itself whether it has a card to draw on this page. Where cards overlap,
  // the one later in the list covers the earlier.
  for (TComponentBase* c : design.components.list(CL_ALL))
    if (auto* group = dynamic_cast<TComponentGroup*>(c)) group->DrawEnclosureCard(canvas, design.editMode);
}

// --- clicks -------------------------------------------------------------------

bool TComponentGroup::OpenDialog(bool rightClick, int x, int y) {
  if (!owner || page != owner->page) return false;
  const bool card = ShownAsEnclosureCard();
  const GridRect rect = ClickRect();
  // All four edges count as inside. Returning before anything is changed lets the caller offer the
  // press elsewhere, with any open dialog left alone.
  if (x < rect.left || x > rect.right || y < rect.top || y > rect.bottom) return false;
  bounds = rect;
  AppContext& app = context();
  // The active component dialog is closed before the group's own window opens.
  app.closeActiveComponentDialog();
  const int atX = (rect.left + rect.right) / 2;
  const int atY = (bounds.top + rect.bottom) / 2;
  // For a card, rightClick makes no difference and no focus frame is shown.
  if (card) {
    app.openGroupDialog(*this, AppContext::GroupDialog::Enclosure, atX, atY);
  } else {
    app.showGroupFocusFrame(rect.left, rect.top, rect.right, rect.bottom);
    app.openGroupDialog(*this, rightClick ? AppContext::GroupDialog::Properties
                                          : AppContext::GroupDialog::ValueSets,
                        atX, atY);
  }
  return true;
}

bool TComponentGroup::Click(int x, int y) {
  // Members are asked first, in chain order, and the first that accepts the press ends the search.
  // The group's own rectangle surrounds its members, so testing it first would take presses meant
  // for them. A nested group goes through the same steps for its own members.
  if (current_)
    for (TComponentBase* m : current_->Members())
      if (m->Click(x, y)) return true;
  return OpenDialog(false, x, y);
}

bool TComponentGroup::Edit(int x, int y) {
  // Same order as Click, but a press no member takes opens the properties of a plain group instead
  // of its value sets.
  if (current_)
    for (TComponentBase* m : current_->Members())
      if (m->Edit(x, y)) return true;
  return OpenDialog(true, x, y);
}
