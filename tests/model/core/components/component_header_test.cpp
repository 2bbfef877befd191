/*
 * Checks the header that components share in the project file: the lines Save writes, how
 * LoadHeader takes them back, and what becomes of values it cannot keep. The tests use a bare
 * TComponentBase, save it to a string and feed text back with the " Component N" line already
 * taken off. One resistor header serves as the reference for writing, reading and carriage
 * returns. Refused values are collected as notes by a RefusedValuesScope, while coordinates moved
 * to the edge of the drawing appear as a message in the context's script. Renumbering on load is a
 * switch outside the component, so the test that sets it must also reset it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "recording_context.h"

namespace {

std::string Repeat(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

// Creates the base class directly instead of going through the factory, so Save writes the header
// alone, with no body of a particular kind after it.
class ComponentHeaderTest : public testing::Test {
 protected:
  std::unique_ptr<TComponentBase> Make(int typeId, int pins) {
    return std::make_unique<TComponentBase>(typeId, pins, 6, &design);
  }
  static std::string Saved(TComponentBase& c) {
    std::ostringstream out;
    c.Save(out);
    return out.str();
  }
  // Reads a header the way a kind's reader does: after " Component N".
  static bool Read(TComponentBase& c, const std::string& text) {
    std::istringstream in(text);
    std::string first;
    ReadLine(in, first);
    // The result tells whether the body's opening brace was reached. Text that ends with the
    // header gives false, though the keys before the end have been taken.
    return c.LoadHeader(in);
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
};

// The last line holds 50 flags: 45 zeros, a one and 4 zeros, so only index 45 is set. The name
// stands on a line of its own, closed by the end-of-string marker.
const std::string kResistorHeader =
    " Component 21\n"
    " {\n"
    "  release=6 34 0 20080813\n"
    "  pt[0]=20 20\n"
    "  pt[1]=-4 0\n"
    "  pt[2]=2 0\n"
    "  pt[T0]=0 -4\n"
    "  num=7\n"
    " gname=\n"
    "R1\n"
    " <##++--ENDOFSTRING--++##> \n"
    "  page=2\n"
    "  rot=1\n"
    "  optM=1\n"
    "  optToRadiator=" + Repeat(" 0", 45) + " 1" + Repeat(" 0", 4) + "\n";

TEST_F(ComponentHeaderTest, WritesTheCommonHeaderLineByLine) {
  auto c = Make(CT_RESISTOR, 2);
  c->num = 7;
  c->SetGName("R1");
  c->page = 2;
  c->rot = 1;
  c->optM = true;
  c->optToRadiator[45] = true;
  EXPECT_EQ(Saved(*c), kResistorHeader);

  const std::string radiatorLine = kResistorHeader.substr(kResistorHeader.rfind("  optToRadiator="));
  // The key with its indent and equals sign takes 16 characters and the 50 flags two each, which
  // makes 116; the extra one is the line end.
  EXPECT_EQ(radiatorLine.size(), 116u + 1u);

  // With no radiator marked the whole line disappears instead of being written as zeros, and the
  // impedance target follows optM directly.
  c->optToRadiator[45] = false;
  c->optToImpedance = true;
  const std::string unmarked = Saved(*c);
  EXPECT_EQ(unmarked.find("optToRadiator"), std::string::npos);
  EXPECT_NE(unmarked.find("\n  optM=1\n  optToImpedance=1\n"), std::string::npos);
}

TEST_F(ComponentHeaderTest, ReadsTheHeaderBackUpToTheBody) {
  auto c = Make(CT_RESISTOR, 2);
  const std::string text = kResistorHeader + "  {\n  R.val=1\n  }\n }\n";
  std::istringstream in(text);
  std::string line;
  ReadLine(in, line);
  ASSERT_TRUE(c->LoadHeader(in));
  // LoadHeader has taken the "  {" line as well, so the next line is the first of the body.
  ReadLine(in, line);
  EXPECT_EQ(line, "  R.val=1");  // the body is left to the kind
  EXPECT_EQ(c->num, 7);
  EXPECT_EQ(c->gname, "R1");
  EXPECT_EQ(c->page, 2);
  EXPECT_EQ(c->rot, 1);
  EXPECT_TRUE(c->optM);
  EXPECT_TRUE(c->optToRadiator[45]);
  EXPECT_EQ(std::count(c->optToRadiator.begin(), c->optToRadiator.end(), true), 1);
  EXPECT_EQ(c->pt[1], (GridPoint{-4, 0}));
  EXPECT_EQ(c->release[3], 20080813);
  // Written again it is the same header.
  EXPECT_EQ(Saved(*c), kResistorHeader);
}

TEST_F(ComponentHeaderTest, GroupsGroundsAndGeneratorsWriteTheShortForm) {
  auto group = Make(CT_GROUP, 0);
  // Each label adds one pt[T..] line, so two labels give T0 and T1.
  group->labelCount = 2;
  group->optM = true;
  group->page = 3;
  EXPECT_EQ(Saved(*group),
            " Component 1\n {\n  release=6 34 0 20080813\n  pt[0]=20 20\n"
            "  pt[T0]=0 -4\n  pt[T1]=0 -5\n  page=3\n  optM=1\n");

  for (int type : {CT_GND, CT_GENERATOR}) {
    auto c = Make(type, 1);
    // Upright is the rotation these kinds leave out of the file, so the text checked below must
    // have no rot line.
    c->rot = TComponentBase::kUprightRot;
    const std::string text = Saved(*c);
    EXPECT_TRUE(text.ends_with("  pt[T0]=0 -4\n  page=0\n")) << text;
    EXPECT_EQ(text.find("num="), std::string::npos);
    EXPECT_EQ(text.find("gname"), std::string::npos);
    EXPECT_EQ(text.find("rot="), std::string::npos);

    // Read back, it keeps the number the constructor gave it.
    auto fresh = Make(type, 1);
    // The saved text carries no num, so reading it must leave the constructor's number alone.
    const int givenNum = fresh->num;
    ASSERT_FALSE(Read(*fresh, text));  // no body: the file ends
    EXPECT_EQ(fresh->num, givenNum);
  }
}

TEST_F(ComponentHeaderTest, OutOfRangeValuesAreBroughtIntoRange) {
  auto c = Make(CT_RESISTOR, 2);
  // A page too high goes to the nearest limit, 9, but a rotation of 7 falls back to 0. Of the 60
  // flags the first 50 are used, and the name is cut to 19 characters, ending in the "t" of
  // "than".
  Read(*c,
       " Component 21\n {\n  page=15\n  rot=7\n"
       "  optToRadiator=" + Repeat(" 1", 60) + "\n gname=\nA name far longer than nineteen\n"
       " <##++--ENDOFSTRING--++##> \n  {\n");
  EXPECT_EQ(c->page, 9);
  EXPECT_EQ(c->rot, 0);
  EXPECT_EQ(std::count(c->optToRadiator.begin(), c->optToRadiator.end(), true), 50);
  EXPECT_EQ(c->gname, "A name far longer t");

  Read(*c, " Component 21\n {\n  page=-3\n  rot=-1\n  {\n");
  EXPECT_EQ(c->page, 0);
  EXPECT_EQ(c->rot, 0);
}

TEST_F(ComponentHeaderTest, ACopyKeepsItsFreshNumber) {
  auto c = Make(CT_RESISTOR, 2);
  c->num = 3;
  SetRenumberOnLoad(true);
  Read(*c, " Component 21\n {\n  num=12\n  {\n");
  EXPECT_EQ(c->num, 3);
  // The number from the file is kept aside even when it is not adopted, so references written with
  // the old number can still be matched to the copy.
  EXPECT_EQ(c->loadedNum, 12);
  // The switch outlives this component and would change how later tests read numbers. The checks
  // above do not end the test when they fail, so the reset is reached.
  SetRenumberOnLoad(false);
  Read(*c, " Component 21\n {\n  num=12\n  {\n");
  EXPECT_EQ(c->num, 12);
}

TEST_F(ComponentHeaderTest, CarriageReturnsAreAcceptedOnRead) {
  auto c = Make(CT_RESISTOR, 2);
  std::string crlf;
  for (char ch : kResistorHeader) {
    // Each line end becomes "\r\n". A reader that kept the "\r" would give the name three
    // characters instead of "R1".
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  Read(*c, crlf + "  {\r\n");
  EXPECT_EQ(c->gname, "R1");
  EXPECT_EQ(c->num, 7);
  EXPECT_TRUE(c->optToRadiator[45]);
}

// A ground, a generator and a group keep fewer header keys than other
// parts. Each key the kind's writer leaves out is named when read and
// changes nothing, so the next save loses nothing read; a ground or
// generator turned from upright (the pin then lies elsewhere and the
// drawing connects otherwise) keeps its rotation through a save.
TEST_F(ComponentHeaderTest, KeysAKindDoesNotKeepAreNamedAndATurnedGroundKeepsItsRotation) {
  struct Case {
    int type;
    const char* line;
    const char* note;  // empty: taken
  };
  // Each note gives the key and value as read and then the value that stays in force, such as the
  // ground's own number 1 in place of 7. Rows with an empty note are keys the kind does keep.
  const Case cases[] = {
      {CT_GND, "  num=7\n", "num=7 (a key this kind of part does not keep, 1 is used)"},
      {CT_GENERATOR, "  optM=1\n", "optM=1 (a key this kind of part does not keep, 0 is used)"},
      {CT_GND, " gname=\nWoofer\n <##++--ENDOFSTRING--++##> \n",
       "gname=Woofer (a key this kind of part does not keep, \"\" is used)"},
      {CT_GROUP, "  rot=3\n", "rot=3 (a key this kind of part does not keep, 0 is used)"},
      {CT_GROUP, "  optToImpedance=1\n", "optToImpedance=1 (a key this kind of part does not keep, no target is used)"},
      {CT_GROUP, "  optM=1\n", ""},
      {CT_GND, "  rot=2\n", ""},
      {CT_GENERATOR, "  rot=0\n", ""},
  };
  for (const Case& c : cases) {
    auto part = Make(c.type, 1);
    // Each part starts from the rotation its kind leaves unwritten, so a rot line in the saved
    // text can only come from the line being read.
    part->rot = c.type == CT_GROUP ? 0 : TComponentBase::kUprightRot;
    const std::string before = Saved(*part);
    std::vector<std::string> notes;
    {
      const RefusedValuesScope scope(notes);
      Read(*part, " Component 1\n {\n" + std::string(c.line) + "  {\n");
    }
    if (*c.note) {
      ASSERT_EQ(notes.size(), 1u) << c.line;
      EXPECT_EQ(notes[0], c.note);
      // Equal text before and after shows that the refused key changed nothing that would be
      // saved.
      EXPECT_EQ(Saved(*part), before) << c.line;
      continue;
    }
    EXPECT_TRUE(notes.empty()) << c.line << (notes.empty() ? "" : notes.front());
    // What was taken is written, and reads back to the same text.
    const std::string saved = Saved(*part);
    EXPECT_NE(saved.find(c.line), std::string::npos) << saved;
    auto again = Make(c.type, 1);
    again->rot = c.type == CT_GROUP ? 0 : TComponentBase::kUprightRot;
    // The saved header has no body, so an opening brace is added to end it as a reader expects.
    Read(*again, saved + "  {\n");
    EXPECT_EQ(Saved(*again), saved);
  }
}

// Points past the drawing range are moved to its edge with one warning per
// component; points inside it are kept as read. A coordinate past int is no
// whole number the reader takes: it is named, and the point keeps it.
TEST_F(ComponentHeaderTest, ACoordinatePastIntIsNamedAndKept) {
  auto part = Make(CT_RESISTOR, 2);
  const GridPoint before = part->pt[0];
  std::vector<std::string> notes;
  {
    const RefusedValuesScope scope(notes);
    Read(*part, " Component 21\n {\n  pt[0]=2147483648 0\n  {\n");
  }
  // The two coordinates are taken separately: x is one past the largest int and keeps its old
  // value, while the 0 for y is accepted.
  EXPECT_EQ(part->pt[0], (GridPoint{before.x, 0}));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "pt[0]=2147483648 (" + std::to_string(before.x) + " is used)");
}

TEST_F(ComponentHeaderTest, CoordinatesAreClampedToTheDrawingRange) {
  struct Case {
    const char* read;
    GridPoint kept;
    bool warned;
  };
  // The range runs from -320 to 640 across and from -200 to 400 down, limits included. Both ends
  // of int are still whole numbers, so they are clamped and not refused. In the first row only x
  // moves.
  const Case cases[] = {
      {"2147483000 0", {640, 0}, true},
      {"2147483647 2147483647", {640, 400}, true},
      {"-2147483648 -2147483648", {-320, -200}, true},
      {"400000000 -400000000", {640, -200}, true},
      {"-7 -10", {-7, -10}, false},
      {"640 400", {640, 400}, false},
  };
  for (const Case& c : cases) {
    auto part = Make(CT_RESISTOR, 2);
    ctx.script().shown.clear();
    // The same point goes to an origin, a pin and a label, which shows that all three are clamped
    // and that three moved points still give a single message naming each key.
    const std::string point = std::string("=") + c.read + "\n";
    Read(*part, " Component 21\n {\n  pt[0]" + point + "  pt[2]" + point + "  pt[T0]" + point + "  {\n");
    EXPECT_EQ(part->pt[0], c.kept) << c.read;
    EXPECT_EQ(part->pt[2], c.kept) << c.read;
    // Label points share the array with the pins; T0 is stored at index 9.
    EXPECT_EQ(part->pt[9], c.kept) << c.read;
    ASSERT_EQ(ctx.script().shown.size(), c.warned ? 1u : 0u) << c.read;
    if (c.warned) {
      const std::string& text = ctx.script().shown[0].text;
      EXPECT_EQ(ctx.script().shown[0].caption, "Load component");
      for (const char* key : {"pt[0]=", "pt[2]=", "pt[T0]="})
        EXPECT_NE(text.find(key), std::string::npos) << text;
    }
  }
}

}  // namespace
