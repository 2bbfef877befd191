// Geometry of passive parts (the netlist's touch test depends on it), value
// records and the simulate-mode clicks.
#include <gtest/gtest.h>

#include "core/support/pool.h"
#include "core/document/update_codes.h"
#include "passive_test_support.h"

namespace {

using PassivePartsGeometry = PassivePartsFixture;
using PassivePartsEdit = PassivePartsFixture;

// Each kind is added at origin (20, 20) in grid units, so the expected positions are offsets from
// there: pins at (-4, 0) and (4, 0), labels at (-3, -1) and (0, -5).
TEST_F(PassivePartsGeometry, PinsLabelsAndDragLimitsPerKind) {
  struct Case {
    int type;
    int minDrag, maxDrag, labelCount;
  };
  const Case cases[] = {{CT_SWITCH, 4, 100, 1},   {CT_WIRE, 2, 100, 1},     {CT_RESISTOR, 4, 40, 2},
                        {CT_INDUCTOR, 4, 40, 2},  {CT_CAPACITOR, 4, 40, 2}, {CT_COMPLEXZ, 4, 40, 2}};
  for (const Case& c : cases) {
    TPassiveComponent* p = Add(c.type);
    ASSERT_NE(p, nullptr) << c.type;
    EXPECT_EQ(p->lastPinIndex, 2);
    EXPECT_EQ(p->minDrag, c.minDrag) << c.type;
    EXPECT_EQ(p->maxDrag, c.maxDrag) << c.type;
    EXPECT_EQ(p->labelCount, c.labelCount) << c.type;
    EXPECT_EQ(p->rot, 0);
    EXPECT_EQ(p->pt[0], (GridPoint{20, 20}));
    EXPECT_EQ(p->GetPinPos(1), (GridPoint{16, 20}));
    EXPECT_EQ(p->GetPinPos(2), (GridPoint{24, 20}));
    EXPECT_EQ(p->GetLabelPos(0), (GridPoint{17, 19}));
    EXPECT_EQ(p->GetLabelPos(1), (GridPoint{20, 15}));  // the name keeps its usual place
    // Bounds are in pixels at 6 per grid unit: the origin maps to (120, 120), and the box reaches
    // 12 pixels either way along the part and 6 across. The pins lie 24 pixels out, so the box
    // covers only the inner half of each lead.
    EXPECT_EQ(p->bounds, (GridRect{108, 114, 132, 126}));
  }
}

TEST_F(PassivePartsGeometry, RotationTogglesBetweenHorizontalAndVertical) {
  TPassiveComponent* r = Add(CT_RESISTOR);
  r->Rotate();
  EXPECT_EQ(r->rot, 1);
  EXPECT_EQ(r->GetPinPos(1), (GridPoint{20, 16}));
  EXPECT_EQ(r->GetPinPos(2), (GridPoint{20, 24}));
  // A quarter turn swaps the two half sizes, 12 and 6, around the same centre (120, 120).
  EXPECT_EQ(r->bounds, (GridRect{114, 108, 126, 132}));
  r->Rotate();
  EXPECT_EQ(r->rot, 0);
  EXPECT_EQ(r->bounds, (GridRect{108, 114, 132, 126}));
  // Adding one would give 4 here. The result must still be 0, so that only the two orientations
  // remain whatever value was loaded.
  r->rot = 3;  // as a file may hold it
  r->Rotate();
  EXPECT_EQ(r->rot, 0);
}

TEST_F(PassivePartsGeometry, LeadsRunFromEachPinToTheOrigin) {
  TPassiveComponent* r = Add(CT_RESISTOR);
  r->MoveBy(10, 5);  // origin (30, 25)
  // With the origin at (30, 25) the pins are at (26, 25) and (34, 25), both ends included. (25,
  // 25) lies one unit past pin 1 and (28, 26) one row off the lead, so both give -1.
  const std::pair<GridPoint, int> touches[] = {
      {{26, 25}, 1}, {{28, 25}, 1}, {{34, 25}, 2}, {{31, 25}, 2},
      {{30, 25}, 2},  // both leads meet at the origin: the later pin wins
      {{25, 25}, -1}, {{28, 26}, -1}};
  for (auto [point, pin] : touches)
    EXPECT_EQ(r->FindPinOnLead(point.x, point.y, 0), pin) << point.x << "," << point.y;
  EXPECT_EQ(r->FindPinOnLead(28, 25, 1), -1) << "another page";
  r->Rotate();
  // After the turn the leads run along x = 30 from y = 21 to y = 29, so y = 22 is on the first
  // lead and y = 29 is pin 2 itself.
  EXPECT_EQ(r->FindPinOnLead(30, 22, 0), 1);
  EXPECT_EQ(r->FindPinOnLead(30, 29, 0), 2);
  EXPECT_EQ(r->bounds, (GridRect{174, 138, 186, 162}));
}

TEST_F(PassivePartsGeometry, FactoryMakesPassivePartsOfTheSixKinds) {
  for (int type : {CT_SWITCH, CT_WIRE, CT_RESISTOR, CT_INDUCTOR, CT_CAPACITOR, CT_COMPLEXZ}) {
    TPassiveComponent* p = Add(type);
    ASSERT_NE(p, nullptr) << type;
    EXPECT_EQ(p->typeId, type);
    EXPECT_NE(p->admittance, nullptr);
    // The two arrays must not share storage: the switch test expects an impedance in one and its
    // reciprocal in the other at the same index.
    EXPECT_NE(p->admittance, p->workArray);
    EXPECT_EQ(p->values[1].index, 1);
    EXPECT_EQ(p->current().type, type);
    // Only this kind carries a file record, so code handling the other kinds has to expect a null
    // pointer here.
    EXPECT_EQ(p->current().file != nullptr, type == CT_COMPLEXZ);
  }
  EXPECT_EQ(Add(CT_INDUCTOR)->current().maxVal, 1000);
  EXPECT_EQ(Add(CT_CAPACITOR)->current().minVal, 1e-12);
}

TEST_F(PassivePartsEdit, PartsGiveTheirArraysBack) {
  const int before = ctx.pool().complexArrayCount();
  TComponentBase* c = CreateComponent(CT_CAPACITOR, &design);
  EXPECT_EQ(ctx.pool().complexArrayCount(), before + 2);  // workArray and admittance
  // The address is kept only for comparison. After the delete it must not be read through, since
  // the array belongs to the pool again.
  TComplex* lent = static_cast<TPassiveComponent*>(c)->admittance;
  delete c;
  TComponentBase* again = CreateComponent(CT_RESISTOR, &design);
  // The count is back at two above the start, not four, because the second part gets the arrays
  // the first one returned. Which of its two arrays has the old address is left open.
  EXPECT_EQ(ctx.pool().complexArrayCount(), before + 2);
  EXPECT_TRUE(again->workArray == lent || static_cast<TPassiveComponent*>(again)->admittance == lent);
  delete again;
}

TEST_F(PassivePartsEdit, StoredValuesComeBackWithoutTheTolerance) {
  TPassiveComponent* l = Add(CT_INDUCTOR);
  l->current().val = 2e-3;
  l->current().ri = 0.4;
  l->current().tol.tup = 0.05;
  l->StoreValues(1);
  l->current().val = 5e-3;
  l->current().ri = 0.9;
  l->current().minVal = 1e-3;
  l->current().tol.tup = 0.2;
  // Restoring brings back val, ri and minVal as they were at the store, so minVal returns to the
  // inductor's 1e-9. The tolerance keeps the later 0.2, because it is not part of what is
  // restored.
  l->RestoreValues(1);
  EXPECT_EQ(l->current().val, 2e-3);
  EXPECT_EQ(l->current().ri, 0.4);
  EXPECT_EQ(l->current().minVal, 1e-9);
  EXPECT_EQ(l->current().tol.tup, 0.2);
  // Indexes outside the records are ignored on both calls, which leaves the current value at 2e-3.
  l->StoreValues(2);  // there is no such record
  l->RestoreValues(-1);
  EXPECT_EQ(l->current().val, 2e-3);

  TPassiveComponent* s = Add(CT_SWITCH);
  s->current().swmode = 1;
  s->StoreValues(1);
  s->current().swmode = 0;
  s->RestoreValues(1);
  EXPECT_EQ(s->current().swmode, 1);
}

TEST_F(PassivePartsEdit, SwitchClickTogglesAndMarksTheDesign) {
  UseGrid(500);
  TPassiveComponent* sw = Add(CT_SWITCH);
  // Fills the arrays for the open state first, so that the changes below can be put down to the
  // clicks alone.
  sw->Compute(nullptr);
  EXPECT_EQ(sw->workArray[5], TComplex(1e12, 0));
  const int x = 120, y = 120;  // inside the bounds around (20, 20) grid units

  EXPECT_TRUE(sw->Click(x, y));
  EXPECT_EQ(sw->current().swmode, 1);
  // The click recomputes the arrays itself. Closed is 0.001 ohm, and the admittance is its
  // reciprocal, 1000.
  EXPECT_EQ(sw->workArray[5], TComplex(0.001, 0));
  EXPECT_EQ(sw->admittance[5], TComplex(1000, 0));
  EXPECT_TRUE(design.modified);
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_RESIMULATE_GRAPHS});

  EXPECT_TRUE(sw->Click(x, y));
  EXPECT_EQ(sw->workArray[5], TComplex(1e12, 0));
  EXPECT_EQ(sw->admittance[5], TComplex(1e-12, 0));

  // Cleared because the left clicks have already set it; otherwise the check after Edit could not
  // tell who did.
  design.modified = false;
  EXPECT_TRUE(sw->Edit(x, y));
  EXPECT_EQ(sw->current().swmode, 1);
  EXPECT_FALSE(design.modified) << "a right click does not mark the design";
  // Two clicks and one edit post one update each. The refused clicks below must leave the count at
  // 3.
  EXPECT_EQ(ctx.posted.size(), 3u);

  // x = 200 is beyond the right edge at 132, while y = 120 is inside.
  EXPECT_FALSE(sw->Click(200, 120)) << "outside the bounds";
  design.page = 1;
  EXPECT_FALSE(sw->Click(x, y)) << "not on the current page";
  EXPECT_EQ(sw->current().swmode, 1);
  EXPECT_EQ(ctx.posted.size(), 3u);
  EXPECT_TRUE(ctx.hooks.empty());
}

TEST_F(PassivePartsEdit, OtherKindsOpenTheirEditors) {
  TPassiveComponent* wire = Add(CT_WIRE);
  EXPECT_FALSE(wire->Click(120, 120));
  EXPECT_FALSE(wire->Edit(120, 120));
  for (int type : {CT_RESISTOR, CT_INDUCTOR, CT_CAPACITOR, CT_COMPLEXZ}) {
    TPassiveComponent* p = Add(type);
    // Emptied for each kind, so the two entries expected below come from this part's Click and
    // Edit, one from each.
    ctx.hooks.clear();
    EXPECT_TRUE(p->Click(120, 120)) << type;
    EXPECT_TRUE(p->Edit(120, 120)) << type;
    EXPECT_EQ(ctx.hooks, (std::vector<std::string>{"closeDialog", "closeDialog"})) << type;
    EXPECT_FALSE(p->Click(0, 0));
  }
  // Opening an editor changes no value by itself, so the design stays unmarked and no new
  // simulation is requested.
  EXPECT_FALSE(design.modified);
  EXPECT_TRUE(ctx.posted.empty());
}

}  // namespace
