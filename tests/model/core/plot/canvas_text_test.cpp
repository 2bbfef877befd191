/*
 * Checks the text arithmetic behind the plot canvas: line breaking, box fitting, tab stops, font
 * sizes and number formatting. The layout functions take the measuring function as an argument, so
 * their expected sizes follow from a fixed 8 units a character, while RecordingCanvas has metrics
 * that change with its font.
 */
#include <gtest/gtest.h>

#include "core/plot/canvas_text.h"
#include "core/document/number_text.h"
#include "recording_canvas.h"

namespace {

int Width(std::string_view t) { return 8 * CharacterCount(t); }

TEST(canvas_text, LinesBreakAtLineEndsAndBlanks) {
  using V = std::vector<std::string_view>;
  // With the flag false the width does not break lines: "10.0Ohm" is 56 wide and stays whole in
  // 10.
  EXPECT_EQ(BoxTextLines("R1\n10.0Ohm", 10, false, Width), (V{"R1", "10.0Ohm"}));
  // CR LF is one line end, and a line end closing the text adds no empty line.
  EXPECT_EQ(BoxTextLines("a\r\nb\rc\n", 10, false, Width), (V{"a", "b", "c"}));
  EXPECT_EQ(BoxTextLines("", 10, false, Width), V{});
  EXPECT_EQ(BoxTextLines("a\n\nb", 10, false, Width), (V{"a", "", "b"}));
  // 36 units hold four characters.
  EXPECT_EQ(BoxTextLines("one two three", 36, true, Width), (V{"one", "two", "three"}));
  // "ab cd" takes 40 of the 48 units; with " ef" it would need 64.
  EXPECT_EQ(BoxTextLines("ab cd ef", 48, true, Width), (V{"ab cd", "ef"}));
  EXPECT_EQ(BoxTextLines("  lead  trail  ", 200, true, Width), (V{"lead  trail"}));
  // A word wider than the box gets its own line and is not split.
  EXPECT_EQ(BoxTextLines("Cannot connect", 0, true, Width), (V{"Cannot", "connect"}));
}

TEST(canvas_text, FittedBoxAndTabs) {
  const auto lines = BoxTextLines("abc\nde", 100, false, Width);
  // The right and bottom edges handed in are replaced: 10 + 3 * 8 = 34 and 20 + 2 * 16 = 52.
  EXPECT_EQ(FittedTextBox({10, 20, 110, 30}, lines, 16, Width), (CanvasRect{10, 20, 34, 52}));
  // A tab moves to the next multiple of 30: "ab" ends at 16, so "c" covers 30 to 38. "abcd" ends
  // at 32, past the first stop, so "c" starts at 60.
  EXPECT_EQ(TabbedWidth("ab\tc", 30, Width), 38);
  EXPECT_EQ(TabbedWidth("abcd\tc", 30, Width), 68);
  const auto pieces = TabbedPieces("ab\t\tc", 30, Width);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[1].text, "c");
  EXPECT_EQ(pieces[1].offset, 60);
  EXPECT_EQ(CharacterCount("\xC2\xB5" "F"), 2);
}

TEST(canvas_text, RecordingMetrics) {
  RecordingCanvas canvas;
  EXPECT_EQ(canvas.textExtent("Test of text"), (CanvasPoint{96, 16}));
  canvas.setFont(CanvasFont::Points(FontFamily::Sans, 14));
  EXPECT_EQ(canvas.textExtent("ab"), (CanvasPoint{18, 19}));
  canvas.setFont(CanvasFont::Cell(FontFamily::Sans, 14));
  EXPECT_EQ(canvas.measureTextBox({0, 0, 50, 0}, "L1\n1.00mH", {false, true}), (CanvasRect{0, 0, 42, 28}));
  canvas.save();
  canvas.setPen({COLOR_RED, PS_DASH, 3});
  canvas.restore();
  EXPECT_EQ(canvas.pen(), (TPen{COLOR_BLACK, PS_SOLID, 1}));
}

TEST(canvas_text, PointSizesToPixels) {
  const std::pair<int, int> table[] = {{12, 16}, {14, 19}, {16, 21}, {20, 27}, {24, 32}, {10, 13}};
  // The sizes are points * 96 / 72, rounded to nearest: 14 gives 18.67, so 19, and 10 gives 13.33,
  // so 13.
  for (auto [points, pixels] : table) {
    EXPECT_EQ(CanvasFont::Points(FontFamily::Sans, points).PixelSize(), pixels) << points;
  }
  EXPECT_EQ(CanvasFont::Cell(FontFamily::Sans, 14).PixelSize(), 14);
}

TEST(canvas_text, NumberTexts) {
  EXPECT_EQ(FixedText(5, 3, 0), "  5");
  // The width is a minimum that pads on the left; longer numbers are not cut.
  EXPECT_EQ(FixedText(1230, 3, 0), "1230");
  EXPECT_EQ(FixedText(-15, 3, 1), "-15.0");
  EXPECT_EQ(FixedText(0.5, 4, 3), "0.500");
  EXPECT_EQ(ExpText(12345, 3, 2, true), "1.23E+04");
  EXPECT_EQ(ExpText(0.005, 1, 4), "5.0000e-03");
  EXPECT_EQ(ExpText(1e-300, 1, 2, true), "1.00E-300");
  EXPECT_EQ(ExpText(0, 3, 2, true), "0.00E+00");
  EXPECT_EQ(IntText(-3), "-3");
  EXPECT_EQ(IntText(7, 3), "  7");
}

}  // namespace
