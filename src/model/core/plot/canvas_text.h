#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "canvas.h"

// Text layout shared by every canvas, so that the recording canvas of the
// tests and the Qt canvas break and place text the same way; only the width
// of a run of text comes from the canvas.
using TextWidthFn = std::function<int(std::string_view)>;

// The lines of a boxed text. Lines end at "\n", "\r\n" or "\r" (a break at
// the very end adds no line). With wordBreak a line is also broken at blanks
// so that it fits width; a word wider than the box keeps a line of its own.
std::vector<std::string_view> BoxTextLines(std::string_view text, int width, bool wordBreak,
                                           const TextWidthFn& measure);

// The box the lines occupy at a line height: left and top kept.
CanvasRect FittedTextBox(const CanvasRect& box, const std::vector<std::string_view>& lines,
                         int lineHeight, const TextWidthFn& measure);

// A line cut at its tabs, with each piece's offset from the line's start:
// a tab moves on to the next multiple of tabStop.
struct TabbedPiece {
  std::string_view text;
  int offset = 0;
};
std::vector<TabbedPiece> TabbedPieces(std::string_view text, int tabStop, const TextWidthFn& measure);
int TabbedWidth(std::string_view text, int tabStop, const TextWidthFn& measure);

// Number of characters of UTF-8 text (continuation bytes not counted).
int CharacterCount(std::string_view text);
