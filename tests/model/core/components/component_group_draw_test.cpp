// How groups are drawn and how they answer clicks in simulate mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/components/component_group.h"
#include "core/components/label_draw.h"
#include "core/components/passive_component.h"
#include "enclosure_stand_ins.h"
#include "recording_canvas.h"
#include "recording_context.h"

namespace {

// Records the editor and group-window hooks with their points.
class ClickContext : public RecordingContext {
 public:
  // Records the kind and the click point, as in "editor 21 x y" for a resistor, and reports
  // success without opening anything.
  bool openComponentEditor(TComponentBase& c, EditAction, int x, int y) override {
    hooks.push_back("editor " + std::to_string(c.typeId) + " " + std::to_string(x) + " " +
                    std::to_string(y));
    return true;
  }
  void openGroupDialog(TComponentGroup&, GroupDialog which, int x, int y) override {
    // Indexed by the value of GroupDialog, so the names must stay in the order of its enumerators.
    const char* names[] = {"valueSets", "properties", "enclosure"};
    hooks.push_back(std::string(names[static_cast<int>(which)]) + " " + std::to_string(x) + " " +
                    std::to_string(y));
  }
  // Recorded in the same list as the dialogs, which lets a test check that the frame comes before
  // the window.
  void showGroupFocusFrame(int l, int t, int r, int b) override {
    hooks.push_back("frame " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) +
                    " " + std::to_string(b));
  }
};

// Fixture with two ready-made groups: GroupRC holds plain parts, ClosedBox is an enclosure card.
// Tests draw them on the canvas or click them, then read the recorded calls or the hooks in ctx.
class GroupDraw : public testing::Test {
 protected:
  // R1 at (20, 20) and C1 at (28, 20) grouped, the group at the centre of
  // their extent, (25, 21).
  TComponentGroup* GroupRC() {
    r = new TPassiveComponent(CT_RESISTOR, &design);
    c = new TPassiveComponent(CT_CAPACITOR, &design);
    r->pt[0] = {20, 20};
    c->pt[0] = {28, 20};
    TComponentGroup* g = TComponentGroup::Create(&design);
    g->AddList().Append(r);
    g->CurrentList()->Append(c);
    // The extent includes the group's own handle, so the handle is first put on a member; left
    // elsewhere it could stretch the extent and shift the centre.
    g->pt[0] = r->pt[0];
    g->UpdateExtent();
    // Whole-number division: the extent runs from 16 to 34 in x, which gives 25.
    g->pt[0] = {(g->extent.left + g->extent.right) / 2, (g->extent.top + g->extent.bottom) / 2};
    design.components.Append(g);
    design.components.Rebuild();
    for (TComponentBase* m : {static_cast<TComponentBase*>(r), static_cast<TComponentBase*>(c)})
      m->UpdateGeometry();
    return g;
  }
  // A closed-box card with a box of volume 2 l.
  TComponentGroup* ClosedBox(bool withBox) {
    TComponentGroup* g = TComponentGroup::Create(&design);
    g->wizardType = TComponentGroup::WT_CLOSED_BOX;
    g->pt[0] = {30, 30};
    TComponentLList& list = g->AddList();
    list.nickName = "My box";
    // The text holds two lines split by a carriage return and line feed; the card writes them as
    // separate texts.
    list.dText = "first\r\nsecond";
    // Without the box the card still has its kind and texts, which is the case of a missing
    // member.
    if (withBox) {
      auto* box = static_cast<EnclosureStandIn*>(CreateComponent(CT_BOX, &design));
      box->pt[0] = {30, 30};
      // Stored in cubic metres, shown in litres: 0.002 appears as 2.0000 l.
      box->volume.val = 0.002;
      list.Append(box);
    }
    design.components.Append(g);
    design.components.Rebuild();
    design.components.head->LinkMembers();
    return g;
  }
  // Flattens each plain text call to "text x y", in drawing order, so one comparison covers
  // wording, place and sequence. Text boxes are left out.
  std::vector<std::string> Texts(const RecordingCanvas& canvas) {
    std::vector<std::string> out;
    for (const auto& call : canvas.calls)
      if (call.op == "text")
        out.push_back(call.text + " " + std::to_string(call.args[0]) + " " + std::to_string(call.args[1]));
    return out;
  }

  // Must stand before design, which is constructed with it: members are built in the order they
  // are declared and destroyed in reverse.
  ClickContext ctx;
  TGenFilter design{ctx, false};
  // ClosedBox casts the part made for CT_BOX to EnclosureStandIn, so this has to exist before a
  // test builds a card.
  EnclosureStandIns standIns;
  TPassiveComponent* r = nullptr;
  TPassiveComponent* c = nullptr;
  RecordingCanvas canvas;
};

TEST_F(GroupDraw, groups_APlainGroupShowsItsValueSetTexts) {
  TComponentGroup* g = GroupRC();
  ASSERT_EQ(g->pt[0], (GridPoint{25, 21}));
  g->CurrentList()->dText = "Description\r\nmore";
  g->Draw(canvas, true);
  const auto desc = canvas.FindText("Description");
  ASSERT_EQ(desc.size(), 1u);
  // The handle is at (150, 126) on the canvas; the description starts 30 units above it.
  EXPECT_EQ(desc[0]->args, (std::vector<int>{150, 96}));
  EXPECT_EQ(desc[0]->h, Canvas::AlignLeft);
  EXPECT_EQ(desc[0]->v, Canvas::AlignTop);
  const auto more = canvas.FindText("more");
  ASSERT_EQ(more.size(), 1u);
  EXPECT_EQ(more[0]->args, (std::vector<int>{150, 110}));  // one 14-unit line lower
  const auto nick = canvas.FindText("Component group");
  ASSERT_EQ(nick.size(), 1u);
  // The name ends 24 units above the handle, as it is aligned by its bottom edge.
  EXPECT_EQ(nick[0]->args, (std::vector<int>{150, 102}));
  EXPECT_EQ(nick[0]->v, Canvas::AlignBottom);
  // The description's rectangle (7 units a character), grown to the name's point.
  EXPECT_EQ(g->labelRect, (GridRect{150, 96, 150 + 11 * 7, 124}));

  // Switched off, or on another page, nothing is written.
  canvas.Clear();
  g->showdList = false;
  g->showNickName = false;
  g->Draw(canvas, true);
  EXPECT_TRUE(canvas.FindText("Component group").empty());
  EXPECT_TRUE(canvas.FindText("Description").empty());
  // Both switches go back on, so that the empty canvas below can only be due to the page.
  g->showdList = g->showNickName = true;
  design.page = 1;
  canvas.Clear();
  g->Draw(canvas, true);
  EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(GroupDraw, groups_TheClosedBoxCard) {
  TComponentGroup* g = ClosedBox(true);
  design.editMode = true;
  g->DrawEnclosureCard(canvas, true);
  EXPECT_TRUE(canvas.calls.empty());  // no card in edit mode

  design.editMode = false;
  // This call goes through the design and finds the card itself, unlike the direct call above.
  DrawEnclosureCards(design, canvas);
  // The box spans (26..32, 30..32): the card starts at (26, 28) grid units.
  const auto rects = canvas.Find("roundRect");
  ASSERT_EQ(rects.size(), 2u);
  // The outer frame is 276 by 240; the second lies 2 units inside it, and the contents are placed
  // from that inner corner, (158, 170).
  EXPECT_EQ(rects[0]->args, (std::vector<int>{156, 168, 156 + 276, 168 + 240, 5, 5}));
  EXPECT_EQ(rects[1]->args, (std::vector<int>{158, 170, 430, 406, 5, 5}));
  EXPECT_EQ(rects[0]->pen.color, COLOR_BLACK);
  const auto pictures = canvas.Find("symbol");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]->text, "box_closed_s");
  EXPECT_EQ(pictures[0]->args, (std::vector<int>{158 + 5 + 16, 170 + 18 + 16}));

  const auto texts = Texts(canvas);
  // Lines are 14 apart. The description's two lines end at 387 + 14 = 401, which is 5 above 406.
  // In the column the value's right edge is 80 units from the name's start, and the unit follows 4
  // further on.
  const std::vector<std::string> expected = {
      "My box 163 173",                  // nickName at +5/+3
      "first 163 373", "second 163 387",  // dText ends 5 above the bottom
      "Box 198 185",                     // the column, 40 in and 15 down
      "V 198 199", "2.0000 278 199", "l 282 199"};
  EXPECT_EQ(texts, expected);
  const auto value = canvas.FindText("2.0000");
  EXPECT_EQ(value[0]->h, Canvas::AlignRight);
  EXPECT_FALSE(value[0]->font.bold);

  // The optimizer's target shows its optimised values bold.
  g->optM = true;
  // The group's own flag and the shown optimizer are both set before the value is expected in
  // bold.
  ctx.optimizerShown = true;
  canvas.Clear();
  g->DrawEnclosureCard(canvas, false);
  EXPECT_TRUE(canvas.FindText("2.0000")[0]->font.bold);
}

// A value too long for its place moves right of its name, never into it
// (the passive radiator's "Cmp2.005e-03").
TEST_F(GroupDraw, groups_ALongValueKeepsClearOfItsName) {
  TComponentGroup* g = ClosedBox(true);
  auto* box = static_cast<EnclosureStandIn*>(g->CurrentList()->Members().front());
  box->volume.name = "Cmp";
  // The format is printf style, and the scale of 1 shows the stored number unchanged, nine
  // characters long.
  box->volume.valueFormat = "%1.3e";
  box->volume.scale = 1;
  box->volume.val = 2.005e-3;
  box->volume.unit = "m/N";
  design.editMode = false;
  g->DrawEnclosureCard(canvas, false);
  const auto name = canvas.FindText("Cmp");
  const auto value = canvas.FindText("2.005e-03");
  const auto unit = canvas.FindText("m/N");
  ASSERT_EQ(name.size(), 1u);
  ASSERT_EQ(value.size(), 1u);
  ASSERT_EQ(unit.size(), 1u);
  // Text widths depend on the current font, so the label font is set before measuring.
  canvas.setFont(ComponentLabelFont());
  const int nameRight = name[0]->args[0] + canvas.textExtent("Cmp").x;
  // The name is anchored at its left edge and the value at its right, hence plus for one and minus
  // for the other. Kept at 278, the 63-unit value would start at 215, inside a name that ends at
  // 198 + 21 = 219.
  const int valueLeft = value[0]->args[0] - canvas.textExtent("2.005e-03").x;
  EXPECT_GT(valueLeft, nameRight);
  EXPECT_GT(unit[0]->args[0], value[0]->args[0]);
  // A short value stays where the column's values end.
  canvas.Clear();
  box->volume.val = 2.0;
  box->volume.valueFormat = "%1.4f";
  g->DrawEnclosureCard(canvas, false);
  // Six characters take 42 units and start at 236, clear of the name, so the value keeps its usual
  // place.
  EXPECT_EQ(canvas.FindText("2.0000")[0]->args, (std::vector<int>{278, 199}));
}

TEST_F(GroupDraw, groups_ACardWithoutItsBoxShowsTheGapSilently) {
  TComponentGroup* g = ClosedBox(false);
  design.editMode = false;
  g->DrawEnclosureCard(canvas, false);
  EXPECT_EQ(canvas.FindText("Box").size(), 1u);
  EXPECT_EQ(canvas.FindText("(missing)").size(), 1u);
  // The gap shows on the card only; drawing must not raise a message.
  EXPECT_TRUE(ctx.script().shown.empty());
}

TEST_F(GroupDraw, groups_ClicksGoToMembersFirstThenToTheGroupWindows) {
  TComponentGroup* g = GroupRC();
  design.editMode = false;
  // On the resistor: its own editor.
  EXPECT_TRUE(g->Click(120, 120));
  ASSERT_FALSE(ctx.hooks.empty());
  // Only the start is compared, so the test fixes the kind of part but not the point passed on.
  EXPECT_EQ(ctx.hooks.back().rfind("editor 21", 0), 0u) << ctx.hooks.back();

  // Elsewhere inside extent x 6 grown by 12; the extent holds the group's own
  // handle, (25..27, 21..23).
  EXPECT_EQ(g->ClickRect(), (GridRect{84, 108, 216, 150}));
  ctx.hooks.clear();
  // This point is past the extent's edge at 204 but within the grown margin, which counts as the
  // group.
  EXPECT_TRUE(g->Click(210, 140));
  // The open dialog is closed first, then the frame is shown, then the window opens at the
  // rectangle's centre, (150, 129), not at the click.
  EXPECT_EQ(ctx.hooks, (std::vector<std::string>{"closeDialog", "frame 84 108 216 150", "valueSets 150 129"}));
  ctx.hooks.clear();
  EXPECT_TRUE(g->Edit(86, 110));
  EXPECT_EQ(ctx.hooks, (std::vector<std::string>{"closeDialog", "frame 84 108 216 150", "properties 150 129"}));
  ctx.hooks.clear();
  // One unit beyond the right edge at 216 is a miss.
  EXPECT_FALSE(g->Click(217, 126));
  EXPECT_FALSE(g->ShiftEdit(150, 126));
  design.page = 2;
  EXPECT_FALSE(g->Click(150, 126));
  // None of the three refused calls may leave a hook behind, not even closeDialog.
  EXPECT_TRUE(ctx.hooks.empty());
}

TEST_F(GroupDraw, groups_ACardOpensTheEnclosureDialog) {
  TComponentGroup* g = ClosedBox(true);
  design.editMode = false;
  // The card shrunk by 2: (158, 170, 430, 406).
  EXPECT_EQ(g->ClickRect(), (GridRect{158, 170, 430, 406}));
  EXPECT_TRUE(g->Click(420, 400));
  // A plain click opens the enclosure window here instead of the value sets, again at the centre:
  // (158 + 430) / 2 = 294 and (170 + 406) / 2 = 288.
  EXPECT_EQ(ctx.hooks, (std::vector<std::string>{"closeDialog", "enclosure 294 288"}));
}

}  // namespace
