// Group editing: value-set switching, the parts grid and the information box.
#include <gtest/gtest.h>

#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "recording_context.h"
#include "shell/group_editing.h"

namespace {

// Stands in for the program's refreshes: the overrides append a short word to `calls` in the order
// they run, and fillSettings adds its flags, so fillSettings(4) is kept as "fill4". A test can
// then compare the whole sequence at once.
class RecordingHooks : public GroupEditHooks {
 public:
  void refreshGraphs() override { calls.push_back("graphs"); }
  void redrawSchematic() override { calls.push_back("schematic"); }
  void updateInfo() override { calls.push_back("info"); }
  void fillSettings(int flags) override { calls.push_back("fill" + std::to_string(flags)); }
  std::vector<std::string> calls;
};

class groupedit : public testing::Test {
 protected:
  // Puts a new part into `list`, or straight into the design when `list` is null. The cast to
  // TPassiveComponent is reached just for a value above 0, so kinds without such a value (wire,
  // port) must be made with the default 0.
  TComponentBase* Make(int type, TComponentLList* list, const char* name = nullptr, double value = 0) {
    TComponentBase* c = CreateComponent(type, &design);
    if (name) c->SetGName(name);
    if (value > 0) static_cast<TPassiveComponent*>(c)->current().val = value;
    list ? list->Append(c) : design.components.Append(c);
    design.components.Rebuild();
    return c;
  }
  // The group gets its first value set before anything else, because the tests hand
  // g->CurrentList() to Make straight away. With `into` given, the group is nested in that list
  // instead of the design's own.
  TComponentGroup* NewGroup(TComponentLList* into = nullptr) {
    TComponentGroup* g = TComponentGroup::Create(&design);
    g->AddList();
    into ? into->Append(g) : design.components.Append(g);
    design.components.Rebuild();
    return g;
  }
  RecordingContext ctx;
  // Declared after ctx, which it is built on, so it is also destroyed before it.
  TGenFilter design{ctx, false};
};

}  // namespace

TEST_F(groupedit, SwitchingRunsTheStepsAndTheCurrentSetOnlyMarksModified) {
  TComponentGroup* g = NewGroup();
  Make(CT_RESISTOR, g->CurrentList(), "R1", 8);
  g->CloneCurrentList();  // the clone is current (index 1)
  g->index = 1;
  RecordingHooks hooks;
  design.modified = false;
  // Choosing the set that is already current returns false and runs no hook, yet still marks the
  // design modified.
  EXPECT_FALSE(SwitchValueSet(design, *g, 1, hooks));
  EXPECT_TRUE(design.modified);
  EXPECT_TRUE(hooks.calls.empty());
  // An index below 0 is refused.
  EXPECT_FALSE(SwitchValueSet(design, *g, -1, hooks));

  EXPECT_TRUE(SwitchValueSet(design, *g, 0, hooks));
  EXPECT_EQ(g->CurrentPosition(), 0);
  // The order is part of the check: information box, graphs, schematic, then the settings.
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"info", "graphs", "schematic", "fill4"}));
  EXPECT_TRUE(ctx.posted.empty());
}

TEST_F(groupedit, PartsAreCollectedWithNestedGroupsAtTheirPlace) {
  TComponentGroup* g = NewGroup();
  TComponentLList* list = g->CurrentList();
  TComponentBase* r = Make(CT_RESISTOR, list, "R1", 10);
  Make(CT_WIRE, list);
  TComponentGroup* inner = NewGroup(list);
  TComponentBase* l = Make(CT_INDUCTOR, inner->CurrentList(), "L1", 1e-3);
  TComponentBase* c = Make(CT_CAPACITOR, list, "C1", 1e-6);
  // The wire is left out, and the inner group gives its member rather than itself: L1 stands
  // between R1 and C1, where the group was appended.
  EXPECT_EQ(CollectParts(*g), (std::vector<TComponentBase*>{r, l, c}));

  const std::vector<ParamRow> rows = FillGroupGrid(CollectParts(*g));
  // Three parts and a heading row: row 0 has no name, R1 is row 1, L1 row 2 and C1 row 3.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, "");
  EXPECT_EQ(rows[1].value, "10.000");
  EXPECT_EQ(rows[1].unit, "Ohm");
  EXPECT_EQ(static_cast<TPassiveComponent*>(c)->gridRow, 3);
}

TEST_F(groupedit, ArrowKeysStepOnlyThePartOnTheRow) {
  TComponentGroup* g = NewGroup();
  auto* r1 = static_cast<TPassiveComponent*>(Make(CT_RESISTOR, g->CurrentList(), "R1", 10));
  auto* r2 = static_cast<TPassiveComponent*>(Make(CT_RESISTOR, g->CurrentList(), "R2", 10));
  const auto parts = CollectParts(*g);
  FillGroupGrid(parts);
  const TComplex* s = design.Settings().s.data();
  // Row 2 is R2, as row 0 is the heading.
  EXPECT_TRUE(StepGroupGrid(parts, 2, kGridKeyRight, s));
  EXPECT_EQ(r1->current().val, 10);
  EXPECT_GT(r2->current().val, 10);
  EXPECT_FALSE(StepGroupGrid(parts, 0, kGridKeyRight, s));
  EXPECT_FALSE(StepGroupGrid(parts, 1, 40, s));  // down arrow: not a step
  EXPECT_EQ(r1->current().val, 10);
}

TEST_F(groupedit, InfoLinesOfTheRcWizardTypes) {
  TComponentGroup* g = NewGroup();
  for (const char* name : {"R1", "R2"}) Make(CT_RESISTOR, g->CurrentList(), name, 10000);
  for (const char* name : {"C1", "C2"}) Make(CT_CAPACITOR, g->CurrentList(), name, 10e-9);
  g->wizardType = 1;
  // fo = 1 / (2 pi * 10000 * 10e-9) = 1591.55 Hz.
  EXPECT_EQ(InfoLines(*g), (std::vector<std::string>{"fo = 1591.55Hz", "Q = 0.500"}));
  g->wizardType = 0;
  EXPECT_TRUE(InfoLines(*g).empty());

  // A missing member is reported and counts as 1.
  TComponentGroup* h = NewGroup();
  Make(CT_RESISTOR, h->CurrentList(), "R1", 1);
  h->wizardType = 3;
  const auto lines = InfoLines(*h);
  ASSERT_EQ(lines.size(), 4u);
  // With R1 = 1 and the missing members counted as 1, fo = 1 / (2 pi) = 0.159, shown as 0.16.
  EXPECT_EQ(lines[0], "fo = 0.16Hz");
  EXPECT_EQ(lines[1], "Qo = 0.333");
  EXPECT_FALSE(ctx.script().shown.empty());
}

TEST_F(groupedit, PortsShowFbOnlyWithTheirBox) {
  TComponentGroup* g = NewGroup();
  Make(CT_PORT, g->CurrentList(), "Port");
  g->wizardType = TComponentGroup::WT_BASS_REFLEX;
  // The group has a port but no box to tune it with, so there is no line.
  EXPECT_TRUE(InfoLines(*g).empty());

  TComponentGroup* b = NewGroup();
  b->wizardType = TComponentGroup::WT_BANDPASS_3;
  Make(CT_PORT, b->CurrentList(), "Rear port");
  Make(CT_PORT, b->CurrentList(), "Front port");
  EXPECT_TRUE(InfoLines(*b).empty());
}

// Enclosure members that are missing give no line and no message: the box
// is refreshed after every change (the wizard names them when it is used).
TEST_F(groupedit, MissingEnclosureMembersAreNotAskedAbout) {
  // `type` is an int so that a failure prints it as a number; an unsigned char would be printed as
  // a character.
  for (int type : {TComponentGroup::WT_BASS_REFLEX, TComponentGroup::WT_PASSIVE_RADIATOR,
                   TComponentGroup::WT_BANDPASS_1, TComponentGroup::WT_BANDPASS_3}) {
    TComponentGroup* g = NewGroup();
    g->wizardType = static_cast<unsigned char>(type);
    EXPECT_TRUE(InfoLines(*g).empty()) << type;
  }
  EXPECT_TRUE(ctx.script().shown.empty());
}

TEST_F(groupedit, PartRuleOfAPassiveRadiatorFollowsTheEditedRow) {
  auto* abr = static_cast<TABRComponent*>(Make(CT_ABR, nullptr));
  // One row is there beforehand, as the heading, so the part's own rows begin at 1.
  std::vector<ParamRow> rows(1);
  abr->FillGrid(rows, true);
  ASSERT_EQ(abr->firstRow, 1);
  const double before = abr->current().fp.val;
  abr->current().Mmp.val *= 4;
  ApplyPartRule(*abr, abr->firstRow + 2, design.Settings().s.data());  // the Mmp row
  // The test itself changed just Mmp, so a different fp can come from nothing but the rule run for
  // that row.
  EXPECT_NE(abr->current().fp.val, before);
}
