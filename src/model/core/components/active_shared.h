#pragma once
#include <istream>
#include <string>

#include "core/document/app_context.h"
#include "component_base.h"
#include "core/document/given_keys.h"
#include "core/document/given_records.h"
#include "core/document/key_value.h"
#include "core/document/kept_lines.h"
#include "core/document/lent_buffer.h"
#include "core/document/lone_braces.h"

// Small pieces shared by the signal blocks and the small schematic parts
// (transformers, note, ground, connector).

// The line closes a component's section.
inline bool IsSectionEnd(const std::string& line) { return line.starts_with(" }"); }

// Reads key lines until one that begins with " }" (consumed) or the end of
// the file, handing every other line to offer; `innermost`: the block the
// lines begin in (kInPartValues, kInOwnBlock), whose lone braces that open
// or close nothing are named and passed over (LoneBraces).
template <typename Offer>
void ReadSectionKeys(std::istream& in, std::size_t innermost, Offer offer) {
  Lent<std::string> lent;
  std::string& line = *lent;
  LoneBraces braces(innermost);
  GivenKeys keys;
  while (ReadLine(in, line) && !IsSectionEnd(line)) {
    if (braces.Stray(in, line)) continue;
    keys.See(in, line);
    offer(line);
  }
  braces.NoteAll();
  keys.NoteAll();
}

// The same for a body whose lines are all its own: `offer` answers whether
// a key took the line, and a line none took is kept in `kept`.
template <typename Offer>
void ReadSectionKeys(std::istream& in, std::size_t innermost, KeptLines& kept, Offer offer) {
  ReadSectionKeys(in, innermost, [&](std::string& line) {
    if (!offer(line)) kept.Keep(in, line);
  });
}

// The same for a part's values read after its header (LoadHeader): a
// values block given again is read over the earlier one and named
// (PartValuesBlocks).
template <typename Offer>
void ReadPartValues(std::istream& in, KeptLines& kept, Offer offer) {
  PartValuesBlocks blocks(LinesRead(in));
  ReadSectionKeys(in, kInPartValues, kept, [&](std::string& line) {
    blocks.See(in, line);
    return offer(line);
  });
}

// A simulate-mode click or right click: only on the design's current page
// and inside the part's bounds. The open component dialog is closed first,
// then the part's editor opens (the UI places it by kind). True when the click
// was the part's, whether or not an editor exists (headless none does).
bool OpenEditorAt(TComponentBase& part, AppContext::EditAction action, int x, int y);

// Bounds of the origin ± halfSize grid units, in pixels.
void SetBoundsAroundOrigin(TComponentBase& part, int halfSize);

// A lead from the pin end straight to `to` (both in unrotated offsets),
// rotated and moved to the origin like every lead.
void SetStraightLead(TComponentBase& part, int pin, GridPoint to);
