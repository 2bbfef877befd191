/*
 * Checks the component that keeps a section's body as read and writes it back unchanged, while its
 * header becomes ordinary fields such as position, page and number. Read takes the " Component N"
 * line itself and leaves the rest of the section to Load; Saved gives the text that Save writes,
 * which is compared with the input. Most inputs are small sections held in strings. The tests also
 * cover sections that end too early and the skipping of a whole section.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "core/components/opaque_component.h"
#include "core/document/program_values.h"
#include "recording_context.h"

namespace {

// A group whose value set holds a resistor named "}" with a text that opens
// a brace, and a nested group; the braces balance only outside the texts.
const std::string kGroupSection =
    " Component 1\n"
    " {\n"
    "  release=6 20 0 20070101\n"
    "  pt[0]=40 30\n"
    "  pt[T0]=0 -4\n"
    "  pt[T1]=0 -5\n"
    "  page=1\n"
    "  optM=0\n"
    "  {\n"
    "  index=0\n"
    "  showNickName=1\n"
    "  wizardType=0\n"
    "   ComponentList\n"
    "   {\n"
    "    dText=\n"
    "{\n"
    "{\n"
    "    <##++--ENDOFSTRING--++##> \n"
    "    nickName=\n"
    "Set A\n"
    "    <##++--ENDOFSTRING--++##> \n"
    " Component 21\n"
    " {\n"
    "  release=6 34 0 20080813\n"
    "  pt[0]=44 30\n"
    "  pt[1]=-4 0\n"
    "  pt[2]=2 0\n"
    "  pt[T0]=0 -4\n"
    "  num=3\n"
    " gname=\n"
    "}\n"
    " <##++--ENDOFSTRING--++##> \n"
    "  page=1\n"
    "  rot=0\n"
    "  optM=0\n"
    "  {\n"
    "   nickName=\n"
    "}\n"
    "   <##++--ENDOFSTRING--++##> \n"
    "  }\n"
    " }\n"
    " Component 1\n"
    " {\n"
    "  pt[0]=50 30\n"
    "  {\n"
    "   ComponentList\n"
    "   {\n"
    "   <##++--ENDOFCOMPONENTLIST--++##>\n"
    "   }\n"
    "  <##++--ENDOFCOMPONENTGROUP--++##>\n"
    "  }\n"
    " }\n"
    "   <##++--ENDOFCOMPONENTLIST--++##>\n"
    "   }\n"
    "  <##++--ENDOFCOMPONENTGROUP--++##>\n"
    "  }\n"
    " }\n";

// Follows the section under test in the stream, so that reading too far or too little shows up in
// the next line read. Its last brace lies outside the section.
const std::string kNextSection = " Component 3\n {\n  pt[0]=1 1\n  page=0\n  {\n  }\n }\n}\n";

class OpaqueComponentTest : public testing::Test {
 protected:
  // Reads one section the way the document reader does, leaving the stream
  // after it.
  std::unique_ptr<TComponentBase> Read(std::istream& in) {
    // Load expects the stream just after the " Component N" line, so that line is read here and
    // its second token gives the type. A line without one makes at(1) throw.
    std::string line;
    EXPECT_TRUE(ReadLine(in, line));
    const int typeId = ParseInt(SplitTokens(line).at(1));
    // The stand-in itself, also for ids whose kind has its own class by now.
    std::unique_ptr<TComponentBase> c(new OpaqueComponent(typeId, &design));
    EXPECT_NE(c, nullptr);
    if (c) c->Load(in);
    return c;
  }
  static std::string Saved(TComponentBase& c) {
    std::ostringstream out;
    c.Save(out);
    return out.str();
  }

  // Must come before design, which is constructed from it and destroyed first.
  RecordingContext ctx;
  TGenFilter design{ctx, false};
};

TEST_F(OpaqueComponentTest, AGroupRoundTripsByteForByte) {
  std::istringstream in(kGroupSection + kNextSection);
  auto group = Read(in);
  std::string line;
  ASSERT_TRUE(ReadLine(in, line));
  EXPECT_EQ(line, " Component 3");  // stopped right after its own closing line

  EXPECT_EQ(group->typeId, CT_GROUP);
  EXPECT_EQ(group->pt[0], (GridPoint{40, 30}));
  EXPECT_EQ(group->page, 1);
  // The header has no pin besides pt[0], the position, so the last pin index is 0. The labels T0
  // and T1 are counted separately.
  EXPECT_EQ(group->lastPinIndex, 0);
  EXPECT_EQ(group->labelCount, 2);
  EXPECT_EQ(Saved(*group), kGroupSection);
}

TEST_F(OpaqueComponentTest, AChangedHeaderIsWrittenFromTheFieldsWithTheStampRead) {
  std::istringstream in(kGroupSection);
  auto group = Read(in);
  group->SetPage(4);
  std::string expected = kGroupSection;
  // find returns the first match, the group's own page line, and 9 is its length with the newline.
  // The resistor inside the body has the same line and must keep it, since the body is not
  // interpreted.
  expected.replace(expected.find("  page=1\n"), 9, "  page=4\n");
  EXPECT_EQ(Saved(*group), expected);

  group->MoveBy(1, 0);
  const std::string moved = Saved(*group);
  // Only the x of pt[0] moves, from 40 to 41. The release line stays as read instead of taking the
  // stamp that a fresh part writes.
  EXPECT_TRUE(moved.starts_with(" Component 1\n {\n  release=6 20 0 20070101\n  pt[0]=41 30\n"));
}

TEST_F(OpaqueComponentTest, TheHeaderMakesItAComponentLikeAnyOther) {
  const std::string section =
      " Component 86\n {\n  release=6 34 0 20080813\n  pt[0]=30 30\n  pt[1]=-4 0\n"
      "  pt[2]=2 0\n  pt[3]=4 0\n  pt[4]=0 6\n  pt[T0]=0 -4\n  pt[T1]=0 -8\n  num=9\n"
      " gname=\nPort radiation\n <##++--ENDOFSTRING--++##> \n  page=2\n  rot=0\n  optM=1\n"
      "  {\n  refNum=4\n  }\n }\n";
  std::istringstream in(section);
  auto c = Read(in);
  EXPECT_EQ(c->lastPinIndex, 4);
  EXPECT_EQ(c->labelCount, 2);
  EXPECT_EQ(c->num, 9);
  EXPECT_EQ(c->gname, "Port radiation");
  // Pins are stored relative to pt[0] and a grid step is 6 pixels here: pin 4 at (0, 6) from (30,
  // 30) lies at (30, 36). The second label, at (0, -8), lies at (30, 22) and is reported as 10.
  EXPECT_EQ(c->HitTest(30 * 6, 36 * 6), 4);
  EXPECT_EQ(c->HitTest(30 * 6, 22 * 6), 10);
  EXPECT_EQ(Saved(*c), section);

  // The design takes the part over on Append, so the unique_ptr has to let go of it first.
  TComponentBase* filed = c.release();
  design.components.Append(filed);
  design.components.Rebuild();
  ASSERT_EQ(design.components.count(CL_ALL), 1);
  EXPECT_EQ(design.components.at(CL_ALL, 0), filed);
  TComponentBase* box = CreateComponent(CT_BOX, &design);
  // The highest number in the design is 9, so the box gets 10. It is not appended and must be
  // deleted by the test.
  EXPECT_EQ(box->num, 10);  // after the radiation element in the acoustic numbering
  delete box;
}

TEST_F(OpaqueComponentTest, AFreshStandInWritesAnEmptyBody) {
  // Any id can be kept as read; a horn is the example.
  auto c = std::make_unique<OpaqueComponent>(CT_HORN, &design);
  EXPECT_EQ(Saved(*c),
            " Component 86\n {\n  release=6 34 0 20080813\n  pt[0]=20 20\n  pt[1]=-4 0\n"
            "  pt[2]=2 0\n  pt[T0]=0 -4\n  num=1\n gname=\n\n <##++--ENDOFSTRING--++##> \n"
            "  page=0\n  rot=0\n  optM=0\n  {\n  }\n }\n");
}

TEST_F(OpaqueComponentTest, ACopyIsWrittenWithItsFreshNumber) {
  auto first = std::unique_ptr<TComponentBase>(CreateComponent(CT_NAIM_BIQUAD, &design));
  // This switch is set by a free function and outlives the fixture, so it is turned off again
  // right after the read. Left on, it would renumber parts loaded by later tests.
  SetRenumberOnLoad(true);
  std::istringstream in(" Component 130\n {\n  pt[0]=1 1\n  num=5\n  {\n  R.val=2\n  }\n }\n");
  auto copy = Read(in);
  SetRenumberOnLoad(false);
  // The number from the text is kept in loadedNum while the part goes by its own. Writing must use
  // the new one, although the body is repeated as read.
  EXPECT_EQ(copy->loadedNum, 5);
  EXPECT_EQ(copy->num, 1);
  const std::string text = Saved(*copy);
  EXPECT_NE(text.find("  num=1\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("  {\n  R.val=2\n  }\n }\n"));
}

TEST_F(OpaqueComponentTest, ASectionCutShortIsClosedWhenWritten) {
  // The input ends inside a multi-line text, without even a newline. Three things are open at that
  // point, the text, the body and the section, and Save has to close them in that order.
  std::istringstream in(" Component 130\n {\n  pt[0]=1 1\n  {\n   note=\nunfinished");
  auto c = Read(in);
  const std::string text = Saved(*c);
  EXPECT_TRUE(text.ends_with("unfinished\n <##++--ENDOFSTRING--++##> \n  }\n }\n")) << text;

  // Written and read again, the next section stays apart.
  std::istringstream again(text + kNextSection);
  // Had the text been left open, this read would have swallowed the next section as part of it.
  auto reread = Read(again);
  std::string line;
  ReadLine(again, line);
  EXPECT_EQ(line, " Component 3");
}

TEST_F(OpaqueComponentTest, SkipSectionPassesOverARefusedSection) {
  std::istringstream in(kGroupSection + kNextSection);
  std::string line;
  // SkipSection starts where Load does, behind the " Component N" line, so that line is consumed
  // first. Braces inside texts must not mislead it either.
  ReadLine(in, line);
  SkipSection(in);
  ReadLine(in, line);
  EXPECT_EQ(line, " Component 3");

  std::istringstream empty("");
  SkipSection(empty);  // the end of the file ends it
  EXPECT_FALSE(ReadLine(empty, line));
}

}  // namespace
