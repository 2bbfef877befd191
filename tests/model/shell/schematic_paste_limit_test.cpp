// Paste reads the copy file as every reader of parts does: a copy that
// would take the design past its part limit is not pasted at all, with one
// warning; one that fits is pasted whole, grouped or not.
#include <fstream>

#include "schematic_fixture.h"

namespace {

// The tests fill a design to five parts below its capacity, write a copy file by hand and paste it
// through the controller. The helpers build the file's text, either as loose resistors or as one
// group holding them. A group counts as a part along with its members, so a group of four just
// fits and a group of five is one too many.
std::string Resistors(int count, const std::string& value = "8.000000000e+00") {
  std::string text;
  for (int k = 0; k < count; ++k)
    text += " Component 21\n {\n  release=6 34 0 20080813\n  pt[0]=" + std::to_string(10 + 4 * k) +
            " 10\n  {\n   val=" + value + "\n  }\n }\n";
  return text;
}

std::string Group(int members) {
  return " Component 1\n {\n  release=6 34 0 20080813\n  pt[0]=40 30\n  {\n  index=0\n   ComponentList\n   {\n" +
         Resistors(members) +
         "   <##++--ENDOFCOMPONENTLIST--++##>\n   }\n  <##++--ENDOFCOMPONENTGROUP--++##>\n  }\n }\n";
}

class SchematicPasteLimit : public SchematicFixture {
 protected:
  static constexpr int kHeld = TComponentArray::kCapacity - 5;

  SchematicPasteLimit() {
    design.editMode = true;
    // A hundred parts to a row keeps them within grid rows 10 to 19, well away from the paste
    // point.
    for (int k = 0; k < kHeld; ++k) Add(CT_RESISTOR, 10 + k % 100, 10 + k / 100);
    design.modified = false;
  }

  void PasteCopy(const std::string& text) {
    controller.copyPath = MakeTestDir("paste-limit") + "/copy.kav";
    {
      // The inner block closes the stream, so the whole text is in the file before Paste reads it.
      std::ofstream out(controller.copyPath, std::ios::binary);
      out << text;
    }
    // Pixel 600 is grid 100, clear of the held parts, so the click leaves nothing selected.
    controller.Press(Button::Left, false, 600, 600);
    controller.Release(Button::Left, false, 600, 600);
    controller.Paste();
  }
};

TEST_F(SchematicPasteLimit, ACopyPastTheLimitIsNotPastedAtAll) {
  // Both copies hold six parts, and 995 + 6 = 1001.
  const std::string past = "Nothing was pasted: the design holds 995 parts, and with the copy it would hold "
                           "more than the 1000 a design may hold (reading stopped at part 1001).";
  struct Case {
    const char* what;
    std::string copy;
  } cases[] = {
      {"six parts, the first with a value that is no number", Resistors(1, "nan") + Resistors(5)},
      {"a group of five", Group(5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter().shown.clear();
    PasteCopy(c.copy);
    EXPECT_EQ(design.components.liveCount, kHeld);
    EXPECT_EQ(ChainLength(), kHeld);
    EXPECT_TRUE(controller.selection.empty());
    EXPECT_FALSE(design.modified);
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_EQ(prompter().shown[0].caption, SchematicController::kPasteCaption);
    EXPECT_EQ(prompter().shown[0].text, past);
  }
}

TEST_F(SchematicPasteLimit, ACopyThatFitsIsPastedWhole) {
  PasteCopy(Group(4));
  EXPECT_EQ(design.components.liveCount, TComponentArray::kCapacity);
  // The chain grows by the group alone, while the live count also takes in its four members.
  EXPECT_EQ(ChainLength(), kHeld + 1);
  EXPECT_TRUE(design.modified);
  EXPECT_TRUE(prompter().shown.empty());
}

}  // namespace
