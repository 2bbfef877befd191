/*
 * Lays out text without drawing it: breaks it into lines, fits a box around them and places
 * tab-separated pieces. Widths come from the caller's measure function, so offsets and boxes are
 * in its units. Lines and pieces are views, so the text must outlive them. TabbedPieces and
 * TabbedWidth share one walk, which keeps placement and measured width in agreement.
 */
#include "canvas_text.h"

#include <algorithm>

#include "core/document/line_reader.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Fills each line greedily, measuring from its first word to the end of the next, blanks between
// included. At one unit per character and width 10, "alpha beta gamma" gives "alpha beta" (exactly
// 10 still fits) and "gamma". A single word wider than the box stays whole on its own line.
void BreakParagraph(std::string_view para, int width, const TextWidthFn& measure,
                    std::vector<std::string_view>& lines) {
  std::size_t lineStart = std::string_view::npos;  // start of the line being filled
  std::size_t lineEnd = 0;                         // end of its last word
  std::size_t i = 0;
  while (i < para.size()) {
    while (i < para.size() && IsBlank(para[i])) ++i;
    if (i >= para.size()) break;
    std::size_t wordEnd = i;
    while (wordEnd < para.size() && !IsBlank(para[wordEnd])) ++wordEnd;
    if (lineStart == std::string_view::npos) {
      lineStart = i;
    } else if (measure(para.substr(lineStart, wordEnd - lineStart)) > width) {
      lines.push_back(para.substr(lineStart, lineEnd - lineStart));
      lineStart = i;
    }
    lineEnd = wordEnd;
    i = wordEnd;
  }
  if (lineStart == std::string_view::npos) {
    // A paragraph that is empty or all blanks still adds one empty line, so it keeps its height in
    // the box.
    lines.push_back(para.substr(0, 0));
  } else {
    lines.push_back(para.substr(lineStart, lineEnd - lineStart));
  }
}

// Calls visit(piece, offset) for each tab-separated piece of a line, a tab
// moving on to the next multiple of tabStop; returns the line's width.
template <class Visit>
int WalkTabbed(std::string_view text, int tabStop, const TextWidthFn& measure, Visit visit) {
  // At least 1, as the offset is divided by it below.
  const int stop = std::max(1, tabStop);
  int offset = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = text.find('\t', start);
    const std::string_view piece =
        text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    visit(piece, offset);
    offset += measure(piece);
    if (tab == std::string_view::npos) return offset;
    // Moves on even from an exact stop: with stops every 8, offset 5 goes to 8 and offset 8 to 16.
    offset = (offset / stop + 1) * stop;
    start = tab + 1;
  }
}

}  // namespace

std::vector<std::string_view> BoxTextLines(std::string_view text, int width, bool wordBreak,
                                           const TextWidthFn& measure) {
  std::vector<std::string_view> lines;
  TextLines paragraphs(text);
  for (std::string_view para; paragraphs.Next(para);) {
    if (wordBreak) {
      BreakParagraph(para, width, measure, lines);
    } else {
      lines.push_back(para);
    }
  }
  return lines;
}

CanvasRect FittedTextBox(const CanvasRect& box, const std::vector<std::string_view>& lines,
                         int lineHeight, const TextWidthFn& measure) {
  int widest = 0;
  for (std::string_view line : lines) widest = std::max(widest, measure(line));
  return {box.left, box.top, box.left + widest,
          box.top + static_cast<int>(lines.size()) * lineHeight};
}

std::vector<TabbedPiece> TabbedPieces(std::string_view text, int tabStop,
                                      const TextWidthFn& measure) {
  std::vector<TabbedPiece> pieces;
  WalkTabbed(text, tabStop, measure, [&](std::string_view piece, int offset) {
    if (!piece.empty()) pieces.push_back({piece, offset});
  });
  return pieces;
}

int TabbedWidth(std::string_view text, int tabStop, const TextWidthFn& measure) {
  return WalkTabbed(text, tabStop, measure, [](std::string_view, int) {});
}

// Skips UTF-8 continuation bytes (binary 10xxxxxx), so the two bytes 0xC3 0xA9 count as one
// character.
int CharacterCount(std::string_view text) {
  int n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}
