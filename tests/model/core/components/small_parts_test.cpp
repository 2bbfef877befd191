// Transformers, note, ground and connector.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

#include "core/components/connector.h"
#include "core/components/ground.h"
#include "core/circuit/netlist.h"
#include "core/components/note.h"
#include "core/document/project_file.h"
#include "core/components/trafo.h"
#include "part_section_io.h"

namespace {

// Adds two helpers to the shared parts fixture: a count of the messages shown, and a builder for
// transformer sections that leaves the key lines to the test.
class SmallParts : public testing::Test, protected PartsFixtureBase {
 protected:
  // The count covers the whole test and is not reset between loads, so a test that expects a
  // warning compares it with the count taken just before.
  int Warnings() { return static_cast<int>(ctx.script().shown.size()); }

  // A two-winding section with the given key lines.
  static std::string TrafoSection(const std::string& keys) {
    // The keys go into the inner braces unchanged, so each line must bring its own indent and line
    // end. Without the last line end the closing brace would join the final key's value.
    return " Component 25\n {\n  release=6 34 0 20080813\n  num=1\n  {\n" + keys + "  }\n }\n";
  }
};

// Both kinds start at "Trafo 1" although they share a design, so they are numbered separately.
// Their defaults differ too: the two-winding part starts at 1:2, the three-winding one at 1:1.
TEST_F(SmallParts, NewTransformersShowTheirRatioAndName) {
  auto* two = Add<TTrafoComponent>(CT_TRAFO);
  EXPECT_EQ(two->RatioText(), "1.0000:2.0000");
  EXPECT_EQ(two->nickName, "Trafo 1");
  EXPECT_EQ(two->Describe(), (std::vector<std::string>{"Trafo 1", " ratio = 1.0000:2.0000"}));
  auto* three = Add<TTrafo3Component>(CT_TRAFO3);
  three->values[0].N3 = 7;  // never shown
  EXPECT_EQ(three->RatioText(), "1.0000:1.0000");
  EXPECT_EQ(three->Describe(), (std::vector<std::string>{"Trafo 1", " ratio = 1.0000:1.0000"}));
  two->values[0] = {12.5, 0.25};
  EXPECT_EQ(two->RatioText(), "12.5000:0.2500");
}

// values[0] holds the turns in use, and the numbered records keep copies of them. Clearing it
// between store and restore proves that the 4 comes from record 1. Restoring a record that was not
// stored must leave the turns in use alone, hence N2 is still 3.
TEST_F(SmallParts, StoredTurnsComeBack) {
  auto* three = Add<TTrafo3Component>(CT_TRAFO3);
  three->values[0] = {2, 3, 4};
  three->StoreValues(1);
  three->values[0] = {};
  three->RestoreValues(1);
  EXPECT_EQ(three->values[0].N3, 4.0);
  three->RestoreValues(2);  // no such record
  EXPECT_EQ(three->values[0].N2, 3.0);
}

// The ratio key sets both windings, N1 to 1 and N2 to the ratio, and keys take effect in file
// order. With N1=3, N2=5, ratio=4 the last line overrides both and gives 1:4. When N1=0.5 follows
// the ratio, it replaces N1 alone and gives 0.5:4. Without keys the defaults 1:2 remain.
TEST_F(SmallParts, LegacyRatioKeyAndTheLastLineWins) {
  struct Case {
    const char* keys;
    double n1, n2;
  } cases[] = {
      {"   ratio=4\n", 1, 4},
      {"   ratio=4\n   N1=3\n   N2=5\n", 3, 5},
      {"   N1=3\n   N2=5\n   ratio=4\n", 1, 4},
      {"   N2=5\n   ratio=4\n   N1=0.5\n", 0.5, 4},
      {"", 1, 2},
  };
  for (const Case& c : cases) {
    auto* t = Add<TTrafoComponent>(CT_TRAFO);
    LoadSection(*t, TrafoSection(c.keys));
    EXPECT_EQ(t->values[0].N1, c.n1) << c.keys;
    EXPECT_EQ(t->values[0].N2, c.n2) << c.keys;
  }
  // On three windings the ratio leaves N3 as read, even when N3 comes first. The old key is
  // accepted without a warning.
  auto* three = Add<TTrafo3Component>(CT_TRAFO3);
  LoadSection(*three, " Component 27\n {\n  {\n   N3=0.5\n   ratio=2\n  }\n }\n");
  EXPECT_EQ(three->values[0].N1, 1.0);
  EXPECT_EQ(three->values[0].N2, 2.0);
  EXPECT_EQ(three->values[0].N3, 0.5);
  EXPECT_EQ(Warnings(), 0);
}

// Turns the dialog refuses are refused from a file too: the winding keeps
// its turns, and the load warning names the file's text and what is used.
TEST_F(SmallParts, TurnsOutsideTheDialogsRangeAreNamedWithWhatIsUsed) {
  struct Case {
    const char* keys;
    const char* named;
  } cases[] = {
      {"   N2=0\n", "N2=0 (2.000000000e+00 is used)"},
      {"   N2=-2\n", "N2=-2 (2.000000000e+00 is used)"},
      {"   N2=nan\n", "N2=nan (2.000000000e+00 is used)"},
      {"   N2=inf\n", "N2=inf (2.000000000e+00 is used)"},
      {"   N2=1e40\n", "N2=1e40 (2.000000000e+00 is used)"},
      {"   ratio=-inf\n", "ratio=-inf (2.000000000e+00 is used)"},
      {"   N1=3\n   ratio=0\n", "ratio=0 (2.000000000e+00 is used)"},
  };
  for (const Case& c : cases) {
    // A new part per case starts at 1:2, so the 2 named in the warnings is the default that the
    // refused line failed to replace.
    auto* t = Add<TTrafoComponent>(CT_TRAFO);
    const int before = Warnings();
    LoadSection(*t, TrafoSection(c.keys));
    EXPECT_EQ(t->values[0].N2, 2.0) << c.keys;
    // A refused ratio changes neither winding. After N1=3 the line ratio=0 must not put N1 back to
    // 1, as an accepted ratio would.
    EXPECT_EQ(t->values[0].N1, std::string(c.keys).find("N1=3") == std::string::npos ? 1.0 : 3.0) << c.keys;
    ASSERT_EQ(Warnings(), before + 1) << c.keys;
    EXPECT_EQ(ctx.script().shown.back().caption, "Load component");
    EXPECT_NE(ctx.script().shown.back().text.find(c.named), std::string::npos) << ctx.script().shown.back().text;
    // Saving writes the turns in use, so the refused text does not return to the file.
    std::ostringstream saved;
    t->Save(saved);
    EXPECT_NE(saved.str().find("N2=2.000000000e+00"), std::string::npos) << saved.str();
  }
  // The ends of the range are taken.
  auto* ends = Add<TTrafoComponent>(CT_TRAFO);
  int before = Warnings();
  LoadSection(*ends, TrafoSection("   N1=1e-32\n   N2=1e32\n"));
  EXPECT_EQ(ends->values[0].N1, 1e-32);
  EXPECT_EQ(ends->values[0].N2, 1e32);
  EXPECT_EQ(Warnings(), before);

  // Two refused lines in one section still give a single message, which has to carry both; the
  // count therefore rises by one. Both windings fall back to this part's default of 1.
  auto* three = Add<TTrafo3Component>(CT_TRAFO3);
  before = Warnings();
  LoadSection(*three, " Component 27\n {\n  {\n   N1=nan\n   N3=-1e-40\n  }\n }\n");
  EXPECT_EQ(three->values[0].N1, 1.0);
  EXPECT_EQ(three->values[0].N3, 1.0);
  ASSERT_EQ(Warnings(), before + 1);
  EXPECT_NE(ctx.script().shown.back().text.find("N3=-1e-40 (1.000000000e+00 is used)"), std::string::npos);
}

// A lead has three points: the pin, the corner and the end at the winding. The two kinds fold
// differently: the two-winding lead leaves its pin horizontally and then runs down to the centre's
// height, while the three-winding lead first runs vertically to its level and then horizontally to
// the centre. Bounds are in pixels at 6 per grid step, so a centre at 30 reaching 3 steps either
// way gives 27 * 6 to 33 * 6.
TEST_F(SmallParts, TransformerLeadsFoldOntoTheWindings) {
  auto* two = Add<TTrafoComponent>(CT_TRAFO);
  two->pt[0] = {30, 30};
  two->UpdateGeometry();
  // Rotation 1 turns (x, y) into (-y, x): pin 1 (-4, 4) lies at (26, 26).
  EXPECT_EQ(two->leads[1][0], (GridPoint{26, 26}));
  EXPECT_EQ(two->leads[1][1], (GridPoint{28, 26}));
  EXPECT_EQ(two->leads[1][2], (GridPoint{28, 30}));
  EXPECT_EQ(two->GetPinPos(3), (GridPoint{34, 26}));
  EXPECT_EQ(two->leads[3][2], (GridPoint{32, 30}));
  EXPECT_EQ(two->bounds, (GridRect{27 * 6, 27 * 6, 33 * 6, 33 * 6}));

  auto* three = Add<TTrafo3Component>(CT_TRAFO3);
  // One level per pin, relative to the centre and indexed by pin - 1. Pins 5 and 6 repeat the
  // outer levels of pins 1 and 4. This part starts at rotation 0, so its pin offsets are added
  // without turning them.
  const int levels[] = {-3, -1, 1, 3, -3, 3};
  for (int pin = 1; pin <= 6; ++pin) {
    const GridPoint p = three->pt[pin];
    const GridPoint o = three->pt[0];
    EXPECT_EQ(three->leads[pin][0], (GridPoint{o.x + p.x, o.y + p.y})) << pin;
    EXPECT_EQ(three->leads[pin][1], (GridPoint{o.x + p.x, o.y + levels[pin - 1]})) << pin;
    EXPECT_EQ(three->leads[pin][2], (GridPoint{o.x, o.y + levels[pin - 1]})) << pin;
  }
  // A point on pin 5's fold belongs to pin 5.
  EXPECT_EQ(three->FindPinOnLead(three->pt[0].x + 6, three->pt[0].y - 4, three->page), 5);
}

TEST_F(SmallParts, PinsAndDefaultsOfTheSmallParts) {
  struct Case {
    int type, pins;
    GridPoint pin1;
    int labels, minDrag, maxDrag, rot;
  } cases[] = {
      {CT_TRAFO, 4, {-4, 4}, 2, 4, 40, 1},   {CT_TRAFO3, 6, {-6, -5}, 2, 4, 40, 0},
      {CT_USERNOTE, 1, {20, 20}, 0, 4, 80, 0}, {CT_GND, 1, {-4, 0}, 0, 2, 40, 1},
      {CT_CONNECTOR, 1, {-4, 0}, 1, 2, 40, 0},
  };
  for (const Case& c : cases) {
    TComponentBase* part = Add(c.type);
    EXPECT_EQ(part->lastPinIndex, c.pins) << c.type;
    EXPECT_EQ(part->pt[1], c.pin1) << c.type;
    EXPECT_EQ(part->labelCount, c.labels) << c.type;
    EXPECT_EQ(part->minDrag, c.minDrag) << c.type;
    EXPECT_EQ(part->maxDrag, c.maxDrag) << c.type;
    EXPECT_EQ(part->rot, c.rot) << c.type;
    part->Rotate();
    EXPECT_EQ(part->rot, c.rot) << c.type;  // none of them turns
  }
  EXPECT_EQ(Add(CT_CONNECTOR)->pt[9], (GridPoint{-4, -2}));
  // The number counts the connectors already in the design: the loop added the first, the line
  // above the second, so this one is 3.
  EXPECT_EQ(Add<TConnectorComponent>(CT_CONNECTOR)->Caption(), "Connector 3");
}

// --- note -----------------------------------------------------------------

TEST_F(SmallParts, EmptyNoteWritesAnEmptyTextBlock) {
  auto* note = Add<TUserNoteComponent>(CT_USERNOTE);
  const std::string section = SectionOf(*note);
  EXPECT_TRUE(section.ends_with("  {\n   text=\n\n   <##++--ENDOFSTRING--++##> \n  }\n }\n")) << section;
  auto* copy = Add<TUserNoteComponent>(CT_USERNOTE);
  // Loading must replace the text, not append to it. An empty block therefore has to remove this
  // line.
  copy->SetText("stale");
  LoadSection(*copy, section);
  EXPECT_TRUE(copy->text.empty());
  // The comparison starts at the inner brace, which limits it to the text block and leaves the
  // header lines out.
  EXPECT_EQ(SectionOf(*copy).substr(SectionOf(*copy).find("  {")), section.substr(section.find("  {")));
}

// The carriage returns of the line ends must not reach the text, even when there are two. Inside
// the block nothing but the end marker closes it, so the blank line, the leading spaces and the
// brace in "indented } line" are all content.
TEST_F(SmallParts, NoteReadsTheSameFromEveryLineEnd) {
  const std::string lines[] = {"Crossover at 2 kHz", "", "  indented } line", "last"};
  const char* ends[] = {"\n", "\r\n", "\r\r\n"};
  for (const char* eol : ends) {
    std::string section = std::string(" Component 2") + eol + " {" + eol + "  num=1" + eol + "  {" + eol +
                          "   text=" + eol;
    for (const std::string& line : lines) section += line + eol;
    section += std::string("   <##++--ENDOFSTRING--++##> ") + eol + "  }" + eol + " }" + eol;
    auto* note = Add<TUserNoteComponent>(CT_USERNOTE);
    LoadSection(*note, section);
    EXPECT_EQ(note->text, std::vector<std::string>(std::begin(lines), std::end(lines))) << int(eol[0]);
    // Text() puts a line end between the lines and none after the last.
    EXPECT_EQ(note->Text(), "Crossover at 2 kHz\n\n  indented } line\nlast");
  }
}

TEST_F(SmallParts, LongNoteLineReadsBackWhole) {
  auto* note = Add<TUserNoteComponent>(CT_USERNOTE);
  std::string longLine(5000, 'x');
  // A different last character shows whether the end of the long line survived. The empty line
  // after it checks that a trailing blank line is kept as well.
  longLine[4999] = 'y';
  note->text = {"short", longLine, ""};
  const std::string section = SectionOf(*note);
  auto* copy = Add<TUserNoteComponent>(CT_USERNOTE);
  LoadSection(*copy, section);
  EXPECT_EQ(copy->text, note->text);
}

TEST_F(SmallParts, NoteClickMarksTheDesignThenOpensTheEditor) {
  auto* note = Add<TUserNoteComponent>(CT_USERNOTE);  // box 120..240 pixels
  // The corner is relative to pt[0] at (20, 20), so it lies at (10, 25), or (60, 150) in pixels.
  // UpdateGeometry has to order the sides, giving 60..120 across and 120..150 down; with left
  // greater than right no click could hit the box.
  note->pt[1] = {-10, 5};  // a box dragged up and to the left still clicks
  note->UpdateGeometry();
  EXPECT_EQ(note->bounds, (GridRect{60, 120, 120, 150}));
  // x = 50 is left of the box, so the click must change nothing. The hit at 70 sets the modified
  // flag as well as calling the hook.
  EXPECT_FALSE(note->Click(50, 130));
  EXPECT_FALSE(design.modified);
  EXPECT_TRUE(note->Click(70, 130));
  EXPECT_TRUE(design.modified);
  EXPECT_EQ(ctx.hooks, (std::vector<std::string>{"open click type 2 at 70,130"}));
}

// An open dialog is closed before the next one is requested, so the hooks arrive in pairs. The
// connector's Edit at x = 135 lies beyond its right edge of 132: it returns false and adds no
// hook, which is why there are three pairs for four calls. Unlike a click on a note, these calls
// leave the design unmodified.
TEST_F(SmallParts, TransformerAndConnectorClicksGoThroughTheHooks) {
  auto* trafo = Add(CT_TRAFO);  // bounds 102..138
  auto* connector = Add(CT_CONNECTOR);  // bounds 108..132
  EXPECT_TRUE(trafo->Click(130, 110));
  EXPECT_TRUE(trafo->Edit(130, 110));
  EXPECT_TRUE(connector->Click(130, 110));
  EXPECT_FALSE(connector->Edit(135, 110));
  EXPECT_EQ(ctx.hooks, (std::vector<std::string>{"closeDialog", "open click type 25 at 130,110",
                                                 "closeDialog", "open edit type 25 at 130,110",
                                                 "closeDialog", "open click type 4 at 130,110"}));
  EXPECT_FALSE(design.modified);
}

TEST_F(SmallParts, ConnectorTakingAnothersNumberJoinsItsNode) {
  auto* a = Add(CT_CONNECTOR);
  auto* b = Add(CT_CONNECTOR);
  // On different pages the two pins have nothing but a number that could link them.
  b->page = 1;
  design.RebuildNetwork();
  EXPECT_EQ(design.nodes->GetMaxNode(), 2);
  EXPECT_NE(a->nodeOfPin[1], b->nodeOfPin[1]);
  b->num = a->num;  // what the number editor does
  // nodeOfPin and the node count come from the last rebuild, so a changed number has no effect on
  // them until the network is built again.
  design.RebuildNetwork();
  EXPECT_EQ(design.nodes->GetMaxNode(), 1);
  EXPECT_EQ(a->nodeOfPin[1], b->nodeOfPin[1]);
}

// --- sections -------------------------------------------------------------

TEST_F(SmallParts, GroundAndConnectorSectionsAreEmpty) {
  auto* ground = Add(CT_GND);
  auto* connector = Add(CT_CONNECTOR);
  EXPECT_EQ(SectionOf(*ground),
            " Component 3\n {\n  release=6 34 0 20080813\n  pt[0]=20 20\n  pt[1]=-4 0\n  page=0\n"
            "  {\n  }\n }\n");
  EXPECT_TRUE(SectionOf(*connector).ends_with("  optM=0\n  {\n  }\n }\n"));
  // Keys inside the body are passed over; the next section stays whole.
  const std::string rest = RestAfterLoad(
      *connector, " Component 4\n {\n  num=7\n  {\n   N1=3\n  }\n }\n Component 3\n");
  // The number in the header is taken although the body holds a foreign key. Loading must stop
  // right after the section's closing brace, or the next part in the file would lose its first
  // line.
  EXPECT_EQ(connector->num, 7);
  EXPECT_EQ(rest, " Component 3\n");
}

// Turns are written with nine decimals and an exponent. The name is a text block like a note's,
// with its content on a separate line and an end marker, so an empty name still takes up a blank
// line.
TEST_F(SmallParts, TransformerSectionLines) {
  auto* three = Add<TTrafo3Component>(CT_TRAFO3);
  three->values[0] = {1, 2, 0.5};
  EXPECT_TRUE(SectionOf(*three).ends_with(
      "  {\n   N1=1.000000000e+00\n   N2=2.000000000e+00\n   N3=5.000000000e-01\n   nickName=\n"
      "Trafo 1\n   <##++--ENDOFSTRING--++##> \n  }\n }\n"));
  auto* two = Add<TTrafoComponent>(CT_TRAFO);
  two->nickName.clear();  // written even when empty
  EXPECT_TRUE(SectionOf(*two).ends_with("   N2=2.000000000e+00\n   nickName=\n\n   <##++--ENDOFSTRING--++##> \n  }\n }\n"));
}

// Some fields are moved off their defaults first, so a key that is lost on saving or loading shows
// up as a difference in the second text.
TEST_F(SmallParts, EveryKindRoundTripsByteForByte) {
  auto* note = Add<TUserNoteComponent>(CT_USERNOTE);
  note->text = {"two", "lines"};
  auto* trafo = Add<TTrafoComponent>(CT_TRAFO);
  trafo->values[0] = {3, 0.125};
  trafo->SetNickName("Output");
  Add(CT_TRAFO3);
  Add(CT_GND)->page = 2;
  Add(CT_CONNECTOR)->num = 5;
  for (TComponentBase* original : design.components.list(CL_ALL)) {
    const std::string first = SectionOf(*original);
    // The copy is not appended to the design, so the test has to own it. Adding it would also
    // change the list being walked.
    std::unique_ptr<TComponentBase> copy(CreateComponent(original->typeId, &design));
    LoadSection(*copy, first);
    EXPECT_EQ(SectionOf(*copy), first) << original->typeId;
  }

  // The same check for a whole design, through the project reader: written, read and written
  // again, the text must not change, and reading must not cause a warning.
  std::ostringstream written;
  design.Save(written);
  std::istringstream in(written.str());
  auto designs = ReadProjectStream(in, ctx, "/p/");
  ASSERT_EQ(designs.size(), 1u);
  std::ostringstream again;
  designs[0]->Save(again);
  EXPECT_EQ(again.str(), written.str());
  EXPECT_EQ(Warnings(), 0);
}

}  // namespace
