/*
 * Tests what a single schematic component does by itself and along the chain: its geometry, hit
 * testing, selection, dragging, numbering, names and group lookup. Points are held in grid units,
 * with pt[0] as the position on the sheet and the pins and labels as offsets from it, while mouse
 * calls take pixels at 6 per unit. Numbering looks at the parts already filed, so the fixture's
 * Add rebuilds the lists after each append. Two small subclasses stand in for a group and for a
 * referencing part to show how calls travel from one component to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/support/pool.h"
#include "recording_context.h"

namespace {

class ComponentBaseTest : public testing::Test {
 protected:
  // A component of the design's chain, filed at once so numbering sees it.
  TComponentBase* Add(int typeId, int pins = 2) {
    // Calls the constructor directly instead of going through CreateComponent, which lets a test
    // choose the number of pins.
    auto* c = new TComponentBase(typeId, pins, 6, &design);
    design.components.Append(c);
    design.components.Rebuild();
    return c;
  }
  // Pixel position of a grid point.
  static GridPoint Px(GridPoint g) { return {g.x * 6, g.y * 6}; }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
};

TEST_F(ComponentBaseTest, ConstructorDefaults) {
  // A new component takes the page the design shows at that moment, so this is set before Add.
  design.page = 4;
  TComponentBase* c = Add(CT_CAPACITOR, 2);
  // This is a place on the sheet; the points checked below are offsets from it. Index 9 is the
  // first label, after the pins.
  EXPECT_EQ(c->pt[0], (GridPoint{20, 20}));
  EXPECT_EQ(c->pt[1], (GridPoint{-4, 0}));
  EXPECT_EQ(c->pt[2], (GridPoint{2, 0}));
  EXPECT_EQ(c->pt[9], (GridPoint{0, -4}));
  EXPECT_EQ(c->pt[11], (GridPoint{0, -6}));
  EXPECT_EQ(c->labelCount, 1);
  EXPECT_EQ(c->refNum, -1);
  EXPECT_EQ(c->page, 4);
  EXPECT_EQ(c->num, 1);
  EXPECT_NE(c->workArray, nullptr);
  EXPECT_EQ(design.components.liveCount, 1);
  EXPECT_FALSE(c->acoustic);
  EXPECT_TRUE(Add(CT_PORT)->acoustic);
  EXPECT_TRUE(Add(CT_KLIPPEL)->acoustic);
}

TEST_F(ComponentBaseTest, DestructorGivesTheWorkArrayBack) {
  auto* c = new TComponentBase(CT_RESISTOR, 2, 6, &design);
  // Kept for comparing addresses; after the delete it is not read through.
  TComplex* borrowed = c->workArray;
  delete c;
  EXPECT_EQ(design.components.liveCount, 0);
  auto* again = new TComponentBase(CT_RESISTOR, 2, 6, &design);
  EXPECT_EQ(again->workArray, borrowed);  // the pool lends the given-back slot
  delete again;
}

TEST_F(ComponentBaseTest, QuarterTurnsAndLeads) {
  TComponentBase* c = Add(CT_RESISTOR, 2);
  // Successive turns carry a point on the left to the top, the right and the bottom, with y
  // growing downwards. A rot outside 0 to 3 does not wrap around: 7 gives (0, 0).
  const std::pair<int, GridPoint> turns[] = {
      {0, {-4, 0}}, {1, {0, -4}}, {2, {4, 0}}, {3, {0, 4}}, {7, {0, 0}}};
  for (auto [rot, expected] : turns) {
    c->rot = rot;
    EXPECT_EQ(c->RotatePoint(-4, 0), expected) << "rot " << rot;
  }
  c->rot = 1;
  // Needed after a change of rot, as the stored leads are worked out here. Pin 1 at (-4, 0) turns
  // to (0, -4), so its lead starts at (20, 16); with no height in its own frame, the corner falls
  // on the pin and the first two points are equal.
  c->UpdateGeometry();
  EXPECT_EQ(c->leadCount[1], 3);
  EXPECT_EQ(c->leads[1][0], (GridPoint{20, 16}));
  EXPECT_EQ(c->leads[1][1], (GridPoint{20, 16}));
  EXPECT_EQ(c->leads[1][2], (GridPoint{20, 20}));
  // Pin 2's offset (2, 0) turns to (0, 2), which added to the origin gives (20, 22).
  EXPECT_EQ(c->GetPinPos(2), (GridPoint{20, 22}));
}

TEST_F(ComponentBaseTest, PinOnLeadTakesTheLastMatchingPinOnItsPage) {
  TComponentBase* c = Add(CT_RESISTOR, 2);
  c->pt[1] = {-4, 3};  // lead: (16,23) -> (16,20) -> (20,20)
  EXPECT_EQ(c->FindPinOnLead(16, 22, 0), 1);  // vertical part
  EXPECT_EQ(c->FindPinOnLead(18, 20, 0), 1);  // horizontal part
  // Pin 2 lies at (22, 20), so its lead covers this point while pin 1's comes in from the left.
  EXPECT_EQ(c->FindPinOnLead(21, 20, 0), 2);
  EXPECT_EQ(c->FindPinOnLead(20, 20, 0), 2);  // the origin ends every lead
  EXPECT_EQ(c->FindPinOnLead(17, 22, 0), -1);
  EXPECT_EQ(c->FindPinOnLead(18, 20, 1), -1);
}

TEST_F(ComponentBaseTest, HitTestPrefersLabelsThenHigherPinsThenTheOrigin) {
  TComponentBase* c = Add(CT_RESISTOR, 2);
  // Everything is put one unit from the origin, so that all targets are within reach at once. The
  // moves below then take the current winner away one by one, and the next in rank answers.
  c->pt[1] = {1, 0};
  c->pt[2] = {1, 0};
  c->pt[9] = {0, 1};
  // (123, 123) is within 5 px of the origin (120,120), both pins (126,120)
  // and the label (120,126).
  EXPECT_EQ(c->HitTest(123, 123), 9);
  c->pt[9] = {0, -10};
  EXPECT_EQ(c->HitTest(123, 123), 2);
  c->pt[2] = {10, 0};
  EXPECT_EQ(c->HitTest(123, 123), 1);
  c->pt[1] = {-10, 0};
  EXPECT_EQ(c->HitTest(123, 123), 0);
  // The reach is 5 px inclusive on each axis: 125 is 5 away from 120 and hits, 126 is 6 away and
  // misses.
  EXPECT_EQ(c->HitTest(125, 125), 0);  // edges count
  EXPECT_EQ(c->HitTest(126, 120), -1);

  c->inGroup = true;  // members answer only on their labels
  EXPECT_EQ(c->HitTest(120, 120), -1);
  // The label offset (0, -10) puts the label 60 px above the origin, at (120, 60).
  EXPECT_EQ(c->HitTest(120, 60), 9);
}

TEST_F(ComponentBaseTest, SelectingHandles) {
  TComponentBase* c = Add(CT_RESISTOR, 2);
  // GetPinPos answers in grid units but SelectAt expects pixels, hence the conversion.
  const GridPoint pin1 = Px(c->GetPinPos(1));
  const GridPoint origin = Px(c->pt[0]);

  EXPECT_FALSE(c->SelectAt(origin.x, origin.y));  // the body: selected, but false
  EXPECT_TRUE(c->selected[0]);

  EXPECT_TRUE(c->SelectAt(pin1.x, pin1.y));  // body selected: the click deselects
  EXPECT_FALSE(c->IsSelected());
  EXPECT_FALSE(c->selected[1]);

  EXPECT_TRUE(c->SelectAt(pin1.x, pin1.y));
  EXPECT_TRUE(c->selected[1]);
  EXPECT_EQ(c->GetSelectedItem(), 1);

  EXPECT_FALSE(c->SelectAt(0, 0));  // nothing hit
  design.page = 1;
  EXPECT_FALSE(c->SelectAt(pin1.x, pin1.y));  // another page
  // Neither a miss nor a click on another page clears what was selected before.
  EXPECT_TRUE(c->selected[1]);

  // Returns whether there was something to clear, so a second call gives false.
  EXPECT_TRUE(c->ClearSelection());
  EXPECT_FALSE(c->ClearSelection());
}

TEST_F(ComponentBaseTest, WireLabelSelectionDoesNotCountAsSelected) {
  TComponentBase* wire = Add(CT_WIRE, 2);
  wire->labelSelected[0] = true;
  EXPECT_FALSE(wire->IsSelected());
  // Labels are reported from 9 upwards, like their index in pt, and this holds even though
  // IsSelected ignores a wire's label.
  EXPECT_EQ(wire->GetSelectedItem(), 9);
  TComponentBase* part = Add(CT_RESISTOR, 2);
  part->labelSelected[2] = true;
  EXPECT_TRUE(part->IsSelected());
}

TEST_F(ComponentBaseTest, DraggingHandles) {
  TComponentBase* c = Add(CT_RESISTOR, 2);
  EXPECT_FALSE(c->DragSelected(600, 600));  // nothing selected

  c->selected[1] = true;
  // A pin's offset is limited to 100 units, so the 150 asked for is cut. The stored lead follows
  // at once, without a separate UpdateGeometry call.
  EXPECT_TRUE(c->DragSelected((20 + 150) * 6, 20 * 6));
  EXPECT_EQ(c->pt[1], (GridPoint{100, 0}));
  EXPECT_EQ(c->leads[1][0], (GridPoint{120, 20}));
  // The same drag is cut to the same 100 again, and a drag that changes nothing reports false.
  EXPECT_FALSE(c->DragSelected((20 + 150) * 6, 20 * 6));  // no change

  // Turned a quarter: a point 7 above the origin is 7 left in its own frame.
  c->rot = 1;
  EXPECT_TRUE(c->DragSelected(20 * 6, (20 - 7) * 6 + 2));
  EXPECT_EQ(c->pt[1], (GridPoint{-7, 0}));
  c->rot = 0;

  c->ClearSelection();
  c->labelSelected[0] = true;
  EXPECT_TRUE(c->DragSelected(23 * 6 + 3, 20 * 6));  // dropped on the axis
  // 141 px is 23.5 units and goes to 23, an offset of 3. The height would be 0, on the axis, so
  // the label is pushed up to -1.
  EXPECT_EQ(c->pt[9], (GridPoint{3, -1}));
  c->DragSelected(21 * 6, 25 * 6);
  EXPECT_EQ(c->pt[9], (GridPoint{1, 5}));

  c->ClearSelection();
  c->selected[0] = true;
  // Dragged past the sheet's left edge: the part stops with its leftmost pin
  // one unit in, where it can be grabbed again.
  EXPECT_TRUE(c->DragSelected(-31 * 6 - 2, 40 * 6 + 4));
  // Pin 1 still has the offset -7 from the turned drag, so the origin stops at 8 to leave the pin
  // at 1. The height of 244 px is 40.67 units and rounds to 41.
  EXPECT_EQ(c->pt[0], (GridPoint{8, 41}));
  EXPECT_EQ(c->GetPinPos(1).x, 1);
}

TEST_F(ComponentBaseTest, AcousticKindsShareOneNumbering) {
  TComponentBase* driver = Add(CT_TSDRIVER);
  TComponentBase* port = Add(CT_PORT);
  EXPECT_EQ(driver->num, 1);
  EXPECT_EQ(port->num, 2);
  EXPECT_EQ(Add(CT_BOX)->num, 3);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(Add(CT_KLIPPEL)->num, k);  // only Klippel elements count
  // The next number is one above the highest in use among acoustic parts, not their count: seven
  // exist by now, but the highest number is 4.
  EXPECT_EQ(Add(CT_HORN)->num, 5);  // Klippel element 4 is acoustic
  EXPECT_EQ(Add(CT_RESISTOR)->num, 1);
  EXPECT_EQ(Add(CT_RESISTOR)->num, 2);
}

TEST_F(ComponentBaseTest, SetNumberSwapsWithinTheType) {
  TComponentBase* a = Add(CT_RESISTOR);
  TComponentBase* b = Add(CT_RESISTOR);
  TComponentBase* other = Add(CT_INDUCTOR);
  // b held 2 and receives a's old number 1, so no two resistors share a number.
  a->SetNumber(2);
  EXPECT_EQ(a->num, 2);
  EXPECT_EQ(b->num, 1);
  other->SetNumber(2);
  EXPECT_EQ(a->num, 2);  // another type keeps its number
  EXPECT_EQ(other->num, 2);
}

TEST_F(ComponentBaseTest, BoundsAndExtents) {
  TComponentBase* c = Add(CT_RESISTOR, 2);
  // Starts inside out, with the left and top large and the right and bottom 0, so the first part
  // joined sets all four edges.
  GridRect r{1000, 1000, 0, 0};
  c->UnionBounds(&r, false);
  // The label at (20, 16) isn't counted, or the top would be 16.
  EXPECT_EQ(r, (GridRect{16, 20, 24, 22}));

  Add(CT_BAFFLE, 1);  // next in the chain
  r = {1000, 1000, 0, 0};
  // With true the call goes on to the next part in the chain, and the baffle's larger extent sets
  // the right and bottom.
  c->UnionBounds(&r, true);
  EXPECT_EQ(r, (GridRect{16, 20, 16 + 62, 20 + 53}));

  GridRect e{20, 20, 20, 20};
  c->ExtendRect(&e);
  EXPECT_EQ(e, (GridRect{0, -4, 40, 36}));  // label (20,16) with a margin of 20

  c->MoveBy(3, -2);
  EXPECT_EQ(c->pt[0], (GridPoint{23, 18}));
  c->SetPage(7);
  EXPECT_EQ(c->page, 7);

  c->bounds = {10, 10, 20, 20};
  // The right edge belongs to the bounds: 20 is inside, 21 is not.
  EXPECT_TRUE(c->PtInBounds(20, 10));
  EXPECT_FALSE(c->PtInBounds(21, 10));
  EXPECT_FALSE(c->EditName(15, 15));  // not on the page shown
  design.page = 7;
  EXPECT_TRUE(c->EditName(15, 15));
  EXPECT_FALSE(c->EditName(25, 15));
  EXPECT_FALSE(c->Click(15, 15));  // headless: no editor opens
}

TEST_F(ComponentBaseTest, NamesAreCutWithoutSplittingACharacter) {
  TComponentBase* c = Add(CT_RESISTOR);
  // The eighteen letters fill 18 bytes and the accented letter takes two more. A cut at 19 bytes
  // would keep half of it, so the whole character goes and 18 bytes remain.
  c->SetGName("abcdefghijklmnopqr\xc3\xa9xyz");  // é straddles byte 19
  EXPECT_EQ(c->gname, "abcdefghijklmnopqr");
  c->SetNickName(std::string(60, 'n'));
  EXPECT_EQ(c->nickName.size(), 49u);
}

// A stand-in group that answers FindGroupOf for one member.
class FakeGroup : public TComponentBase {
 public:
  FakeGroup(TGenFilter* design, TComponentBase* m) : TComponentBase(CT_GROUP, 0, 6, design), member(m) {}
  TComponentBase* FindGroupOf(TComponentBase* c) override {
    // For other components the base class takes over and the search continues along the chain.
    return c == member ? this : TComponentBase::FindGroupOf(c);
  }
  bool ShownAsEnclosureCard() override { return card; }
  TComponentBase* member;
  bool card = false;
};

TEST_F(ComponentBaseTest, GroupMembersAnswerWithTheirGroup) {
  TComponentBase* plain = Add(CT_RESISTOR);
  auto* member = new TComponentBase(CT_BOX, 2, 6, &design);
  member->inGroup = true;
  auto* group = new FakeGroup(&design, member);
  // The group has to be in the chain for the member's lookup to reach it. The member itself stays
  // out of the chain and is known through the group's pointer.
  design.components.Append(group);

  plain->optM = true;
  member->optM = true;
  EXPECT_FALSE(plain->IsOptimizerTarget());  // the optimizer is not shown
  ctx.optimizerShown = true;
  EXPECT_TRUE(plain->IsOptimizerTarget());
  EXPECT_TRUE(member->IsOptimizerTarget());  // marked itself, the group not
  member->optM = false;
  EXPECT_FALSE(member->IsOptimizerTarget());  // neither marked
  group->optM = true;
  EXPECT_TRUE(member->IsOptimizerTarget());  // its group marked

  EXPECT_FALSE(member->IsInEnclosureCard(&design));
  group->card = true;
  EXPECT_TRUE(member->IsInEnclosureCard(&design));
  EXPECT_FALSE(plain->IsInEnclosureCard(&design));
  // Neither the chain nor FakeGroup owns the member, so the test deletes it.
  delete member;
}

// Records the forwarded calls that reach it.
class Probe : public TComponentBase {
 public:
  explicit Probe(TGenFilter* design) : TComponentBase(CT_RADIATION, 2, 6, design) {}
  // Like the other two overrides, records the call and then hands it to the base class, which
  // passes it on. Without that base call the chain would end at the first Probe.
  void CollectReferences(std::vector<TRefPair>& pairs) override {
    pairs.push_back({loadedNum, refNum});
    TComponentBase::CollectReferences(pairs);
  }
  void ReloadData() override {
    ++reloads;
    TComponentBase::ReloadData();
  }
  void ResolveReferences(bool followChain) override {
    ++resolves;
    TComponentBase::ResolveReferences(followChain);
  }
  int reloads = 0;
  int resolves = 0;
};

TEST_F(ComponentBaseTest, ChainOperationsForwardFromTheHead) {
  Add(CT_RESISTOR);
  auto* first = new Probe(&design);
  design.components.Append(first);
  Add(CT_CAPACITOR);
  auto* last = new Probe(&design);
  design.components.Append(last);

  std::vector<TRefPair> pairs;
  // Begins at the resistor, which adds no pair itself but forwards the call, so both probes
  // further along are reached.
  design.components.head->CollectReferences(pairs);
  EXPECT_EQ(pairs.size(), 2u);  // one pair per referencing component, refNum -1 too
  design.components.head->ReloadData();
  EXPECT_EQ(first->reloads + last->reloads, 2);
  // With false the call stays with the resistor at the head and doesn't reach the first Probe;
  // with true, below, it runs on to the last.
  design.components.head->ResolveReferences(false);
  EXPECT_EQ(first->resolves, 0);
  first->ResolveReferences(true);
  EXPECT_EQ(last->resolves, 1);
  // No group is in the chain, so the search runs off its end and gives null.
  EXPECT_EQ(design.components.head->FindGroupOf(last), nullptr);
}

}  // namespace
