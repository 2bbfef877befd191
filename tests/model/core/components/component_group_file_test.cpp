// The group section of the project file, read and written.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/components/passive_component.h"
#include "core/document/text_format.h"
#include "recording_canvas.h"
#include "recording_context.h"

namespace {

// Every line gets its line end, the last one too, so pieces built by separate calls can be joined
// with + and still read as whole lines.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

std::string Saved(TComponentBase& c) {
  std::ostringstream out;
  c.Save(out);
  return out.str();
}

// Builds group sections as text, reads them through the factory and compares what Save writes. A
// section's first line picks the kind, so Read takes that line itself and hands Load a stream
// standing just after it.
class GroupFile : public testing::Test {
 protected:
  // Reads one section as the document reader does (its " Component N" line
  // first), leaving the stream after what the section's reader took.
  std::unique_ptr<TComponentBase> Read(std::istream& in) {
    std::string line;
    EXPECT_TRUE(ReadLine(in, line));
    const auto tokens = SplitTokens(line);
    // When the factory returns null the section's body stays unread in the stream and the caller
    // gets null.
    std::unique_ptr<TComponentBase> c(CreateComponent(ParseInt(tokens.at(1)), &design));
    if (c) c->Load(in);
    return c;
  }
  std::unique_ptr<TComponentGroup> ReadGroup(const std::string& text) {
    std::istringstream in(text);
    auto c = Read(in);
    // The cast gives null for a section of another kind, which is why most tests assert on the
    // result before using it.
    return std::unique_ptr<TComponentGroup>(dynamic_cast<TComponentGroup*>(c.release()));
  }
  // A group section with `lists` empty lists named L0, L1, ... and the
  // given index.
  static std::string Section(int lists, int index, int wizardType = 0) {
    // Both index and wizardType go into the text unchecked, so a test can hand the reader values
    // that no list or wizard matches.
    std::vector<std::string> lines = {
        " Component 1", " {", "  release=6 34 0 20080813", "  pt[0]=25 21", "  pt[T0]=0 -4",
        "  pt[T1]=0 -5", "  page=0", "  optM=0", "  {", "  index=" + std::to_string(index),
        "  showNickName=1", "  showdList=1", "  wizardType=" + std::to_string(wizardType),
        "  useAdvWizard=1"};
    for (int i = 0; i < lists; ++i) {
      for (const char* l : {"   ComponentList", "   {", "    dText=", "Description",
                            "    <##++--ENDOFSTRING--++##> ", "    nickName="})
        lines.push_back(l);
      // The number in the name lets a test tell which list became current, since the lists are
      // otherwise identical.
      lines.push_back("L" + std::to_string(i));
      for (const char* l : {"    <##++--ENDOFSTRING--++##> ", "   <##++--ENDOFCOMPONENTLIST--++##>",
                            "   }"})
        lines.push_back(l);
    }
    for (const char* l : {"  <##++--ENDOFCOMPONENTGROUP--++##>", "  }", " }"}) lines.push_back(l);
    return Join(lines);
  }

  // Must stay declared before design, which is built with a reference to it and has to be
  // destroyed first.
  RecordingContext ctx;
  TGenFilter design{ctx, false};
};

// The first list keeps the default texts and the second sets its own, so the expected text covers
// both. A line break held as "\r\n" in dText is written as a plain line end and has to come back
// as "\r\n".
TEST_F(GroupFile, groups_SaveWritesTheFrameTheListsAndTheMarkers) {
  TComponentGroup group(&design);
  group.pt[0] = {25, 21};
  TComponentLList& first = group.AddList();
  auto* r = new TPassiveComponent(CT_RESISTOR, &design);
  r->SetGName("Rser");
  first.Append(r);
  TComponentLList& second = group.AddList();
  second.nickName = "Set B";
  second.dText = "Line one\r\nLine two";
  group.wizardType = 9;
  group.showdList = false;
  group.index = 0;

  // The resistor's own section is spliced in through Saved, so this text fixes only where a member
  // stands, between the nickname and the list's end marker, and not how a resistor is written.
  const std::string expected =
      Join({" Component 1", " {", "  release=6 34 0 20080813", "  pt[0]=25 21", "  pt[T0]=0 -4",
            "  pt[T1]=0 -5", "  page=0", "  optM=0", "  {", "  index=0", "  showNickName=1",
            "  showdList=0", "  wizardType=9", "  useAdvWizard=1", "   ComponentList", "   {",
            "    dText=", "Description", "    <##++--ENDOFSTRING--++##> ", "    nickName=",
            "Component group", "    <##++--ENDOFSTRING--++##> "}) +
      Saved(*r) +
      Join({"   <##++--ENDOFCOMPONENTLIST--++##>", "   }", "   ComponentList", "   {", "    dText=",
            "Line one", "Line two", "    <##++--ENDOFSTRING--++##> ", "    nickName=", "Set B",
            "    <##++--ENDOFSTRING--++##> ", "   <##++--ENDOFCOMPONENTLIST--++##>", "   }",
            "  <##++--ENDOFCOMPONENTGROUP--++##>", "  }", " }"});
  EXPECT_EQ(Saved(group), expected);

  // Read back and written again, nothing changes; the reader reads the
  // values' closing line after the group's end marker (a values block given
  // again may follow it) and leaves the section's to the document.
  std::istringstream in(expected + " Component 3\n");
  // The extra " Component 3" line gives the reader something to run into if it takes more than its
  // share; the next line read must still be the section's " }".
  auto again = Read(in);
  ASSERT_NE(dynamic_cast<TComponentGroup*>(again.get()), nullptr);
  EXPECT_EQ(Saved(*again), expected);
  std::string line;
  ASSERT_TRUE(ReadLine(in, line));
  EXPECT_EQ(line, " }");
  auto* read = static_cast<TComponentGroup*>(again.get());
  ASSERT_EQ(read->ListCount(), 2);
  EXPECT_EQ(read->List(1).dText, "Line one\r\nLine two");
  ASSERT_EQ(read->List(0).Count(), 1);
  // The file has no key for this flag in the group's part, so reading a member into a list has to
  // set it.
  EXPECT_TRUE(read->List(0).first->inGroup);
  EXPECT_EQ(read->List(0).first->gname, "Rser");
}

TEST_F(GroupFile, groups_IndexNamesTheListActuallyCurrent) {
  struct Case {
    int written, current;
  };
  // Three lists make 0 to 2 valid. An index outside that range selects the last list on either
  // side: 5 gives 2, and -1 gives 2 as well, not 0.
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, 2}, Case{-1, 2}}) {
    auto group = ReadGroup(Section(3, c.written));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->ListCount(), 3);
    // The field itself is corrected, not just the list looked up through it, so a later save
    // writes the index of the list really in use.
    EXPECT_EQ(group->index, c.current) << "index " << c.written;
    EXPECT_EQ(group->CurrentList(), &group->List(c.current)) << "index " << c.written;
    EXPECT_EQ(group->CurrentList()->nickName, "L" + std::to_string(c.current));
  }
}

// A design type no wizard knows reads as a plain group, and is named so.
TEST_F(GroupFile, groups_WizardTypeOutsideItsRangeReadsAsPlainGroupAndIsNamed) {
  struct Case {
    int written;
    int read;
    const char* note;  // empty: nothing named
  };
  // The cases sit on both sides of the upper limit: 13 is the last type taken and 14 the first
  // replaced by 0. A negative type is replaced in the same way.
  for (const Case& c : {Case{12, 12, ""}, Case{13, 13, ""}, Case{14, 0, "wizardType=14 (0 is used)"},
                        Case{99, 0, "wizardType=99 (0 is used)"}, Case{-3, 0, "wizardType=-3 (0 is used)"}}) {
    std::vector<std::string> notes;
    std::unique_ptr<TComponentGroup> group;
    {
      // Notes are gathered while the scope lives. The inner block ends it before the checks, and
      // group is declared outside so that it survives the block.
      const RefusedValuesScope scope(notes);
      group = ReadGroup(Section(1, 0, c.written));
    }
    EXPECT_EQ(group->wizardType, c.read) << c.written;
    EXPECT_EQ(notes, std::string(c.note).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }
}

// A group is never left without a current list after reading: the reader adds one with the default
// texts and no members. The rest of the test runs the group's operations on that empty list.
TEST_F(GroupFile, groups_ASectionWithoutListsGetsOneEmptyList) {
  auto group = ReadGroup(Section(0, 0));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->ListCount(), 1);
  EXPECT_EQ(group->index, 0);
  EXPECT_EQ(group->CurrentList()->nickName, "Component group");
  EXPECT_EQ(group->CurrentList()->dText, "Description");
  EXPECT_EQ(group->CurrentList()->first, nullptr);
  group->wizardType = TComponentGroup::WT_BASS_REFLEX;
  // With the bass-reflex type set, linking looks for members in roles that nobody fills, and has
  // to get through with none found.
  group->LinkMembers();
  // Drawn as a plain group and as a card, in both modes.
  RecordingCanvas canvas;
  for (bool card : {false, true})
    for (bool editMode : {true, false}) {
      group->useAdvWizard = card;
      group->Draw(canvas, editMode);
    }
  // The canvas collects the calls of all four drawings, so this shows that something was drawn,
  // not that each combination drew.
  EXPECT_FALSE(canvas.calls.empty());
  EXPECT_EQ(group->Ungroup(), nullptr);
  group->DeleteCurrentList();
  EXPECT_EQ(group->ListCount(), 1);
}

TEST_F(GroupFile, groups_AMemberTheFactoryRefusesIsSkippedWhole) {
  TPassiveComponent r(CT_RESISTOR, &design);
  r.SetGName("kept");
  std::string text = Section(1, 0);
  // The lone "}" inside the text value is the trap. A skip that counted braces without regard to
  // string values would close a level too early and lose its place before the kept member.
  const std::string refused =
      " Component 77\n {\n  pt[0]=1 1\n  {\n   text=\n}\n   <##++--ENDOFSTRING--++##> \n  }\n }\n";
  // The refused section goes in front of the good one, so the skip must end exactly at the
  // resistor's first line for it to be read.
  text.insert(text.find("   <##++--ENDOFCOMPONENTLIST"), refused + Saved(r));
  auto group = ReadGroup(text);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->CurrentList()->Count(), 1);
  EXPECT_EQ(group->CurrentList()->first->gname, "kept");
  EXPECT_EQ(ctx.script().countCaption("Unknown component"), 1);
}

// A member whose header's type id is not a whole number is no capacitor
// (23): it is named and left out, and the members after it are read.
TEST_F(GroupFile, groups_AMemberWithATypeIdThatIsNoWholeNumberIsNamed) {
  TPassiveComponent r(CT_RESISTOR, &design);
  r.SetGName("kept");
  std::string member = Saved(r);
  // The 13 characters replaced are exactly " Component 21". A parser that stopped at the first
  // non-digit would see 23 and build a capacitor from a resistor's body.
  member.replace(member.find(" Component 21"), 13, " Component 23.9e9x");
  std::string text = Section(1, 0);
  text.insert(text.find("   <##++--ENDOFCOMPONENTLIST"), member + Saved(r));
  auto group = ReadGroup(text);
  ASSERT_NE(group, nullptr);
  // The member was inserted twice, once with the damaged header and once intact; only the intact
  // copy counts.
  ASSERT_EQ(group->CurrentList()->Count(), 1);
  EXPECT_EQ(group->CurrentList()->first->typeId, CT_RESISTOR);
  ASSERT_EQ(ctx.script().countCaption("Unknown component"), 1);
  EXPECT_NE(ctx.script().shown.back().text.find("\"23.9e9x\" is not a whole number"), std::string::npos);
}

// The outer group's first list holds the inner group and a resistor, its second an inductor; the
// inner group holds a capacitor. One loose resistor stands beside the outer group.
TEST_F(GroupFile, groups_ADesignWithNestedGroupsSavesAndLoadsByteForByte) {
  auto* outer = TComponentGroup::Create(&design);
  auto* inner = TComponentGroup::Create(&design);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  inner->AddList().Append(new TPassiveComponent(CT_CAPACITOR, &design));
  outer->AddList().Append(inner);
  outer->List(0).Append(new TPassiveComponent(CT_RESISTOR, &design));
  outer->AddList().Append(new TPassiveComponent(CT_INDUCTOR, &design));
  design.components.Append(outer);
  design.components.Append(new TPassiveComponent(CT_RESISTOR, &design));
  design.components.Rebuild();

  std::ostringstream first;
  design.Save(first);
  TGenFilter copy(ctx, false);
  std::istringstream in(first.str());
  std::string header;
  // Load expects the stream after the document's first line, so that line is taken off here.
  ReadLine(in, header);
  ASSERT_TRUE(copy.Load(in));
  std::ostringstream second;
  copy.Save(second);
  EXPECT_EQ(second.str(), first.str());
  // The current list's members, the nested group's members and the groups
  // are filed; the stored list's inductor is not.
  EXPECT_EQ(copy.components.count(CL_ALL), 5);
  // The five filed above are the outer group, the inner group, its capacitor and the two
  // resistors. At top level only the outer group and the loose resistor remain.
  EXPECT_EQ(copy.components.count(CL_TOPLEVEL), 2);
}

}  // namespace
