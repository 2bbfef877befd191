// A click goes to the part under the mouse, inside a group or not. For
// every group of the shipped Templates and both filters the passive HP/LP
// wizard builds with "Group items", in the running main window: each part
// on the group's page that has a dialog is clicked (left and right) in
// Simulate, once in the design holding the group and once in the same
// design after Ungroup, and the same dialog opens for the same part. A
// member hidden under its enclosure card opens the card instead.
#include <QApplication>
#include <map>
#include <set>

#include "../schematic/schematic_mouse.h"
#include "core/component_ui_registry.h"
#include "group_designs.h"
#include "main_window_support.h"

namespace {

std::string Key(const TComponentBase& c) {
  return c.typeId == CT_GROUP ? "group" : std::to_string(c.typeId) + "#" + std::to_string(c.num);
}

class GroupMemberClicks : public MainWindowTest,
                          public testing::WithParamInterface<GroupRecipe>,
                          protected SchematicMouse {
 protected:
  void SetUp() override {
    Start(true);
    schema = ShowSchematic();
    ASSERT_NE(schema, nullptr);
  }
  void TearDown() override { CloseOpened(); }
  TSchematic& mouseWindow() override { return *schema; }

  // The recipe's design made in the program's context, current and shown
  // in Simulate on the group's page.
  TGenFilter* Show(bool ungrouped) {
    GroupDesignMaker maker(window->context(), MakeTestDir("clicks"));
    std::unique_ptr<TGenFilter> made = maker.Make(GetParam());
    if (!made) return nullptr;
    TGenFilter& design = session().AppendDesign(std::move(made));
    session().SelectDesign(session().Count() - 1);
    Deliver();
    EXPECT_EQ(&current(), &design);
    const std::vector<TComponentGroup*> groups = GroupsOf(design);
    if (groups.size() != 1) return nullptr;
    ChoosePage(groups[0]->page);
    if (ungrouped) {
      ChooseMode(true);
      const QPoint marker = PixelOf(groups[0]->pt[0], groups[0]->gridScale);
      Press(marker);
      prompter.boxes.queue(Prompter::Answer::Yes);
      if (!ChooseFromMenu(marker, {"Ungroup"})) ADD_FAILURE() << "no Ungroup in the menu";
      Deliver();
      EXPECT_TRUE(GroupsOf(design).empty()) << "ungrouped";
    }
    ChooseMode(false);
    Deliver();
    return &design;
  }

  std::set<QWidget*> ShownWindows() {
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) shown.insert(w);
    return shown;
  }
  void CloseOpened() {
    window->context().closeActiveComponentDialog();
    for (QWidget* w : ShownWindows())
      if (!before_.count(w)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // What a press opens: each new window's class and the part it edits.
  std::string Opens(QPoint at, Qt::MouseButton button) {
    before_ = ShownWindows();
    Press(at, button);
    Deliver();
    std::set<std::string> opened;
    for (QWidget* w : ShownWindows()) {
      if (before_.count(w)) continue;
      const TComponentBase* bound = ComponentUi().boundComponent(w);
      opened.insert(std::string(w->metaObject()->className()) + "(" + (bound ? Key(*bound) : "-") + ")");
    }
    CloseOpened();
    std::string text;
    for (const std::string& s : opened) text += (text.empty() ? "" : " ") + s;
    return text.empty() ? "nothing" : text;
  }

  // Left and right clicks on the middle of every part with a dialog on the
  // shown page, by part.
  std::map<std::string, std::string> ClickEveryPart(TGenFilter& design, const GridRect* cardRect) {
    std::map<std::string, std::string> seen;
    design.components.Rebuild();
    std::vector<TComponentBase*> parts;
    for (TComponentBase* c : design.components.list(CL_ALL))
      if (c->typeId != CT_GROUP && c->typeId != CT_WIRE && c->typeId != CT_GND && c->page == design.page &&
          ComponentUi().contains(c->typeId))
        parts.push_back(c);
    for (TComponentBase* c : parts) {
      const QPoint at = Middle(*c);
      if (cardRect && c->inGroup && at.x() >= cardRect->left && at.x() <= cardRect->right &&
          at.y() >= cardRect->top && at.y() <= cardRect->bottom) {
        seen[Key(*c)] = "under the card";
        continue;
      }
      seen[Key(*c)] = "left: " + Opens(at, Qt::LeftButton) + "; right: " + Opens(at, Qt::RightButton);
    }
    return seen;
  }

  TSchematic* schema = nullptr;
  std::set<QWidget*> before_;
};

TEST_P(GroupMemberClicks, EachPartOpensItsOwnDialogGroupedOrNot) {
  TGenFilter* grouped = Show(false);
  ASSERT_NE(grouped, nullptr);
  TComponentGroup* group = GroupsOf(*grouped)[0];
  GridRect card{};
  const bool shownAsCard = group->ShownAsEnclosureCard();
  if (shownAsCard) card = group->ClickRect();
  const std::map<std::string, std::string> a = ClickEveryPart(*grouped, shownAsCard ? &card : nullptr);
  // The card, clicked where no member shows, opens the group's window.
  if (shownAsCard) {
    const std::string opens = Opens({card.right - 20, card.bottom - 8}, Qt::LeftButton);
    EXPECT_NE(opens.find("(group)"), std::string::npos) << opens;
  }

  TGenFilter* ungrouped = Show(true);
  ASSERT_NE(ungrouped, nullptr);
  std::map<std::string, std::string> b = ClickEveryPart(*ungrouped, nullptr);
  for (const auto& [part, opens] : a)
    if (opens == "under the card") b[part] = opens;
  EXPECT_EQ(a, b);
  // Every part clicked opened something of its own.
  for (const auto& [part, opens] : b) {
    if (opens == "under the card") continue;
    EXPECT_NE(opens.find("(" + part + ")"), std::string::npos) << part << ": " << opens;
  }
  for (const auto& shown : prompter.boxes.shown)
    EXPECT_TRUE(shown.isQuestion) << "no warning: " << shown.text;
}

INSTANTIATE_TEST_SUITE_P(AllGroups, GroupMemberClicks, testing::ValuesIn(AllGroupRecipes()),
                         [](const testing::TestParamInfo<GroupRecipe>& row) { return row.param.name; });

}  // namespace
