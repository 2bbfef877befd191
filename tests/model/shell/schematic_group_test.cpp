// Group and Ungroup from the schematic's menu.
#include <sstream>

#include "core/components/component_group.h"
#include "schematic_fixture.h"

namespace {

std::string DesignText(TGenFilter& d) {
  std::ostringstream out;
  d.Save(out);
  return out.str();
}

class schematic_group : public SchematicFixture {
 protected:
  void SelectRAndC() {
    Click(120, 120);
    Click(168, 120, true);
    ASSERT_EQ(controller.selection.size(), 2u);
  }
};

TEST_F(schematic_group, ConnectorsAndDriversAreRefused) {
  Add(CT_CONNECTOR, 10, 20);
  Add(CT_RESISTOR, 20, 20);
  Add(CT_RESISTOR, 28, 20);
  controller.Press(Button::Left, false, 6, 6);
  controller.Move(true, 400, 400);
  controller.Release(Button::Left, false, 400, 400);
  ASSERT_EQ(controller.selection.size(), 3u);
  const std::string before = DesignText(design);
  controller.Group();
  EXPECT_EQ(prompter().countCaption("Group error"), 1);
  EXPECT_EQ(prompter().shown.back().text,
            "Driver units, loudspeaker units, connectors or baffles cannot be included in a component group");
  EXPECT_EQ(DesignText(design), before);
}

TEST_F(schematic_group, GroupingTakesTheSelectionIntoTheFirstList) {
  TComponentBase* r = Add(CT_RESISTOR, 20, 20);
  TComponentBase* c = Add(CT_CAPACITOR, 28, 20);
  SelectRAndC();
  controller.Group();
  ASSERT_EQ(ChainLength(), 1);
  auto* group = dynamic_cast<TComponentGroup*>(design.components.head);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->pt[0], (GridPoint{25, 21}));
  ASSERT_NE(group->CurrentList(), nullptr);
  EXPECT_EQ(group->CurrentList()->Members(), (std::vector<TComponentBase*>{r, c}));
  EXPECT_TRUE(r->inGroup);
  EXPECT_TRUE(controller.selection.empty());
  EXPECT_EQ(design.components.count(CL_ALL), 3);
}

TEST_F(schematic_group, UngroupMessagesAndQuestions) {
  controller.Ungroup();
  EXPECT_EQ(prompter().shown.back().text, "You must select a group to ungroup");
  Add(CT_RESISTOR, 20, 20);
  Add(CT_CAPACITOR, 28, 20);
  Click(120, 120);
  controller.Ungroup();
  EXPECT_EQ(prompter().shown.back().text, "You must select a group to ungroup");
  Click(168, 120, true);
  controller.Ungroup();
  EXPECT_EQ(prompter().shown.back().text, "Select only one group to ungroup");

  controller.Group();
  auto* group = dynamic_cast<TComponentGroup*>(design.components.head);
  ASSERT_NE(group, nullptr);
  Click(group->pt[0].x * 6, group->pt[0].y * 6);
  ASSERT_EQ(controller.selection.size(), 1u);
  controller.Ungroup();  // answered No
  EXPECT_EQ(prompter().shown.back().text,
            "Only the current component set is preserved if you ungroup.\nDo you wish to proceed");
  EXPECT_EQ(prompter().shown.back().caption, "Ungroup");
  group->wizardType = 7;
  controller.Ungroup();
  EXPECT_EQ(prompter().shown.back().text.rfind("Wizard functionality is lost if you ungroup,", 0), 0u);
  EXPECT_EQ(ChainLength(), 1);
}

TEST_F(schematic_group, UngroupPutsTheMembersInTheGroupsPlace) {
  TComponentBase* first = Add(CT_INDUCTOR, 60, 60);
  TComponentBase* r = Add(CT_RESISTOR, 20, 20);
  TComponentBase* c = Add(CT_CAPACITOR, 28, 20);
  TComponentBase* last = Add(CT_INDUCTOR, 80, 80);
  SelectRAndC();
  controller.Group();
  // The group went to the end; move it between the inductors to check the
  // members take exactly its place.
  TComponentBase* group = Last();
  ASSERT_EQ(group->typeId, CT_GROUP);
  design.components.Unlink(group);
  design.components.Unlink(last);
  design.components.Append(group);
  design.components.Append(last);
  design.components.Rebuild();
  Click(group->pt[0].x * 6, group->pt[0].y * 6);
  ASSERT_EQ(controller.selection.size(), 1u);
  prompter().queue(Prompter::Answer::Yes);
  controller.Ungroup();
  std::vector<TComponentBase*> chain;
  for (TComponentBase* x = design.components.head; x; x = x->next) chain.push_back(x);
  EXPECT_EQ(chain, (std::vector<TComponentBase*>{first, r, c, last}));
  EXPECT_FALSE(r->inGroup);
  EXPECT_EQ(r->pt[0], (GridPoint{20, 20}));
  EXPECT_EQ(c->pt[0], (GridPoint{28, 20}));
  Click(168, 120);
  ASSERT_EQ(controller.selection.size(), 1u);
  EXPECT_EQ(controller.selection[0], c);
  // The array still appends at its end.
  TComponentBase* more = Add(CT_RESISTOR, 100, 100);
  EXPECT_EQ(Last(), more);
}

}  // namespace

namespace {

// In simulate mode a press goes to the part under the mouse, also when that
// part lies inside a group's frame without belonging to the group (a driver
// on the group's output pin); the group takes only presses on no part.
TEST_F(schematic_group, APartInsideTheFrameTakesItsOwnPresses) {
  Add(CT_RESISTOR, 20, 20);
  Add(CT_CAPACITOR, 28, 20);
  SelectRAndC();
  controller.Group();
  auto* group = dynamic_cast<TComponentGroup*>(design.components.head);
  ASSERT_NE(group, nullptr);
  // After the group in the chain, inside its frame, beside its members.
  TComponentBase* inside = Add(CT_RESISTOR, 24, 24);
  controller.ChangeMode(false);
  const GridRect frame = group->ClickRect();
  const int x = inside->pt[0].x * 6, y = inside->pt[0].y * 6;
  ASSERT_TRUE(x > frame.left && x < frame.right && y > frame.top && y < frame.bottom);

  for (Button button : {Button::Left, Button::Right}) {
    ctx.editorRequests.clear();
    ctx.groupDialogRequests.clear();
    controller.Press(button, false, x, y);
    ASSERT_EQ(ctx.editorRequests.size(), 1u);
    EXPECT_EQ(ctx.editorRequests[0].component, inside);
    EXPECT_TRUE(ctx.groupDialogRequests.empty());
  }
  // A member takes its own press; the frame away from every part is the
  // group's: the value sets on the left, the properties on the right.
  ctx.editorRequests.clear();
  controller.Press(Button::Left, false, 120, 120);
  ASSERT_EQ(ctx.editorRequests.size(), 1u);
  EXPECT_EQ(ctx.editorRequests[0].component, group->CurrentList()->first);
  ctx.editorRequests.clear();
  controller.Press(Button::Left, false, frame.left + 2, frame.bottom - 2);
  controller.Press(Button::Right, false, frame.left + 2, frame.bottom - 2);
  EXPECT_TRUE(ctx.editorRequests.empty());
  ASSERT_EQ(ctx.groupDialogRequests.size(), 2u);
  EXPECT_EQ(ctx.groupDialogRequests[0].which, AppContext::GroupDialog::ValueSets);
  EXPECT_EQ(ctx.groupDialogRequests[1].which, AppContext::GroupDialog::Properties);
  EXPECT_EQ(ctx.groupDialogRequests[1].group, group);
}

}  // namespace
