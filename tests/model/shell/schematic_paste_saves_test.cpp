// What a paste places, a save writes and an open reads back as it was: a
// copy pressed near the sheet's far corner stays within the drawing range
// the reader keeps points to, and a part added past number 999 takes a
// number the reader takes.
#include <fstream>
#include <sstream>

#include "core/components/part_number.h"
#include "core/plot/geometry.h"
#include "schematic_fixture.h"

namespace {

const std::string kResistor =
    " Component 21\n {\n  release=6 34 0 20080813\n  pt[0]=10 10\n  num=4\n  {\n   val=8.000000000e+00\n  }\n }\n";

class SchematicPasteSaves : public SchematicFixture {
 protected:
  void PasteAt(int x, int y) {
    controller.copyPath = MakeTestDir("paste-saves") + "/copy.kav";
    {
      std::ofstream out(controller.copyPath, std::ios::binary);
      out << kResistor;
    }
    controller.Press(Button::Left, false, x, y);
    controller.Release(Button::Left, false, x, y);
    controller.Paste();
  }
};

TEST_F(SchematicPasteSaves, ACopyPressedPastTheDrawingRangeIsPlacedWithinIt) {
  design.editMode = true;
  PasteAt(30000, 30000);
  TComponentBase* pasted = Last();
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->pt[0], ClampToDrawingRange(pasted->pt[0]));
  EXPECT_EQ(pasted->pt[0].x, 2 * kDrawingAreaWidth);
  EXPECT_EQ(pasted->pt[0].y, 2 * kDrawingAreaHeight);
}

TEST_F(SchematicPasteSaves, APartAddedPastTheHighestNumberTakesTheLowestFreeOne) {
  design.editMode = true;
  Add(CT_RESISTOR, 10, 10)->num = 1;
  Add(CT_RESISTOR, 20, 10)->num = 2;
  Add(CT_RESISTOR, 30, 10)->num = static_cast<int>(kPartNumber.range.hi);
  EXPECT_EQ(Add(CT_RESISTOR, 40, 10)->num, 3);
  PasteAt(600, 600);
  EXPECT_EQ(Last()->num, 4);
}

}  // namespace
