/*
 * Builds small designs and checks how TComponentArray sorts the component chain into lists, edits
 * that chain and keeps optimizer marks in step with the radiators. Components are created first,
 * then appended to the chain, and Rebuild files them, so tests that look at newly added parts call
 * it beforehand. Creation by type id is checked too, including the messages for unknown ids,
 * unreadable headers and a full design. Those messages go to the RecordingContext, where the tests
 * read them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_group.h"
#include "core/components/part_walk.h"
#include "core/document/gen_filter.h"
#include "core/settings/optimize_targets.h"
#include "recording_context.h"

namespace {

class ComponentArrayTest : public testing::Test {
 protected:
  // Appends without filing: the lists don't know the new part until Rebuild runs. A refused id
  // gives null and leaves the chain unchanged.
  TComponentBase* Add(int typeId) {
    TComponentBase* c = CreateComponent(typeId, &design);
    if (c) design.components.Append(c);
    return c;
  }

  // Must stay declared before the design, which is built on it and, by reverse order of
  // destruction, goes first.
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  TComponentArray& array = design.components;
};

TEST_F(ComponentArrayTest, RebuildFilesEveryKindAndNeverAccumulates) {
  const int types[] = {21, 22, 23, 26, 40, 41, 42, 62, 63, 80, 82, 83, 100, 110, 130, 3, 20};
  for (int t : types) ASSERT_NE(Add(t), nullptr) << t;
  const std::map<int, int> expected = {
      {CL_ALL, 17},       {CL_TOPLEVEL, 17}, {CL_RLC, 3},         {CL_SIGNAL_BLOCKS, 5},
      {CL_GENERATORS, 1}, {CL_DRIVERS, 1},   {CL_GS_BLOCKS, 1},   {CL_NAIM_BIQUADS, 1},
      {CL_GAINS, 1},      {CL_DELAYS, 1},    {CL_RADIATORS, 2},   {CL_IMPEDANCE, 6},
      {CL_LOUDSPEAKERS, 3}, {CL_BAFFLES, 1}, {CL_BOXES, 1},       {CL_GEN_OP_GAIN, 3},
  };
  // Repeated rounds expose a Rebuild that adds to the old lists: CL_ALL would then hold 34 entries
  // after the second round instead of 17.
  for (int round = 0; round < 5; ++round) {
    array.Rebuild();
    for (auto [list, count] : expected) EXPECT_EQ(array.count(list), count) << "list " << list;
  }
  // Chain order is filing order.
  EXPECT_EQ(array.at(CL_ALL, 0)->typeId, 21);
  // A radiation element that references nothing files nothing.
  EXPECT_EQ(array.at(CL_RADIATORS, 0)->typeId, 26);
  EXPECT_EQ(array.at(CL_RADIATORS, 1)->typeId, 100);
}

TEST_F(ComponentArrayTest, MembersAreNotTopLevel) {
  TComponentBase* member = Add(CT_RESISTOR);
  // The flag alone keeps a part out of CL_TOPLEVEL; no group is needed here. The part is still
  // filed by its kind.
  member->inGroup = true;
  Add(CT_INDUCTOR);
  array.Rebuild();
  EXPECT_EQ(array.count(CL_ALL), 2);
  EXPECT_EQ(array.count(CL_RLC), 2);
  EXPECT_EQ(array.count(CL_TOPLEVEL), 1);
  EXPECT_EQ(array.at(CL_TOPLEVEL, 0)->typeId, CT_INDUCTOR);
}

// The one walk: top-level parts in chain order, each group's current
// members (nested groups likewise) just before the group; a group's other
// lists are value sets outside the circuit. The lists are filed by it.
TEST_F(ComponentArrayTest, TheWalkVisitsCurrentMembersOfNestedGroupsBeforeTheirGroup) {
  TComponentBase* r1 = Add(CT_RESISTOR);
  TComponentGroup* outer = TComponentGroup::Create(&design);
  // The first list added becomes the current one, and the second AddList further down does not
  // take its place.
  TComponentLList& current = outer->AddList();
  TComponentBase* c1 = CreateComponent(CT_CAPACITOR, &design);
  current.Append(c1);
  TComponentGroup* inner = TComponentGroup::Create(&design);
  inner->AddList().Append(CreateComponent(CT_INDUCTOR, &design));
  TComponentBase* l1 = inner->CurrentList()->first;
  current.Append(inner);
  outer->AddList().Append(CreateComponent(CT_RESISTOR, &design));  // a stored value set
  design.components.Append(outer);
  TComponentBase* r2 = Add(CT_RESISTOR);

  std::vector<TComponentBase*> walked;
  ForEachPart(array.head, [&walked](TComponentBase& c) { walked.push_back(&c); });
  // Within outer's current list c1 comes first, then inner's member l1 ahead of inner itself, and
  // outer closes its own members. The resistor in outer's second list is absent.
  const std::vector<TComponentBase*> expected{r1, c1, l1, inner, outer, r2};
  EXPECT_EQ(walked, expected);
  array.Rebuild();
  EXPECT_EQ(array.list(CL_ALL), expected);
  EXPECT_EQ(array.list(CL_RLC), (std::vector<TComponentBase*>{r1, c1, l1, r2}));
  // c1, l1 and inner drop out here because they sit inside a group, though CL_RLC above still
  // holds the two parts.
  EXPECT_EQ(array.list(CL_TOPLEVEL), (std::vector<TComponentBase*>{r1, outer, r2}));
}

// A radiation element that references another element files that one.
class ReferencingRadiation : public TComponentBase {
 public:
  ReferencingRadiation(TGenFilter* design, TComponentBase* ref)
      : TComponentBase(CT_RADIATION, 2, 6, design), referenced(ref) {}
  // Rebuild files what this returns rather than the radiation element itself.
  TComponentBase* RadiatorEntry() override { return referenced; }
  TComponentBase* referenced;
};

TEST_F(ComponentArrayTest, RadiationElementsFileWhatTheyReference) {
  TComponentBase* port = Add(CT_PORT);
  array.Append(new ReferencingRadiation(&design, port));
  array.Append(new ReferencingRadiation(&design, port));
  array.Rebuild();
  // The shared port is filed once for each element that refers to it, without merging duplicates,
  // and gets no entry of its own from standing in the chain.
  ASSERT_EQ(array.count(CL_RADIATORS), 2);
  EXPECT_EQ(array.at(CL_RADIATORS, 0), port);
  EXPECT_EQ(array.at(CL_RADIATORS, 1), port);
}

TEST_F(ComponentArrayTest, ChainEditing) {
  TComponentBase* a = Add(CT_RESISTOR);
  TComponentBase* b = Add(CT_INDUCTOR);
  TComponentBase* c = Add(CT_CAPACITOR);
  array.Append(b);  // already chained: no second link
  // Linking b again behind c would turn the chain into a loop, since b already leads to c.
  EXPECT_EQ(c->next, nullptr);
  array.Rebuild();

  // Unlink takes the part out of the chain and the filed lists but doesn't destroy it; the caller
  // owns it from here and deletes it below.
  ASSERT_TRUE(array.Unlink(b));
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(array.count(CL_RLC), 2);  // no dangling entry before the rebuild
  EXPECT_FALSE(array.Unlink(b));
  delete b;
  // The destructor lowers liveCount, so the count falls from 3 to 2 with the delete.
  EXPECT_EQ(array.liveCount, 2);

  // One handle mark and one label mark, as ClearSelection has to reset both kinds.
  a->selected[0] = true;
  c->labelSelected[1] = true;
  array.ClearSelection();
  EXPECT_FALSE(a->IsSelected());
  EXPECT_FALSE(c->IsSelected());

  // Destroy deletes the parts as well as emptying head and the lists, with no Rebuild needed
  // afterwards.
  array.Destroy();
  EXPECT_EQ(array.head, nullptr);
  EXPECT_EQ(array.count(CL_ALL), 0);
  EXPECT_EQ(array.liveCount, 0);
}

TEST_F(ComponentArrayTest, RemovingARadiatorMovesTheLaterMarksDown) {
  TComponentBase* a = Add(CT_RESISTOR);
  TComponentBase* b = Add(CT_CAPACITOR);
  array.Rebuild();
  for (int k = 0; k < 5; ++k) a->optToRadiator[k] = true;
  a->optToRadiator[4] = false;  // marks 0..3 of radiators 0..4
  b->optToRadiator[4] = true;
  b->optToRadiator[49] = true;

  // Valid indexes run from 0 to 49. One past the end and a negative index must leave the marks as
  // they are.
  array.RemoveRadiator(50);
  array.RemoveRadiator(-1);
  EXPECT_TRUE(b->optToRadiator[49]);

  // Marks above the removed index move down by one and the last place is cleared. For a, the mark
  // of radiator 3 itself is lost and the unset mark 4 takes its place; for b, 4 becomes 3 and 49
  // becomes 48.
  array.RemoveRadiator(3);
  EXPECT_EQ(std::vector<bool>(a->optToRadiator.begin(), a->optToRadiator.begin() + 5),
            (std::vector<bool>{true, true, true, false, false}));
  EXPECT_TRUE(b->optToRadiator[3]);
  EXPECT_FALSE(b->optToRadiator[4]);
  EXPECT_TRUE(b->optToRadiator[48]);
  EXPECT_FALSE(b->optToRadiator[49]);
}

TEST_F(ComponentArrayTest, UnknownIdsAreRefused) {
  for (int id : {7, 277, 0, -21}) {
    EXPECT_EQ(CreateComponent(id, &design), nullptr) << id;
  }
  // One message for each refused id, in the order tried, so index 1 belongs to 277.
  ASSERT_EQ(ctx.script().shown.size(), 4u);
  EXPECT_EQ(ctx.script().shown[1].text,
            "The file holds a component of a kind this release does not know (type 277); it was "
            "left out.\nThe file may have been made with a newer release of Quenor.");
  EXPECT_FALSE(ctx.script().shown[1].isQuestion);
  EXPECT_EQ(ctx.script().countCaption("Unknown component"), 4);
  EXPECT_EQ(array.liveCount, 0);
}

// The one reader of a section header's type id, which the design, a
// group's member list and a paste share: the id is read whole, so
// "23.9e9x" is no capacitor; one that is not a whole number is named as
// the file holds it and the part left out.
TEST_F(ComponentArrayTest, AHeaderTypeIdIsReadWholeOrNamed) {
  // A leading plus sign and a tab are accepted. Hexadecimal, exponents and trailing letters are
  // not, nor is 99999999999, which exceeds a 32-bit int. A missing id is named as a pair of
  // quotes.
  struct Case {
    const char* line;
    int type;  // 0: left out
    const char* named;
  } cases[] = {
      {" Component 23", 23, nullptr},
      {" Component +23", 23, nullptr},
      {"Component\t21", 21, nullptr},
      {" Component 23.9e9x", 0, "23.9e9x"},
      {" Component 21x", 0, "21x"},
      {" Component 0x15", 0, "0x15"},
      {" Component 2.1e1", 0, "2.1e1"},
      {" Component 99999999999", 0, "99999999999"},
      {" Component", 0, "\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Messages pile up in the context, so they are cleared for the count of one below to hold in
    // each row.
    ctx.script().shown.clear();
    TComponentBase* part = CreateReadComponent(std::string_view(c.line), &design);
    if (c.type) {
      ASSERT_NE(part, nullptr);
      EXPECT_EQ(part->typeId, c.type);
      EXPECT_TRUE(ctx.script().shown.empty());
      // The part was never appended, so the test owns it; the final liveCount of 0 depends on this
      // delete.
      delete part;
      continue;
    }
    EXPECT_EQ(part, nullptr);
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    EXPECT_EQ(ctx.script().shown[0].caption, "Unknown component");
    EXPECT_NE(ctx.script().shown[0].text.find(c.named), std::string::npos) << ctx.script().shown[0].text;
    EXPECT_NE(ctx.script().shown[0].text.find("not a whole number"), std::string::npos);
  }
  EXPECT_EQ(array.liveCount, 0);
}

TEST_F(ComponentArrayTest, AFullDesignRefusesEveryId) {
  for (int i = 0; i < TComponentArray::kCapacity; ++i) ASSERT_NE(Add(CT_WIRE), nullptr);
  EXPECT_EQ(array.liveCount, 1000);
  EXPECT_EQ(CreateComponent(CT_RESISTOR, &design), nullptr);
  // The capacity check comes before the id check: 7 is unknown, yet the message is about the full
  // design.
  EXPECT_EQ(CreateComponent(7, &design), nullptr);
  ASSERT_EQ(ctx.script().shown.size(), 2u);
  for (const auto& shown : ctx.script().shown) {
    EXPECT_EQ(shown.text, "Max number of components reached");
    EXPECT_EQ(shown.caption, "Create component");
  }
  array.Rebuild();
  EXPECT_EQ(array.count(CL_ALL), 1000);

  // One deleted makes room again.
  TComponentBase* last = array.at(CL_ALL, 999);
  // Unlinking before the delete keeps the chain and the lists from pointing at a destroyed part.
  array.Unlink(last);
  delete last;
  TComponentBase* again = CreateComponent(CT_RESISTOR, &design);
  EXPECT_NE(again, nullptr);
  delete again;
}

TEST_F(ComponentArrayTest, OptimizeTargetRowsBindTheFirstFiftyRadiators) {
  TComponentBase* part = Add(CT_RESISTOR);
  for (int i = 0; i < 52; ++i) Add(CT_DRIVER)->SetNickName("Driver " + std::to_string(i));
  array.Rebuild();
  part->optToImpedance = true;
  part->optToRadiator[1] = true;
  part->optToRadiator[49] = true;

  // Two fixed rows come first, so radiator k stands in row k + 2: 52 radiators give 54 rows,
  // radiator 1 is row 3 and radiator 49 is row 51. Rows 52 and 53 are listed but have no flag
  // behind them.
  std::vector<TargetRow> rows = FillOptimizeTargetList(*part);
  ASSERT_EQ(rows.size(), 54u);
  EXPECT_EQ(rows[0].label, "Transfer func.");
  EXPECT_FALSE(rows[0].checked);
  EXPECT_EQ(rows[1].label, "Impedance");
  EXPECT_TRUE(rows[1].checked);
  EXPECT_EQ(rows[2].label, "Driver 0");
  EXPECT_TRUE(rows[3].checked);
  EXPECT_TRUE(rows[51].checked);
  EXPECT_FALSE(rows[52].checked);

  rows[0].checked = true;
  rows[1].checked = false;
  rows[3].checked = false;
  rows[4].checked = true;
  rows[52].checked = true;  // radiator 50 has no flag
  rows[53].checked = true;
  ReadOptimizeTargetList(rows, *part);
  EXPECT_TRUE(part->optToTransferFunction);
  EXPECT_FALSE(part->optToImpedance);
  EXPECT_FALSE(part->optToRadiator[1]);
  EXPECT_TRUE(part->optToRadiator[2]);
  EXPECT_TRUE(part->optToRadiator[49]);
  // Radiators 2 and 49 remain. The ticks in rows 52 and 53 are dropped rather than written past
  // the last flag.
  EXPECT_EQ(std::count(part->optToRadiator.begin(), part->optToRadiator.end(), true), 2);
}

}  // namespace
