// The enclosure window of an enclosure card: its layout per kind, opening
// without side effects, edits that run the rule of the grid and row the
// user touched, the value sets and the windows it opens.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "../lsdlg_fixture.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/param_grid.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/adv_box.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/kav_wizard.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/radiation/rad_baffle_config.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "shell/group/group_windows.h"

namespace {

// Each test starts with a driver and a group on the design. The group is a bass reflex with one
// value set, "First", that has no members yet, so a test decides with Member() which parts exist
// and can leave one out. OpenCard() then opens the window on the group the way the program does,
// through ComponentUi().
class lsdlg_advbox : public LsDialogFixture {
 protected:
  void SetUp() override {
    LsDialogFixture::SetUp();
    // Registered anew for each test, because the callback captures this fixture. It counts its
    // calls in shown.
    RegisterGroupWindows(ComponentUi(), {[this] { ++shown; }, nullptr});
    driver = Add<TTSDriverComponent>(CT_TSDRIVER);
    group = TComponentGroup::Create(design.get());
    group->AddList();
    group->CurrentList()->nickName = "First";
    group->wizardType = TComponentGroup::WT_BASS_REFLEX;
    design->components.Append(group);
  }
  void TearDown() override {
    // The runner is set through a static call and may refer to locals of a test that has ended.
    TKavWizard::SetRunner(nullptr);
    LsDialogFixture::TearDown();
  }
  // Adds a component to the design and to the current value set under the given role, the name by
  // which the window looks for it. The cast is unchecked, so T has to be the class that
  // CreateComponent makes for this type.
  template <class T = TComponentBase>
  T* Member(int type, const char* role) {
    TComponentBase* c = CreateComponent(type, design.get());
    c->gname = role;
    group->CurrentList()->Append(c);
    design->components.Rebuild();
    return static_cast<T*>(c);
  }
  // A reference is set as the target's number and then resolved, so the target must already be
  // part of the design.
  static void Refer(TComponentBase* from, const TComponentBase* to) {
    from->refNum = to->num;
    from->ResolveReferences(false);
  }
  // The members of a bass-reflex box of 50 l with a port tuned to it.
  void BassReflex() {
    box = Member<TBoxComponent>(CT_BOX, "Box");
    // The volume is in cubic metres: 0.05 is 50 l.
    box->current().V.val = 0.05;
    port = Member<TPortComponent>(CT_PORT, "Port");
    Refer(port, box);
    // The tuning depends on the box volume, so it is computed only after the port refers to the
    // box.
    port->UpdateTuning();
    Refer(Member(CT_BOXLOAD, "Box load"), driver);
    Refer(Member(CT_RADIATION, "Driver radiation"), driver);
    Refer(Member(CT_RADIATION, "Port radiation"), port);
  }
  TAdvBox* OpenCard() {
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void. On
    // failure the result may be null, which the callers check.
    EXPECT_TRUE(ComponentUi().openGroup(*group, AppContext::GroupDialog::Enclosure, 10, 10));
    auto* d = qobject_cast<TAdvBox*>(ComponentUi().active());
    if (d) Settle();
    return d;
  }
  static void RightClick(ParamGrid* grid, int row) {
    // visualRect() is in viewport coordinates and the view takes its mouse events there, so the
    // click goes to the viewport. The window has to be shown first for the rows to be laid out.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
  }

  TTSDriverComponent* driver = nullptr;
  TComponentGroup* group = nullptr;
  TBoxComponent* box = nullptr;
  TPortComponent* port = nullptr;
  int shown = 0;
};

TEST_F(lsdlg_advbox, EachKindShowsItsGroupsAndButtons) {
  // Every role of every kind, so that no kind misses a member.
  for (const char* role : {"Box", "Front box", "Rear box"}) Member(CT_BOX, role);
  for (const char* role : {"Port", "Front port", "Rear port"}) Member(CT_PORT, role);
  Member(CT_ABR, "ABR");
  Refer(Member(CT_BOXLOAD, "Box load"), driver);
  // The expected layout of one kind. The first box is shown in all of them, so only its title
  // varies.
  struct Case {
    int kind;
    const char* caption;
    const char* box1;
    bool box2, port1, port2, abr;
    const char* port1Title;
    bool driverRad, portRad, rearRad, abrRad;
    const char* portRadText;
  };
  // The band-pass kinds 10 to 12 have no button for the driver's radiation. Kind 12 shows two
  // ports but only one radiation button, with the plain text, while kind 11 has a button for each
  // port.
  const Case cases[] = {
      {7, "Closed box", "Box", false, false, false, false, "Port", true, false, false, false, "Port radiation"},
      {8, "Bass reflex box", "Box", false, true, false, false, "Port", true, true, false, false, "Port radiation"},
      {9, "Passive radiator (ABR) box", "Box", false, false, false, true, "Port", true, false, false, true,
       "Port radiation"},
      {10, "Bandpassbox type I", "Front box", true, true, false, false, "Port", false, true, false, false,
       "Port radiation"},
      {11, "Bandpassbox type III", "Front box", true, true, true, false, "Front port", false, true, true, false,
       "Front port radiation"},
      {12, "Bandpassbox type II", "Front box", true, true, true, false, "Front port", false, true, false, false,
       "Port radiation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The same group changes its kind and is opened again, so each window has to set up its layout
    // from the group alone.
    group->wizardType = static_cast<unsigned char>(c.kind);
    TAdvBox* d = OpenCard();
    ASSERT_NE(d, nullptr);
    d->show();
    Settle();
    EXPECT_EQ(d->windowTitle(), c.caption);
    EXPECT_EQ(d->box1Group->title(), c.box1);
    EXPECT_TRUE(d->box1Group->isVisibleTo(d));
    EXPECT_EQ(d->box2Group->isVisibleTo(d), c.box2);
    EXPECT_EQ(d->port1Group->isVisibleTo(d), c.port1);
    EXPECT_EQ(d->port2Group->isVisibleTo(d), c.port2);
    EXPECT_EQ(d->abrGroup->isVisibleTo(d), c.abr);
    EXPECT_EQ(d->port1Group->title(), c.port1Title);
    // isHidden() looks at the button itself. isVisibleTo(d) would also be false for a shown button
    // on a tab page that is not current.
    EXPECT_EQ(!d->driverRadBtn->isHidden(), c.driverRad);
    EXPECT_EQ(!d->portRadBtn->isHidden(), c.portRad);
    EXPECT_EQ(!d->port2RadBtn->isHidden(), c.rearRad);
    EXPECT_EQ(!d->abrRadBtn->isHidden(), c.abrRad);
    EXPECT_EQ(d->portRadBtn->text(), c.portRadText);
    EXPECT_FALSE(d->port2_enableNonLin->isVisibleTo(d));
    EXPECT_FALSE(d->optList->isVisibleTo(d));
    if (c.kind == 11 || c.kind == 12) {
      // Rear box top left, rear port below it, front box and port beside.
      EXPECT_LT(d->box2Group->x(), d->box1Group->x());
      EXPECT_EQ(d->box2Group->y(), d->box1Group->y());
      EXPECT_GT(d->port2Group->y(), d->box2Group->y());
      EXPECT_EQ(d->port2Group->x(), d->box2Group->x());
      EXPECT_EQ(d->port1Group->x(), d->box1Group->x());
    }
    // Only the length of a port and the first three radiator rows have
    // optimise boxes.
    if (c.port1) {
      EXPECT_TRUE(d->port1_list->item(0, d->port1_list->optColumn())->flags() & Qt::ItemIsUserCheckable);
      EXPECT_FALSE(d->port1_list->item(1, d->port1_list->optColumn())->flags() & Qt::ItemIsUserCheckable);
      // A port that refers to a box has a fourth row, Fb, as the next test shows.
      EXPECT_EQ(d->port1_list->rowCount(), 3);  // no box referenced
    }
    if (c.abr) {
      EXPECT_EQ(d->abr1_list->rowCount(), 7);
      EXPECT_TRUE(d->abr1_list->item(2, d->abr1_list->optColumn())->flags() & Qt::ItemIsUserCheckable);
      EXPECT_FALSE(d->abr1_list->item(3, d->abr1_list->optColumn())->flags() & Qt::ItemIsUserCheckable);
    }
    EXPECT_EQ(d->box1_list->rowCount(), 4);
    Grab(d, QString("lsdlg_advbox_%1").arg(c.kind));
    d->close();
    Settle();
  }
  // With every role present, none of the six openings may report a missing member.
  EXPECT_TRUE(ctx.script().shown.empty());
}

TEST_F(lsdlg_advbox, OpeningAndRefreshingChangeNothing) {
  BassReflex();
  design->modified = false;
  const std::string before = Saved();
  TAdvBox* d = OpenCard();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->port1_list->rowCount(), 4);
  EXPECT_EQ(d->port1_list->item(3, 0)->text().trimmed(), "Fb");
  EXPECT_EQ(d->groupList->currentText(), "First");
  // Before any grid is touched the edit target is the box.
  EXPECT_EQ(d->editTarget(), EnclosureEditTarget::Box);
  Send(d, UPD_DIALOG_VALUES);
  Grab(d, "lsdlg_advbox");
  d->close();
  Settle();
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_TRUE(ctx.script().shown.empty());
}

TEST_F(lsdlg_advbox, AMissingMemberIsReportedOncePerLoad) {
  // This kind needs a radiator, and the test leaves it out of the set.
  group->wizardType = TComponentGroup::WT_PASSIVE_RADIATOR;
  Member(CT_BOX, "Box");
  Refer(Member(CT_BOXLOAD, "Box load"), driver);
  TAdvBox* d = OpenCard();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text, "Cannot find component ABR");
  // Three different update codes, each of which could make the window look for its members again;
  // the count at the end shows that none repeated the message.
  for (int code : {2, 16, static_cast<int>(UPD_DIALOG_VALUES)}) Send(d, code);
  // Without its component the radiator part is disabled and its grid is empty.
  EXPECT_FALSE(d->abr1_nUnits->isEnabled());
  EXPECT_EQ(d->abr1_list->rowCount(), 0);
  d->close();
  Settle();
  OpenCard();
  // The list of messages was not cleared, so the second window added none: the note that the
  // report was made must outlive the first window.
  EXPECT_EQ(ctx.script().shown.size(), 1u);
}

// A right click on the port's Fb edits Fb, also after a double click on the
// box grid: the length is solved for the typed value.
TEST_F(lsdlg_advbox, ARightClickEditsTheRowClicked) {
  BassReflex();
  TAdvBox* d = OpenCard();
  ASSERT_NE(d, nullptr);
  d->show();
  Settle();
  // Puts the target on the box first, so that the right click on the port has something to move.
  emit d->box1_list->cellDoubleClicked(0, ParamGrid::kValueColumn);
  EXPECT_EQ(d->editTarget(), EnclosureEditTarget::Box);
  EXPECT_EQ(box->notifyTarget, d);
  const double length = port->current().length.val;
  RightClick(d->port1_list, 3);
  EXPECT_EQ(d->editTarget(), EnclosureEditTarget::Port);
  EXPECT_EQ(port->lastEdited, 3);
  EXPECT_EQ(port->notifyTarget, d);
  // Stands in for typing into the value editor; code 2 then reports the edit to the window, which
  // works from lastEdited.
  port->current().Fb.val = 42;
  Send(d, 2);
  EXPECT_NE(port->current().length.val, length);
  // Computes Fb afresh from the new length. Without this the check would pass on the 42 written
  // above even if the length were wrong.
  port->UpdateTuning();
  EXPECT_NEAR(port->current().Fb.val, 42, 0.01);
  EXPECT_EQ(d->port1_list->item(3, 1)->text().trimmed(), "42.00");
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_RESIMULATE_REDRAW});
  EXPECT_TRUE(design->modified);

  // The box's volume: the port retunes to the new box.
  emit d->box1_list->cellDoubleClicked(0, ParamGrid::kValueColumn);
  // Half the volume raises the tuning by the square root of two: 42 becomes about 59, so a limit
  // of 55 leaves room for end effects yet fails if the port kept its tuning.
  box->current().V.val = 0.025;
  Send(d, 2);
  EXPECT_GT(port->current().Fb.val, 55);
  d->close();
  Settle();
  // Both parts were edited, and closing has to release both, or they would go on notifying a
  // closed window.
  EXPECT_EQ(port->notifyTarget, nullptr);
  EXPECT_EQ(box->notifyTarget, nullptr);
}

TEST_F(lsdlg_advbox, UnitCountsAndSwitchesFollowTheParts) {
  group->wizardType = TComponentGroup::WT_BANDPASS_2;
  Member(CT_BOX, "Front box");
  Member(CT_BOX, "Rear box");
  auto* front = Member<TPortComponent>(CT_PORT, "Front port");
  auto* rear = Member<TPortComponent>(CT_PORT, "Rear port");
  Refer(Member(CT_BOXLOAD, "Box load"), driver);
  TAdvBox* d = OpenCard();
  ASSERT_NE(d, nullptr);
  // The list starts at one unit, so index 1 means two.
  Choose(d->port1_nUnits, 1);
  EXPECT_EQ(front->current().nUnits, 2);
  // Comparing the whole list also shows that one choice posts one update, not several.
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_RESIMULATE_REDRAW});
  // Port 2 follows port 1's non-linear switch; the settings are off: a warning.
  design->Settings().nonLinMod = 0;
  // The switch of the second port is not shown in any kind, so this one has to set both ports.
  d->port1_enableNonLin->click();
  EXPECT_TRUE(front->current().enableNonLin);
  EXPECT_TRUE(rear->current().enableNonLin);
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].caption, "Nonlinear modeling");
  // Loss: typed and committed.
  Type(d->port1_loss, "2.5");
  Enter(d->port1_loss);
  EXPECT_DOUBLE_EQ(front->current().loss, 2.5);
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_REDRAW);
}

TEST_F(lsdlg_advbox, ValueSetsAreClonedSwitchedRenamedAndDeleted) {
  BassReflex();
  TAdvBox* d = OpenCard();
  ASSERT_NE(d, nullptr);
  d->show();
  Settle();
  d->cloneGroup->click();
  ASSERT_EQ(group->ListCount(), 2);
  EXPECT_EQ(d->groupList->count(), 2);
  EXPECT_EQ(d->groupList->currentIndex(), 1);
  EXPECT_EQ(d->groupList->currentText(), "Clone - First");
  // The members are looked up again after cloning, since the clone has components of its own.
  TBoxComponent* clonedBox = d->members().box1;
  ASSERT_NE(clonedBox, nullptr);
  EXPECT_NE(clonedBox, box);
  // If the grid kept the old block, edits made under the clone's name would change the first set.
  EXPECT_EQ(d->box1_list->block(), clonedBox);
  EXPECT_EQ(ctx.posted.back(), UPD_SCHEMATIC);

  // Rename: at most 49 bytes stored; the description 200 typed, 199 stored.
  Type(d->groupList->lineEdit(), QString(60, 'n'));
  EXPECT_EQ(group->CurrentList()->nickName, std::string(49, 'n'));
  d->dText->setFocus();
  // With all the text selected, the first key replaces the old description instead of adding to
  // it.
  d->dText->selectAll();
  // More keys than either limit, so both are met: the box stops first, and the set holds one
  // character fewer.
  QTest::keyClicks(d->dText, QString(250, 'd'));
  EXPECT_EQ(d->dText->toPlainText().size(), 200);
  EXPECT_EQ(group->CurrentList()->dText, std::string(199, 'd'));

  // Back to the first set: the grids show its members again.
  Choose(d->groupList, 0);
  EXPECT_EQ(group->CurrentPosition(), 0);
  EXPECT_EQ(d->members().box1, box);
  EXPECT_EQ(d->box1_list->block(), box);
  // The description belongs to the set: the text typed for the clone did not reach this one.
  EXPECT_EQ(d->dText->toPlainText(), "Description");
  EXPECT_GE(shown, 1);
  const std::size_t posts = ctx.posted.size();
  Choose(d->groupList, 0);  // the current set: nothing happens
  EXPECT_EQ(ctx.posted.size(), posts);

  // Delete the first: the clone stays and is shown, in the window that
  // stays open as the active component dialog.
  const QPointer<TAdvBox> kept = d;
  QTest::mouseClick(d->deleteGroup, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(kept.isNull());
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(ComponentUi().active(), d);
  ASSERT_EQ(group->ListCount(), 1);
  EXPECT_EQ(d->groupList->count(), 1);
  EXPECT_NE(d->members().box1, nullptr);
  EXPECT_EQ(d->box1_list->block(), d->members().box1);
  // Deleting a set asks for a new simulation, where cloning one only updated the schematic.
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_REDRAW);
  d->deleteGroup->click();  // the only set stays
  // A group keeps at least one set, so the second deletion has no effect.
  EXPECT_EQ(group->ListCount(), 1);
}

TEST_F(lsdlg_advbox, ItOpensTheWizardAndTheRadiationDialogs) {
  BassReflex();
  TKavWizard* wizard = nullptr;
  // open() returns at once, while exec() would hold the test until someone closed the wizard. The
  // pointer is kept to examine the wizard after the click.
  TKavWizard::SetRunner([&](TKavWizard& w) {
    wizard = &w;
    w.open();
  });
  TAdvBox* d = OpenCard();
  ASSERT_NE(d, nullptr);
  d->show();
  Settle();
  d->wizardBtn->click();
  ASSERT_NE(wizard, nullptr);
  EXPECT_TRUE(wizard->aList->isVisibleTo(wizard));
  wizard->close();

  // The radiation button is clicked with the second page current, as a user would find it.
  d->pages->setCurrentIndex(1);
  d->portRadBtn->click();
  Settle();
  TRadConfig* rad = nullptr;
  // The window does not hand out the dialog it opens, so it is searched for among the visible
  // top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* r = qobject_cast<TRadConfig*>(w); r && r->isVisible()) rad = r;
  ASSERT_NE(rad, nullptr);
  EXPECT_TRUE(rad->isModal());
  // The set has two radiation members; the button must open the port's and not the driver's.
  EXPECT_EQ(rad->element().gname, "Port radiation");
  EXPECT_EQ(ComponentUi().active(), d);  // the enclosure window stays the active one
  rad->close();
  Settle();
  EXPECT_TRUE(d->isVisible());
}

}  // namespace
