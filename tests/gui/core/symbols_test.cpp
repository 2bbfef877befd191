// The schematic symbols: opaque over their box, strokes inside it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "core/symbols.h"
#include "test_environment.h"

namespace {

// Its qGray is 127, above the limit of 96 used below, so bare sheet never counts as dark.
constexpr QRgb kSheet = 0xFFFF00FF;  // magenta, never used by a symbol

bool IsSheet(const QImage& image, int x, int y) { return image.pixel(x, y) == kSheet; }

TEST(symbols, EverySymbolCoversItsBoxAndNothingElseButTheGroundItsLines) {
  const auto& names = SchematicSymbolNames();
  constexpr int kCell = 48;
  constexpr int kColumns = 8;
  // Rounds up, so a partly filled last row gets its space: 9 names give (9 + 7) / 8 = 2 rows.
  const int rows = static_cast<int>((names.size() + kColumns - 1) / kColumns);
  QImage sheet(kColumns * kCell, rows * kCell, QImage::Format_ARGB32);
  sheet.fill(kSheet);
  {
    // The painter lives in its own block so that it has finished with the image before the sheet
    // is saved and read.
    QPainter p(&sheet);
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Index 9 falls in column 1, row 1, so its symbol is centred at (72, 72). The check loop
      // repeats this formula and must stay in step with it.
      const int cx = static_cast<int>(i % kColumns) * kCell + kCell / 2;
      const int cy = static_cast<int>(i / kColumns) * kCell + kCell / 2;
      PaintSchematicSymbol(p, names[i], cx, cy);
    }
    // Something unknown paints nothing.
    PaintSchematicSymbol(p, "no_such_symbol", kCell / 2, kCell / 2);
  }
  ASSERT_TRUE(sheet.save(QString::fromStdString(TestOutputPath("symbols.png"))));

  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name(names[i]);
    SCOPED_TRACE(name);
    const QSize size = SchematicSymbolSize(names[i]);
    ASSERT_FALSE(size.isEmpty());
    const int cx = static_cast<int>(i % kColumns) * kCell + kCell / 2;
    const int cy = static_cast<int>(i / kColumns) * kCell + kCell / 2;
    const QRect box(cx - size.width() / 2, cy - size.height() / 2, size.width(), size.height());
    // Pixels are tallied per cell: bare sheet inside the box, paint outside it, and dark strokes,
    // which prove that something was drawn.
    int dark = 0, uncovered = 0, outside = 0;
    for (int y = cy - kCell / 2; y < cy + kCell / 2; ++y) {
      for (int x = cx - kCell / 2; x < cx + kCell / 2; ++x) {
        if (box.contains(x, y)) {
          uncovered += IsSheet(sheet, x, y);
          dark += qGray(sheet.pixel(x, y)) < 96;
        } else if (!box.adjusted(-1, -1, 1, 1).contains(x, y)) {
          // The ring one pixel wide around the box is counted neither way, so an edge that spills
          // over by a pixel is tolerated.
          outside += !IsSheet(sheet, x, y);
        }
      }
    }
    // A ground is lines only: the sheet shows between them, so a label
    // beside it is never hidden.
    if (name == "gnd")
      EXPECT_GT(uncovered, size.width() * size.height() / 2);
    else
      EXPECT_EQ(uncovered, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(dark, 10);
  }
  // An unknown name yields an empty size, matching the painter, which draws nothing for it.
  EXPECT_TRUE(SchematicSymbolSize("no_such_symbol").isEmpty());
}

TEST(symbols, SizesFollowTheKinds) {
  EXPECT_EQ(SchematicSymbolSize("resistorh"), QSize(24, 12));
  EXPECT_EQ(SchematicSymbolSize("capacitorv"), QSize(12, 24));
  EXPECT_EQ(SchematicSymbolSize("generator"), QSize(24, 24));
  EXPECT_EQ(SchematicSymbolSize("op_2"), QSize(36, 36));
  EXPECT_EQ(SchematicSymbolSize("trafov3"), QSize(36, 36));
  EXPECT_EQ(SchematicSymbolSize("connector"), QSize(24, 24));
}

}  // namespace
