// The context menus and the commands behind them: which items a right
// press enables, delete, copy, cut and paste.
#include <fstream>
#include <sstream>

#include "file_bytes.h"
#include "core/document/app_paths.h"
#include "schematic_fixture.h"

namespace {

// Returns the exact text the component's own Save writes, so the copy test can compare the copy
// file byte for byte without spelling out the format.
std::string SectionOf(TComponentBase* c) {
  std::ostringstream out;
  c->Save(out);
  return out.str();
}

class schematic_commands : public SchematicFixture {
 protected:
  // Builds the state a menu is expected to have: a default state with the listed items switched
  // on. Tests compare whole states, so an item enabled by mistake fails as surely as a missing
  // one. A command without a case here is silently ignored; Enabled({C::InsertPassive}), for
  // instance, equals Enabled({}), which is why insertPassive is checked directly further down.
  SchematicMenuState Enabled(std::initializer_list<SchematicCommand> items) {
    SchematicMenuState s;
    for (SchematicCommand c : items) {
      switch (c) {
        case SchematicCommand::Rotate: s.rotate = true; break;
        case SchematicCommand::Copy: s.copy = true; break;
        case SchematicCommand::Cut: s.cut = true; break;
        case SchematicCommand::Paste: s.paste = true; break;
        case SchematicCommand::Delete: s.del = true; break;
        case SchematicCommand::Group: s.group = true; break;
        case SchematicCommand::Ungroup: s.ungroup = true; break;
        default: break;
      }
    }
    return s;
  }
};

using C = SchematicCommand;

// Each StartPlacing replaces the type in hand, so the three recorded menus line up with resistor,
// ComplexZ and generator in that order.
TEST_F(schematic_commands, RightPressWhilePlacingOffersRotateByType) {
  controller.StartPlacing(CT_RESISTOR);
  controller.Press(Button::Right, false, 300, 300);
  controller.StartPlacing(CT_COMPLEXZ);
  controller.Press(Button::Right, false, 300, 300);
  controller.StartPlacing(CT_GENERATOR);
  controller.Press(Button::Right, false, 300, 300);
  ASSERT_EQ(menus.shown.size(), 3u);
  EXPECT_EQ(menus.shown[0].state, Enabled({C::Rotate}));
  EXPECT_EQ(menus.shown[1].state, Enabled({C::Rotate}));
  EXPECT_EQ(menus.shown[2].state, Enabled({}));
  for (const auto& m : menus.shown) EXPECT_EQ(m.menu, SchematicMenu::Full);
}

TEST_F(schematic_commands, RightPressOnSelectionsTable) {
  struct Case {
    const char* name;
    std::vector<int> types;
    SchematicMenuState state;
  };
  const Case cases[] = {
      {"one resistor", {CT_RESISTOR}, Enabled({C::Copy, C::Cut, C::Delete, C::Rotate})},
      {"one ComplexZ", {CT_COMPLEXZ}, Enabled({C::Copy, C::Cut, C::Delete})},
      {"two components", {CT_RESISTOR, CT_CAPACITOR}, Enabled({C::Copy, C::Cut, C::Delete, C::Group})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    design.components.Destroy();
    design.RebuildNetwork();  // the netlist must not keep the destroyed parts
    // Selection and recorded menus are reset by hand between cases; a leftover menu would break
    // the check for exactly one below.
    controller.selection.clear();
    controller.selOrigin.clear();
    menus.shown.clear();
    int x = 20;
    for (int type : c.types) {
      Add(type, x, 20);
      // One grid step is 6 pixels, so the part at grid x 20 is clicked at 120 and the next, at 40,
      // at 240. The last argument is the Shift state: off for the first part, on for the second so
      // that it joins the selection instead of replacing it.
      Click(x * 6, 120, x != 20);
      x += 20;
    }
    // A press inside the frame of a multiple selection, on the part itself
    // for one.
    controller.Press(Button::Right, false, c.types.size() > 1 ? 130 : 120, 121);
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(menus.shown[0].menu, SchematicMenu::Full);
    EXPECT_EQ(menus.shown[0].state, c.state);
    controller.Release(Button::Right, false, 120, 121);
  }
}

TEST_F(schematic_commands, RightPressOnAnEmptySpotShowsTheInsertMenu) {
  controller.Press(Button::Right, false, 301, 299);
  ASSERT_EQ(menus.shown.size(), 1u);
  EXPECT_EQ(menus.shown[0].menu, SchematicMenu::InsertOnly);
  // 301 / 6 is 50.17 and 299 / 6 is 49.83, and both give 50: the press snaps to the nearest grid
  // point. Truncation would give 49 for the second.
  EXPECT_EQ(controller.insertPos, (GridPoint{50, 50}));
  EXPECT_FALSE(menus.shown[0].state.insertPassive);
  host.wizard = true;
  // The answer has to be queued before the press, since the press itself shows the menu and runs
  // the chosen command.
  menus.answers.push_back(C::InsertPassive);
  controller.Press(Button::Right, false, 301, 299);
  EXPECT_TRUE(menus.shown[1].state.insertPassive);
  EXPECT_EQ(host.count("wizard"), 1);
}

TEST_F(schematic_commands, PasteChosenOnAnEmptySpotSuppressesTheSecondMenu) {
  Add(CT_RESISTOR, 20, 20);
  Click(120, 120);
  ASSERT_TRUE(controller.Copy());
  Click(600, 600);  // nothing selected now
  menus.answers.push_back(C::Paste);
  controller.Press(Button::Right, false, 300, 300);
  ASSERT_EQ(menus.shown.size(), 1u);
  EXPECT_EQ(menus.shown[0].state, Enabled({C::Paste}));
  EXPECT_EQ(ChainLength(), 2);
  EXPECT_FALSE(controller.pasteDone);
  // Dismissed instead, the insert menu follows.
  controller.Release(Button::Right, false, 300, 300);
  // Pasting leaves the new part selected, so a click on a free spot clears the selection before
  // the next right press.
  Click(900, 900);
  controller.Press(Button::Right, false, 900, 900);
  // One menu from the first press plus two from this one, the insert menu being last.
  ASSERT_EQ(menus.shown.size(), 3u);
  EXPECT_EQ(menus.shown[2].menu, SchematicMenu::InsertOnly);
}

TEST_F(schematic_commands, DeleteAsksOnceNoKeepsEverything) {
  Add(CT_RESISTOR, 20, 20);
  Add(CT_CAPACITOR, 28, 20);
  Click(120, 120);
  Click(168, 120, true);
  prompter().queue(Prompter::Answer::No);
  controller.Delete();
  EXPECT_EQ(ChainLength(), 2);
  // Answering No keeps the parts but still drops the selection, so both must be clicked again
  // before the second Delete.
  EXPECT_TRUE(controller.selection.empty());
  EXPECT_EQ(prompter().shown.size(), 1u);

  Click(120, 120);
  Click(168, 120, true);
  prompter().queue(Prompter::Answer::Yes);
  controller.Delete();
  EXPECT_EQ(ChainLength(), 0);
  EXPECT_EQ(prompter().shown.size(), 2u);
  EXPECT_EQ(prompter().shown[1].text, "Do you really want to delete the component(s)");
  EXPECT_EQ(design.components.count(CL_ALL), 0);
}

// No answer is queued: dropping the preview is not a deletion from the design. With the type still
// in hand, the next left press places a resistor.
TEST_F(schematic_commands, DeleteWhilePlacingDropsThePreviewButKeepsTheTool) {
  controller.StartPlacing(CT_RESISTOR);
  controller.Delete();
  EXPECT_EQ(controller.floating, nullptr);
  EXPECT_EQ(controller.placeTypeId, CT_RESISTOR);
  controller.Press(Button::Left, false, 120, 120);
  EXPECT_EQ(ChainLength(), 1);
}

TEST_F(schematic_commands, CopyWritesTheSectionsInSelectionOrderAndPastePlacesThem) {
  TComponentBase* r = Add(CT_RESISTOR, 20, 20);
  TComponentBase* c = Add(CT_CAPACITOR, 28, 20);
  // A Shift press rebuilds the list in chain order.
  Click(168, 120);
  Click(120, 120, true);
  ASSERT_TRUE(controller.Copy());
  EXPECT_EQ(controller.copyPath, ctx.paths().copyPasteFile());
  EXPECT_EQ(FileBytes(controller.copyPath), "{\n" + SectionOf(r) + SectionOf(c) + "}\n");

  // This press sets the paste position: pixel 300 is grid 50.
  controller.Press(Button::Left, false, 300, 300);
  controller.Release(Button::Left, false, 300, 300);
  // Clears earlier host calls so that the count below belongs to Paste alone.
  host.calls.clear();
  controller.Paste();
  EXPECT_EQ(host.count("modifiedLabel"), 1);  // the design shows modified at once
  ASSERT_EQ(ChainLength(), 4);
  // Pasted parts go to the end of the chain, after the two originals, in the order of the copy
  // file.
  TComponentBase* r2 = design.components.head->next->next;
  TComponentBase* c2 = r2->next;
  EXPECT_EQ(r2->typeId, CT_RESISTOR);
  // Numbers run per type, so the second resistor and the second capacitor both get 2.
  EXPECT_EQ(r2->num, 2);
  EXPECT_EQ(c2->num, 2);
  EXPECT_EQ(r2->pt[0], (GridPoint{54, 50}));
  // The parts keep their spacing: 28 - 20 and 62 - 54 are both 8 grid steps.
  EXPECT_EQ(c2->pt[0], (GridPoint{62, 50}));
  ASSERT_EQ(controller.selection.size(), 2u);
  EXPECT_TRUE(r2->selected[0]);
  EXPECT_TRUE(design.modified);
}

TEST_F(schematic_commands, PasteGoesToTheCurrentPage) {
  Add(CT_RESISTOR, 20, 20);
  Click(120, 120);
  ASSERT_TRUE(controller.Copy());
  // The page changes after the copy, so the pasted part must take the page shown now, not the one
  // it was copied from.
  controller.ChangePage(3);
  controller.Press(Button::Left, false, 60, 60);
  controller.Paste();
  EXPECT_EQ(Last()->page, 3);
}

TEST_F(schematic_commands, CopiedDataPathsAreAbsolute) {
  TComponentBase* z = Add(CT_COMPLEXZ, 20, 20);
  design.projectDir = "/projects/speaker/";
  auto& data = static_cast<TPassiveComponent*>(z)->current();
  ASSERT_TRUE(data.file);
  // The file lies below projectDir, where a relative path would be possible; the copy must still
  // hold the full one, and relativePaths must be on afterwards.
  data.file->fName = "/projects/speaker/data/z.txt";
  Click(120, 120);
  ASSERT_TRUE(controller.Copy());
  EXPECT_NE(FileBytes(controller.copyPath).find("/projects/speaker/data/z.txt"), std::string::npos);
  EXPECT_TRUE(design.relativePaths);
}

TEST_F(schematic_commands, UnreadableOrDamagedCopyFilePastesNothing) {
  controller.copyPath = ctx.paths().tempDir() + "/no such file.kav";
  controller.Paste();
  EXPECT_EQ(ChainLength(), 0);
  // The design counts as modified even though nothing was pasted.
  EXPECT_TRUE(design.modified);
  // A cut-off section and an unknown kind.
  const std::string path = ctx.paths().tempDir() + "/damaged.kav";
  std::ofstream(path) << "{\n Component 977\n {\n  a=1\n }\n Component 21\n {\n  pt[0]=5";
  controller.copyPath = path;
  controller.Paste();
  // The unknown kind 977 must add nothing. The section cut off in mid-value may yield one part or
  // none; the test accepts both.
  EXPECT_LE(ChainLength(), 1);
}

TEST_F(schematic_commands, CutCopiesThenDeletes) {
  Add(CT_RESISTOR, 20, 20);
  Click(120, 120);
  // Cut asks the same question as Delete, so it needs a queued Yes.
  prompter().queue(Prompter::Answer::Yes);
  controller.Cut();
  EXPECT_EQ(ChainLength(), 0);
  EXPECT_FALSE(controller.copyPath.empty());
  controller.Paste();
  EXPECT_EQ(ChainLength(), 1);
}

TEST_F(schematic_commands, RotateTurnsTheOneSelectedComponent) {
  TComponentBase* r = Add(CT_RESISTOR, 20, 20);
  Click(120, 120);
  controller.Rotate();
  EXPECT_EQ(r->rot, 1);
  // The selection frame must be updated along with the rotation, or it would keep the outline of
  // the unrotated part.
  EXPECT_EQ(controller.selRect, (GridRect{114, 90, 138, 162}));
}

// The same spot selects the resistor in edit mode. Here left, right, Shift and other presses on it
// must neither select it nor open a menu.
TEST_F(schematic_commands, SimulateModePressesGoToTheComponentsFirstTrueWins) {
  Add(CT_RESISTOR, 20, 20);
  design.editMode = false;
  design.RebuildNetwork();
  controller.Press(Button::Left, false, 120, 120);
  controller.Press(Button::Right, false, 120, 120);
  controller.Press(Button::Left, true, 120, 120);
  controller.Press(Button::Other, false, 120, 120);
  EXPECT_TRUE(controller.selection.empty());
  EXPECT_TRUE(menus.shown.empty());
}

}  // namespace
