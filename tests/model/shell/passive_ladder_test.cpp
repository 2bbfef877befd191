// The passive LP/HP ladder: parts, places, pins, values, numbering,
// selection and grouping.
#include <algorithm>
#include <vector>

#include "core/circuit/netlist.h"
#include "core/components/component_group.h"
#include "dsp/passive_ladder.h"
#include "schematic_fixture.h"
#include "shell/passive_ladder_insert.h"
#include "core/support/angles.h"

namespace {

// One expected part. Expect pairs these with the inserted parts by index, so a table must follow
// the order in which the ladder appends its parts to the chain.
struct Want {
  int type;
  GridPoint origin;
  int rot;
  GridPoint pin1, pin2;  // absolute; pin2 unused for a ground
};

class passive_ladder_plan : public SchematicFixture {
 protected:
  // Finds the new parts by remembering the chain's tail and walking on from it, or from the head
  // when the design was empty. Parts already in the design are therefore left out, and a grouped
  // ladder comes back as the one group.
  std::vector<TComponentBase*> Insert(const LadderSpec& spec) {
    controller.insertPos = {50, 40};
    const TComponentBase* before = Last();
    EXPECT_TRUE(InsertLadder(controller, spec));
    std::vector<TComponentBase*> made;
    for (TComponentBase* c = before ? before->next : design.components.head; c; c = c->next)
      made.push_back(c);
    return made;
  }
  // ASSERT_EQ needs a function returning void, and its failure ends only this helper, not the test
  // that called it.
  static void Expect(const std::vector<TComponentBase*>& made, const std::vector<Want>& want) {
    ASSERT_EQ(made.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      TComponentBase& c = *made[i];
      EXPECT_EQ(c.typeId, want[i].type) << i;
      EXPECT_EQ(c.pt[0], want[i].origin) << i;
      EXPECT_EQ(c.rot, want[i].rot) << i;
      EXPECT_EQ(c.GetPinPos(1), want[i].pin1) << i;
      if (c.typeId != CT_GND) {
        EXPECT_EQ(c.GetPinPos(2), want[i].pin2) << i;
      }
    }
  }
  // The cast is unchecked: pass only an inductor or a capacitor, not a ground, wire or group.
  double Value(TComponentBase* c) { return static_cast<TPassiveComponent*>(c)->current().val; }
  int Nodes() { return design.nodes->GetMaxNode(); }
};

constexpr int L = CT_INDUCTOR, C = CT_CAPACITOR, G = CT_GND, W = CT_WIRE;

TEST_F(passive_ladder_plan, LowPassSecondOrder) {
  const auto made = Insert({8, 500, 5000, 0, 2, false});
  // The inductor's second lead runs 13 from its origin (57 + 13 = 70), so the capacitor's top pin
  // at x = 64 lies on that lead and joins it without a wire.
  Expect(made, {{L, {57, 40}, 0, {50, 40}, {70, 40}},
                {C, {64, 48}, 1, {64, 40}, {64, 54}},
                {G, {64, 58}, 1, {64, 54}, {}}});
  EXPECT_EQ(Nodes(), 2);
  EXPECT_EQ(made[1]->nodeOfPin[1], made[0]->nodeOfPin[2]);
  EXPECT_NEAR(Value(made[0]), 3.600721e-4, 1e-10);
  EXPECT_NEAR(Value(made[1]), 2.813064e-6, 1e-12);
  // The tolerance is relative and tight enough to hold the rounded coefficient: an exact square
  // root of two in place of 1.414 would be off by about 1.5e-4.
  EXPECT_NEAR(Value(made[0]), 1.414 * 8 / (kTwoPiRounded * 5000), 1e-12 * Value(made[0]));
  EXPECT_NEAR(Value(made[1]), 0.707 / (kTwoPiRounded * 5000 * 8), 1e-12 * Value(made[1]));
  EXPECT_EQ(made[0]->gname, "L1");
  // The digit in the name is the part's stage in the ladder, not a count of its type, so the first
  // capacitor is already C2.
  EXPECT_EQ(made[1]->gname, "C2");
  for (TComponentBase* c : made) EXPECT_TRUE(c->selected[0]);
  EXPECT_EQ(controller.selection.size(), 3u);
  EXPECT_TRUE(design.modified);
  EXPECT_TRUE(controller.pendingRedraw);
}

TEST_F(passive_ladder_plan, HighPassThirdOrder) {
  const auto made = Insert({8, 500, 5000, 3, 0, false});
  Expect(made, {{C, {57, 40}, 0, {50, 40}, {70, 40}},
                {L, {64, 48}, 1, {64, 40}, {64, 54}},
                {G, {64, 58}, 1, {64, 54}, {}},
                {C, {71, 40}, 0, {64, 40}, {84, 40}}});
  EXPECT_EQ(Nodes(), 3);
  const double w = kTwoPiRounded * 500;
  // The high-pass works from the lower frequency, 500, and divides by its coefficients where the
  // low-pass multiplies: 1 / (w * 1.5 * 8) gives about 26.5 uF.
  const double want[] = {1 / (w * 1.5 * 8), 8 / (w * 1.333), 1 / (w * 0.5 * 8)};
  // made[2] is the ground, which has no value to compare.
  const TComponentBase* parts[] = {made[0], made[1], made[3]};
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(Value(const_cast<TComponentBase*>(parts[k])), want[k], 1e-12 * want[k]);
  EXPECT_NEAR(Value(made[0]), 2.652582e-5, 1e-11);
  EXPECT_NEAR(Value(made[1]), 1.910337e-3, 1e-9);
  EXPECT_NEAR(Value(made[3]), 7.957747e-5, 1e-11);
  EXPECT_EQ(made[3]->gname, "C3");
}

TEST_F(passive_ladder_plan, LowPassFourthOrder) {
  // Each further stage sits 14 to the right: the inductors at 57 and 71, the shunt branches at 64
  // and 78.
  const auto made = Insert({8, 500, 5000, 0, 4, false});
  Expect(made, {{L, {57, 40}, 0, {50, 40}, {64, 40}},
                {C, {64, 48}, 1, {64, 40}, {64, 54}},
                {G, {64, 58}, 1, {64, 54}, {}},
                {L, {71, 40}, 0, {64, 40}, {84, 40}},
                {C, {78, 48}, 1, {78, 40}, {78, 54}},
                {G, {78, 58}, 1, {78, 54}, {}}});
  EXPECT_EQ(Nodes(), 3);
}

TEST_F(passive_ladder_plan, NumbersContinueAfterTheDesigns) {
  for (int k = 0; k < 3; ++k) Add(L, 10 + 10 * k, 100);
  Add(C, 60, 100);
  const auto made = Insert({8, 500, 5000, 0, 2, false});
  EXPECT_EQ(made[0]->gname, "L1");
  // num counts on from the three inductors already in the design, while the name above still
  // starts at the ladder's first stage.
  EXPECT_EQ(made[0]->num, 4);
  EXPECT_EQ(made[1]->gname, "C2");
  EXPECT_EQ(made[1]->num, 2);
}

TEST_F(passive_ladder_plan, BandPass) {
  const auto made = Insert({8, 500, 5000, 2, 2, false});
  // Both shunt parts hang from the lead of the series capacitor, which runs on to x = 84. Their
  // lower pins, at 76 and 80, are joined by the wire, and the ground meets it midway at 78.
  Expect(made, {{L, {57, 40}, 0, {50, 40}, {64, 40}},
                {C, {71, 40}, 0, {64, 40}, {84, 40}},
                {C, {76, 48}, 1, {76, 40}, {76, 54}},
                {L, {80, 48}, 1, {80, 40}, {80, 54}},
                {G, {78, 58}, 1, {78, 54}, {}},
                {W, {78, 54}, 0, {76, 54}, {80, 54}}});
  EXPECT_EQ(Nodes(), 3);
  EXPECT_EQ(made[2]->gname, "C2");
  EXPECT_EQ(made[3]->gname, "L2");
  const int nums[] = {1, 1, 2, 2};  // each type numbers on
  for (int i = 0; i < 4; ++i) EXPECT_EQ(made[i]->num, nums[i]) << i;
  EXPECT_EQ(made[2]->nodeOfPin[1], made[1]->nodeOfPin[2]);
  EXPECT_EQ(made[3]->nodeOfPin[1], made[1]->nodeOfPin[2]);
}

TEST_F(passive_ladder_plan, GroupedBandPass) {
  const auto made = Insert({8, 500, 5000, 2, 2, true});
  ASSERT_EQ(made.size(), 1u);
  auto* group = dynamic_cast<TComponentGroup*>(made[0]);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->wizardType, 13);
  ASSERT_EQ(group->ListCount(), 1);
  EXPECT_EQ(group->List(0).nickName, "Passive bandpass filter");
  std::vector<int> types;
  for (TComponentBase* m = group->List(0).first; m; m = m->next) {
    types.push_back(m->typeId);
    EXPECT_TRUE(m->inGroup);
    // The group is selected in place of its members, unlike the parts of an ungrouped ladder.
    EXPECT_FALSE(m->selected[0]);
  }
  EXPECT_EQ(types, (std::vector<int>{L, C, C, L, G, W}));
  std::vector<int> nums;
  for (TComponentBase* m = group->List(0).first; m; m = m->next) nums.push_back(m->num);
  EXPECT_EQ(nums[0], 1);  // L1
  EXPECT_EQ(nums[1], 1);  // C1
  EXPECT_EQ(nums[2], 2);  // C2
  EXPECT_EQ(nums[3], 2);  // L2
  ASSERT_EQ(controller.selection.size(), 1u);
  EXPECT_EQ(controller.selection[0], group);
  ASSERT_NE(group->FindPart("C2"), nullptr);
  EXPECT_EQ(group->FindPart("C2")->gname, "C2");
  // The same count as for the ungrouped band-pass: grouping must not change the circuit.
  EXPECT_EQ(Nodes(), 3);

  // The band-pass group stays in the design, but Insert returns only what follows it, so lp[0] is
  // the new group.
  const auto lp = Insert({8, 500, 5000, 0, 2, true});
  EXPECT_EQ(dynamic_cast<TComponentGroup&>(*lp[0]).List(0).nickName, "Passive lowpass filter");
  EXPECT_NEAR(dynamic_cast<TComponentGroup&>(*lp[0]).GetPartValue("L1"), 3.600721e-4, 1e-10);
  const auto hp = Insert({8, 500, 5000, 1, 0, true});
  EXPECT_EQ(dynamic_cast<TComponentGroup&>(*hp[0]).List(0).nickName, "Passive highpass filter");
}

TEST_F(passive_ladder_plan, NothingWhenTheDesignIsFull) {
  while (design.components.liveCount < TComponentArray::kCapacity - 3) Add(CT_GND, 10, 10, 9);
  // At most three places are free here and a fourth-order low-pass needs six parts. The refusal
  // must come with one message and leave no part of the ladder behind.
  const int before = ChainLength();
  controller.insertPos = {50, 40};
  EXPECT_FALSE(InsertLadder(controller, {8, 500, 5000, 0, 4, false}));
  EXPECT_EQ(ChainLength(), before);
  EXPECT_EQ(prompter().shown.size(), 1u);
}

}  // namespace

namespace {

// Create rebuilds the circuit once, and once more after grouping (each
// rebuild updates the modified label once).
TEST_F(passive_ladder_plan, CreateRebuildsTheCircuitOnceOrTwiceWhenGrouping) {
  auto rebuilds = [this] { return std::count(host.calls.begin(), host.calls.end(), "modifiedLabel"); };
  host.calls.clear();
  Insert({8, 500, 5000, 0, 2, false});
  EXPECT_EQ(rebuilds(), 1);
  host.calls.clear();
  // Calls InsertLadder directly because Insert would put the position back to {50, 40}, on top of
  // the first ladder.
  controller.insertPos = {50, 80};
  EXPECT_TRUE(InsertLadder(controller, {8, 500, 5000, 2, 2, true}));
  EXPECT_EQ(rebuilds(), 2);
}

}  // namespace
