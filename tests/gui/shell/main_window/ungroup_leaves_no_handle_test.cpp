// Ungroup of a pasted wizard group, as the user does it: the "Closed box"
// group of the Templates copied with a rubber band and Ctrl+C, pasted with
// Ctrl+V into a new design, its label handle pressed, then Ungroup from the
// context menu. Nothing of the removed group stays drawn or hit-testable:
// its label handle's place shows the sheet, a press there selects nothing,
// and the picture is the one a fresh redraw of the page makes.
#include <QApplication>

#include "../schematic/schematic_mouse.h"
#include "group_designs.h"
#include "main_window_support.h"

namespace {

class UngroupLeavesNoHandle : public MainWindowTest, protected SchematicMouse {
 protected:
  void SetUp() override {
    Start(true);
    schema = ShowSchematic();
    ASSERT_NE(schema, nullptr);
  }
  TSchematic& mouseWindow() override { return *schema; }
  void EditTab() {
    ChooseMode(false);
    Deliver();
    ChooseMode(true);
    Deliver();
  }
  TSchematic* schema = nullptr;
};

TEST_F(UngroupLeavesNoHandle, PastedWizardGroupUngroupedOnTheSchematic) {
  auto templates = std::make_unique<TGenFilter>(window->context(), false);
  ASSERT_TRUE(ReadFixedDesign(*templates, ShippedTemplatesPath()));
  TGenFilter& source = session().AppendDesign(std::move(templates));
  session().SelectDesign(session().Count() - 1);
  Deliver();
  TComponentGroup* closedBox = nullptr;
  for (TComponentGroup* g : GroupsOf(source))
    if (g->CurrentList() && g->CurrentList()->nickName == "Closed box") closedBox = g;
  ASSERT_NE(closedBox, nullptr);
  ChoosePage(closedBox->page);
  EditTab();
  closedBox->UpdateExtent();
  const GridRect e = closedBox->extent;
  const int g = closedBox->gridScale;
  Drag({(e.left - 1) * g, (e.top - 1) * g}, {(e.right + 1) * g, (e.bottom + 1) * g});
  ASSERT_EQ(schema->controller().selection, std::vector<TComponentBase*>{closedBox});
  CtrlKey(Qt::Key_C);

  NewDesignSchematic();
  EditTab();
  TGenFilter& design = current();
  ASSERT_NE(&design, &source);
  MoveTo({300, 300});
  Press({300, 300});
  CtrlKey(Qt::Key_V);
  Deliver();
  const std::vector<TComponentGroup*> pasted = GroupsOf(design);
  ASSERT_EQ(pasted.size(), 1u);
  TComponentGroup& group = *pasted[0];
  ASSERT_GE(group.labelCount, 1);
  const QPoint marker = PixelOf(group.pt[0], group.gridScale);
  const QPoint label = PixelOf(group.GetLabelPos(0), group.gridScale);
  // A point of the handle's ring, in the handle's own colour.
  const QRgb handle = Pixel(label.x() + 4, label.y());
  ASSERT_LT(qGreen(handle), qRed(handle)) << "the group's label handle is drawn";

  Press(marker);
  Press(label);  // the label handle, as a user picks the group up
  prompter.boxes.queue(Prompter::Answer::Yes);
  ASSERT_TRUE(ChooseFromMenu(marker, {"Ungroup"}));
  Deliver();
  ASSERT_TRUE(GroupsOf(design).empty());

  const QImage after = schema->image().copy();
  EXPECT_NE(after.pixel(label.x() + 4, label.y()), handle);
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    EXPECT_FALSE(c->IsSelected()) << c->typeId;
    EXPECT_LT(c->HitTest(label.x(), label.y()), 9) << c->typeId << " has a label handle there";
  }
  Press(label);
  EXPECT_TRUE(schema->controller().selection.empty());
  for (TComponentBase* c : design.components.list(CL_ALL)) EXPECT_FALSE(c->IsSelected()) << c->typeId;
  ChoosePage(design.page);  // a fresh redraw of the page
  EXPECT_TRUE(after == schema->image());
}

}  // namespace
