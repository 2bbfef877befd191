// Value sets of a group: finders, clone, delete and activate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "../circuit/circuit_fixture.h"
#include "core/components/component_group.h"
#include "enclosure_stand_ins.h"
#include "core/support/angles.h"

namespace {

class GroupSets : public testing::Test, public Circuit {
 protected:
  explicit GroupSets(bool realKinds = false) {
    if (!realKinds) standIns.emplace();
  }
  // A component made by the factory and filed at once, so the next one is
  // numbered after it.
  TComponentBase* Make(int type, TComponentLList* list = nullptr, const char* name = nullptr) {
    // The component goes either into the given list or into the design's own chain, never both,
    // and the rebuild follows at once because the next number depends on what is already filed.
    TComponentBase* c = CreateComponent(type, &design);
    if (name) c->SetGName(name);
    if (list) {
      list->Append(c);
    } else {
      design.components.Append(c);
    }
    design.components.Rebuild();
    return c;
  }
  TComponentGroup* NewGroup() {
    TComponentGroup* g = TComponentGroup::Create(&design);
    g->AddList();
    design.components.Append(g);
    design.components.Rebuild();
    return g;
  }
  const std::vector<ScriptedPrompter::Shown>& Shown() { return ctx.script().shown; }

  void CloneTable();

  std::optional<EnclosureStandIns> standIns;
};

// The clone table again on the enclosure kinds themselves.
class GroupSetsRealKinds : public GroupSets {
 protected:
  GroupSetsRealKinds() : GroupSets(true) {}
};

// Duplicate names are deliberate, since the finders treat them differently: FindPart returns the
// first match and FindBoxQuiet the last, while SetPartValue writes to every match.
TEST_F(GroupSets, groups_FindersMatchExactNamesAndReportMisses) {
  TComponentBase* driver = Make(CT_TSDRIVER);
  TComponentGroup* g = NewGroup();
  TComponentLList* list = g->CurrentList();
  auto* r1 = static_cast<TPassiveComponent*>(Make(CT_RESISTOR, list, "Rser"));
  auto* r2 = static_cast<TPassiveComponent*>(Make(CT_RESISTOR, list, "Rser"));
  Make(CT_CAPACITOR, list, "Cx");
  Make(CT_BOX, list, "Box");
  TComponentBase* lastBox = Make(CT_BOX, list, "Box");
  TComponentBase* port = Make(CT_PORT, list, "Port");
  TComponentBase* abr = Make(CT_ABR, list, "ABR");
  TComponentBase* load = Make(CT_BOXLOAD, list, "Box load");
  Make(CT_BOXLOAD, list, "Loose load");
  // The load is tied to the driver by number only, and the rebuild comes before the lookup. "Loose
  // load" gets no such number, so its driver lookup yields null.
  load->refNum = driver->num;
  design.components.Rebuild();
  r1->current().val = 8;

  EXPECT_EQ(g->FindPart("Rser"), r1);
  EXPECT_EQ(g->FindPart("rser"), nullptr);
  EXPECT_EQ(g->FindPart("Box"), nullptr);  // only resistors, inductors and capacitors
  EXPECT_EQ(g->GetPartValue("Rser"), 8);
  EXPECT_EQ(g->FindBoxQuiet("Box"), lastBox);
  EXPECT_EQ(g->FindPortQuiet("Port"), port);
  EXPECT_EQ(g->FindABRQuiet("ABR"), abr);
  EXPECT_EQ(g->FindBoxLoadDriverQuiet("Box load"), driver);
  EXPECT_TRUE(Shown().empty());

  // The finders never speak.
  EXPECT_EQ(g->FindBoxQuiet("box"), nullptr);
  // A member named "Box" exists, but it is no port; the finder needs both the kind and the name to
  // match.
  EXPECT_EQ(g->FindPortQuiet("Box"), nullptr);
  EXPECT_EQ(g->FindABRQuiet("Port"), nullptr);
  EXPECT_EQ(g->FindBoxLoadDriverQuiet("Loose load"), nullptr);
  EXPECT_TRUE(Shown().empty());

  struct Miss {
    std::function<void()> call;
    std::string text;
  };
  // Reading a missing part reports it and returns 1.0; setting a missing part reports it and
  // changes nothing.
  const std::vector<Miss> misses = {
      {[&] { EXPECT_EQ(g->GetPartValue("rser"), 1.0); }, "Cannot find component rser"},
      {[&] { g->SetPartValue("Lx", 3); }, "Cannot find component Lx"},
  };
  for (const Miss& m : misses) {
    // Cleared for each miss, so the count below belongs to this one call.
    ctx.script().shown.clear();
    m.call();
    ASSERT_EQ(Shown().size(), 1u) << m.text;
    EXPECT_EQ(Shown()[0].text, m.text);
    EXPECT_EQ(Shown()[0].caption, "Error");
    EXPECT_FALSE(Shown()[0].isQuestion);
  }

  ctx.script().shown.clear();
  g->SetPartValue("Rser", 16);
  EXPECT_EQ(r1->current().val, 16);
  EXPECT_EQ(r2->current().val, 16);
  EXPECT_TRUE(Shown().empty());
}

// The port refers to the box inside the list and the load to the driver outside it. After cloning,
// 2, 3 and 4 become 5, 6 and 7: the port's copy must follow to 5, while the load's copy keeps
// pointing at driver 1.
void GroupSets::CloneTable() {
  TComponentBase* driver = Make(CT_TSDRIVER);
  TComponentGroup* g = NewGroup();
  TComponentLList* list = g->CurrentList();
  TComponentBase* box = Make(CT_BOX, list);
  TComponentBase* port = Make(CT_PORT, list);
  TComponentBase* load = Make(CT_BOXLOAD, list);
  // The literal numbers further down rest on these four, so the test stops here if the numbering
  // differs.
  ASSERT_EQ(driver->num, 1);
  ASSERT_EQ(box->num, 2);
  ASSERT_EQ(port->num, 3);
  ASSERT_EQ(load->num, 4);
  port->refNum = 2;
  load->refNum = 1;
  design.components.head->ResolveReferences(true);
  const std::string name45(45, 'n');
  list->nickName = name45;

  g->CloneCurrentList();
  ASSERT_EQ(g->ListCount(), 2);
  EXPECT_EQ(g->index, 1);
  TComponentLList* clone = g->CurrentList();
  ASSERT_EQ(clone, &g->List(1));
  // The prefix has 8 characters and the name 45, 53 together; the cut at 49 leaves 41 of the n's.
  EXPECT_EQ(clone->nickName, ("Clone - " + name45).substr(0, 49));
  EXPECT_EQ(clone->nickName.size(), 49u);
  const auto copies = clone->Members();
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(copies[0]->num, 5);
  EXPECT_EQ(copies[1]->num, 6);
  EXPECT_EQ(copies[1]->refNum, 5);
  if (standIns) {
    EXPECT_EQ(static_cast<EnclosureStandIn*>(copies[1])->ref, copies[0]);
  }
  EXPECT_EQ(copies[2]->num, 7);
  EXPECT_EQ(copies[2]->refNum, 1);
  if (standIns) {
    EXPECT_EQ(static_cast<EnclosureStandIn*>(copies[2])->ref, driver);
  }
  for (TComponentBase* c : copies) EXPECT_TRUE(c->inGroup);
  // The originals are untouched and numbers are unique across the lists.
  EXPECT_EQ(port->refNum, 2);
  // Insertion fails on a number already present, so a clash between the two lists, or with the
  // driver, shows up at the member that repeats it.
  std::set<int> numbers{driver->num};
  for (int i = 0; i < g->ListCount(); ++i)
    for (TComponentBase* m : g->List(i).Members()) EXPECT_TRUE(numbers.insert(m->num).second) << m->num;
  // Only the current list is filed.
  const auto& all = design.components.list(CL_ALL);
  EXPECT_NE(std::find(all.begin(), all.end(), copies[0]), all.end());
  EXPECT_EQ(std::find(all.begin(), all.end(), box), all.end());

  // A component made later is numbered after every list, the stored one too.
  g->index = 0;
  // With the first list current again, the clone's 5 to 7 are no longer filed. Counting filed
  // components alone would give the new box 5, a number the stored clone already uses; 8 shows
  // that stored lists count.
  ASSERT_TRUE(g->ActivateCurrentList());
  EXPECT_EQ(Make(CT_BOX)->num, 8);
}

TEST_F(GroupSets, groups_CloneRenumbersAndMovesReferencesInsideTheList) { CloneTable(); }

TEST_F(GroupSetsRealKinds, groups_CloneRenumbersAndMovesReferencesInsideTheList) {
  CloneTable();
}

// Deleting at index 0 keeps the index and lets the following list move into it; deleting the last
// list steps the index back by one. A group's only list is not deleted.
TEST_F(GroupSets, groups_DeleteKeepsANeighbourCurrent) {
  TComponentGroup* g = NewGroup();
  g->DeleteCurrentList();  // the only list stays
  EXPECT_EQ(g->ListCount(), 1);

  for (int i = 1; i < 3; ++i) g->AddList().nickName = "L" + std::to_string(i);
  g->List(0).nickName = "L0";
  TComponentBase* doomed = Make(CT_RESISTOR, &g->List(0));
  g->index = 0;
  ASSERT_TRUE(g->ActivateCurrentList());
  // Earlier activations may have left entries, so both records are emptied to hold only what the
  // deletion reports.
  ctx.hooks.clear();
  ctx.destroyed.clear();
  g->DeleteCurrentList();
  // The member's windows are told it goes; the window that asked (the
  // group's) is not closed.
  EXPECT_EQ(ctx.destroyed, std::vector<TComponentBase*>{doomed});
  EXPECT_EQ(std::count(ctx.hooks.begin(), ctx.hooks.end(), "closeDialog"), 0);
  ASSERT_EQ(g->ListCount(), 2);
  EXPECT_EQ(g->index, 0);
  EXPECT_EQ(g->CurrentList()->nickName, "L1");
  EXPECT_EQ(design.components.count(CL_ALL), 1);  // the group alone

  g->AddList().nickName = "L3";
  // The lists are now L1, L2 and L3, so index 2 is the last and nothing follows to take its place.
  g->index = 2;
  ASSERT_TRUE(g->ActivateCurrentList());
  g->DeleteCurrentList();
  EXPECT_EQ(g->index, 1);
  EXPECT_EQ(g->CurrentList()->nickName, "L2");
  EXPECT_EQ(design.components.liveCount, 1);
}

TEST_F(GroupSets, groups_ASwitchPastTheCapacityIsRefused) {
  TComponentGroup* g = NewGroup();
  g->CurrentList()->Append(new TPassiveComponent(CT_RESISTOR, &design));
  TComponentLList& big = g->AddList();
  for (int i = 0; i < 5; ++i) big.Append(new TPassiveComponent(CT_RESISTOR, &design));
  // The 996 wires, the group and its one current resistor make 998. The five resistors of the
  // second list are stored and do not count until that list is activated.
  for (int i = 0; i < 996; ++i) design.components.Append(new TPassiveComponent(CT_WIRE, &design));
  design.components.Rebuild();
  ASSERT_EQ(design.components.count(CL_ALL), 998);

  g->index = 1;  // 998 - 1 + 5 = 1002
  EXPECT_FALSE(g->ActivateCurrentList());
  // A refused switch puts the index back to the list that is still filed; otherwise index and
  // circuit would disagree.
  EXPECT_EQ(g->index, 0);
  EXPECT_EQ(g->CurrentList(), &g->List(0));
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].text, "Max number of components reached");
  EXPECT_EQ(Shown()[0].caption, "Create component");

  // With three members the switch fits: 998 - 1 + 3 = 1000.
  TComponentBase* members = big.Release();
  TComponentBase* extra = members->next->next->next;
  members->next->next->next = nullptr;
  for (TComponentBase* m = members; m;) {
    // The successor is read before Append, which relinks the member into the list and may
    // overwrite next.
    TComponentBase* following = m->next;
    big.Append(m);
    m = following;
  }
  while (extra) {
    TComponentBase* following = extra->next;
    delete extra;
    extra = following;
  }
  g->index = 1;
  EXPECT_TRUE(g->ActivateCurrentList());
  EXPECT_EQ(design.components.count(CL_ALL), 1000);
}

TEST_F(GroupSets, groups_ValueSetsSwitchTheCircuit) {
  auto* gen = Gen({16, 20});
  auto* r = R({16, 20}, false, 8);
  auto* c = Part(CT_CAPACITOR, {24, 20}, false, 10e-6);
  Gnd({32, 20});
  r->SetGName("Rser");
  // Group R and C as the editor does.
  design.components.Unlink(r);
  design.components.Unlink(c);
  TComponentGroup* g = TComponentGroup::Create(&design);
  g->AddList().Append(r);
  g->CurrentList()->Append(c);
  design.components.Append(g);
  design.RebuildNetwork();
  design.editMode = false;

  // Compares the generator's impedance with R + 1/(jωC) at both ends of the sweep and two points
  // between. At 1000 Hz the 10 µF capacitor has about 15.9 ohms, so the magnitude is about 17.8
  // with 8 ohms and 22.6 with 16, far beyond the tolerance.
  auto check = [&](double ohm) {
    ASSERT_TRUE(design.Simulate().Solved());
    const auto& f = design.Settings().f;
    for (int i : {0, 123, 499, 999}) {
      const TComplex z = ohm + 1.0 / TComplex(0, 2 * kPiExact * f[i] * 10e-6);
      EXPECT_NEAR(gen->zMag[i] / std::abs(z), 1.0, 1e-9) << i;
    }
  };
  check(8);
  g->CloneCurrentList();
  // Cloning made the copy current, so only the copy's resistor changes. The last check finds 8
  // ohms again because the first list kept its own part.
  g->SetPartValue("Rser", 16);
  ASSERT_TRUE(g->ActivateCurrentList());
  check(16);
  g->index = 0;
  ASSERT_TRUE(g->ActivateCurrentList());
  check(8);
}

}  // namespace
