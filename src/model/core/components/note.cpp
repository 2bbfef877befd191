/*
 * Holds a note as separate lines, joined into one string for saving and split again on loading.
 * Clicks and edits share one path that tests the point against bounds, so bounds must be
 * recomputed after the points or the grid scale change.
 */
#include "note.h"

#include <algorithm>

#include "active_shared.h"
#include "core/document/gen_filter.h"
#include "core/document/line_reader.h"
#include "core/document/key_value.h"

TUserNoteComponent::TUserNoteComponent(TGenFilter* design)
    : TComponentBase(CT_USERNOTE, 1, 6, design) {
  pt[1] = {20, 20};
  labelCount = 0;
  minDrag = 4;
  maxDrag = 80;
  UpdateGeometry();
}

void TUserNoteComponent::UpdateGeometry() {
  TComponentBase::UpdateGeometry();
  const int g = gridScale;
  const GridPoint corner = GetPinPos(1);
  // The corner may lie left of or above the origin, so the edges are sorted: origin (10, 10),
  // corner (4, 16) and g = 8 give 32, 80, 80, 128.
  bounds = {std::min(pt[0].x, corner.x) * g, std::min(pt[0].y, corner.y) * g,
            std::max(pt[0].x, corner.x) * g, std::max(pt[0].y, corner.y) * g};
}

bool TUserNoteComponent::OpenNoteEditor(AppContext::EditAction action, int x, int y) {
  // Checked before anything changes: a click that misses, or a note on another page, leaves the
  // design unmodified.
  if (!owner || page != owner->page || !PtInBounds(x, y)) return false;
  // The editor writes the text back when it closes; the design counts as
  // changed from the moment it opens.
  owner->modified = true;
  context().openComponentEditor(*this, action, x, y);
  return true;
}

bool TUserNoteComponent::Click(int x, int y) { return OpenNoteEditor(AppContext::EditAction::Click, x, y); }

bool TUserNoteComponent::Edit(int x, int y) { return OpenNoteEditor(AppContext::EditAction::Edit, x, y); }

std::string TUserNoteComponent::Text() const {
  std::string joined;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // No separator follows the last line, so a single empty line joins to the same empty text as
    // no lines.
    if (i) joined += '\n';
    joined += text[i];
  }
  return joined;
}

void TUserNoteComponent::SetText(std::string_view joined) {
  text.clear();
  if (joined.empty()) return;
  for (std::string_view line : TextFieldLines(joined)) text.emplace_back(line);
}

void TUserNoteComponent::Save(std::ostream& out) {
  SaveHeader(out);
  out << "  {\n";
  WriteKeyString(out, "   text", Text(), "   ");
  WriteBodyEnd(out);
}

// The text is read whole, however long its lines.
void TUserNoteComponent::Load(std::istream& in) {
  if (!LoadHeader(in)) return;
  ReadPartValues(in, bodyKept, [&](std::string& line) {
    std::string joined;
    // Returning false marks the line as not this part's; the note's lines are replaced only once
    // the text was read.
    if (!ReadKeyString(line, in, "text", joined)) return false;
    SetText(joined);
    return true;
  });
}
