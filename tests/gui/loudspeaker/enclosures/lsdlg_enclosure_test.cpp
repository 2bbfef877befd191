// The dialogs of the box, port, passive radiator and box load: opening
// leaves the design as it was, and each edit runs the element's own rule for
// the row or control the user touched.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "../lsdlg_fixture.h"
#include "core/components/component_types.h"
#include "core/param_grid.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/box_family_config.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"

namespace {

// Fixture for the four element dialogs. Tests set up elements with Add and Refer, open a dialog,
// then play the user through signals, clicks and Send, and check the element, the dialog's texts
// and the codes in ctx.posted.
class lsdlg_enclosure : public LsDialogFixture {
 protected:
  // A right click on a grid row, as the user makes it.
  static void RightClick(ParamGrid* grid, int row) {
    // visualRect gives viewport coordinates, so the click must go to grid->viewport(); sent to the
    // grid itself it would be off by the headers and frame.
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
  }
  // Links two elements as a saved design does: refNum holds the target's num, -1 stands for no
  // target, and ResolveReferences then acts on that number. Changing refNum alone would leave the
  // old link in place.
  void Refer(TComponentBase* from, TComponentBase* to) {
    from->refNum = to ? to->num : -1;
    from->ResolveReferences(false);
  }
};

// The label of a dialog's unit count (the one text that starts with "#").
QString CountLabel(const QWidget& dialog) {
  for (const QLabel* l : dialog.findChildren<QLabel*>())
    if (l->text().startsWith('#')) return l->text();
  // With no such label the result is an empty string, so a caller's comparison fails instead of
  // crashing.
  return {};
}

TEST_F(lsdlg_enclosure, OpeningAndRefreshingChangeNothing) {
  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  auto* box = Add<TBoxComponent>(CT_BOX);
  auto* port = Add<TPortComponent>(CT_PORT);
  auto* abr = Add<TABRComponent>(CT_ABR);
  auto* load = Add<TBoxComponentBase>(CT_BOXLOAD);
  Refer(port, box);
  Refer(abr, box);
  Refer(load, driver);
  // Adding and linking are set-up, not dialog work. The flag is cleared and the snapshot taken
  // only after them, so a difference at the end can come only from the dialogs.
  design->modified = false;
  const std::string before = Saved();
  const std::pair<TComponentBase*, const char*> elements[] = {
      {box, "box"}, {port, "port"}, {abr, "radiator"}, {load, "boxload"}};
  for (auto [c, name] : elements) {
    ASSERT_TRUE(ComponentUi().open(*c, AppContext::EditAction::Click, 10, 10)) << name;
    QWidget* d = ComponentUi().active();
    ASSERT_NE(d, nullptr);
    d->show();
    Settle();
    // Asks the dialog to reload its values from the element. Writing the displayed, rounded texts
    // back during this refresh would show up in the comparison of the saved text.
    Send(d, UPD_DIALOG_VALUES);
    Grab(d, QString("lsdlg_") + name);
    d->close();
    Settle();
  }
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
}

// A port without a box has three rows. Fb depends on the box as well, so its row appears only once
// a box is chosen.
TEST_F(lsdlg_enclosure, PortRowsFollowItsBox) {
  auto* box = Add<TBoxComponent>(CT_BOX);
  box->current().V.val = 0.05;
  auto* port = Add<TPortComponent>(CT_PORT);
  auto* d = Open<TPortConfig>(*port);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Port configuration");
  EXPECT_EQ(CountLabel(*d), "# ports");
  EXPECT_EQ(d->grid->rowCount(), 3);
  // -1 means that no row has been touched yet.
  EXPECT_EQ(port->lastEdited, -1);
  // The list holds "N/A" first and then the one box, so index 1 below is the box.
  ASSERT_EQ(d->refNum->count(), 2);
  EXPECT_EQ(d->refNum->itemText(0), "N/A");
  Choose(d->refNum, 1);
  EXPECT_EQ(port->refNum, box->num);
  EXPECT_EQ(d->grid->rowCount(), 4);
  // The test never calls UpdateTuning here: choosing the box must itself compute Fb from V = 0.05
  // and the new port's default geometry.
  EXPECT_NEAR(port->current().Fb.val, 28.5734, 1e-4);
  EXPECT_EQ(d->grid->item(3, 0)->text().trimmed(), "Fb");
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_RESIMULATE_REDRAW});
  // Only the length row has an optimise box.
  EXPECT_TRUE(d->grid->item(0, d->grid->optColumn())->flags() & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(d->grid->item(1, d->grid->optColumn())->flags() & Qt::ItemIsUserCheckable);
}

// Each edit takes three steps: a click signal records the row in lastEdited, the test writes the
// value as the editor would, and code 2 tells the dialog that it changed. The dialog then picks
// the rule by lastEdited, so the click must come first.
TEST_F(lsdlg_enclosure, PortEditsRunTheRuleOfTheEditedRow) {
  auto* box = Add<TBoxComponent>(CT_BOX);
  box->current().V.val = 0.05;
  auto* port = Add<TPortComponent>(CT_PORT);
  Refer(port, box);
  port->UpdateTuning();
  auto* d = Open<TPortConfig>(*port);
  ASSERT_NE(d, nullptr);

  // Radius 20 mm typed into the value editor of row 1.
  emit d->grid->cellDoubleClicked(1, ParamGrid::kValueColumn);
  EXPECT_EQ(port->lastEdited, 1);
  port->current().radius.val = 0.02;
  Send(d, 2);
  // The area follows from the radius: pi * 0.02^2 = 0.0012566 m^2, or 12.57 cm^2 after the factor
  // 1e4.
  EXPECT_NEAR(port->current().area.val * 1e4, 12.57, 0.005);
  const double retuned = port->current().Fb.val;
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_REDRAW);

  // Fb typed: the length is solved for it.
  emit d->grid->cellDoubleClicked(3, ParamGrid::kValueColumn);
  port->current().Fb.val = 45;
  Send(d, 2);
  // UpdateTuning computes Fb from the geometry again. Had the length not been solved for 45, Fb
  // would fall back to the value of the old length here.
  port->UpdateTuning();
  EXPECT_NEAR(port->current().Fb.val, 45, 0.01);
  // Shows that the radius edit had not already given 45, so the length really had to change.
  EXPECT_NE(retuned, 45);

  // A right click on Fb edits the row clicked, not the row double-clicked last.
  emit d->grid->cellDoubleClicked(0, ParamGrid::kValueColumn);
  // Were row 0 still the edited one, the length would count as given and the 42 typed below would
  // be lost when Fb is recomputed.
  RightClick(d->grid, 3);
  EXPECT_EQ(port->lastEdited, 3);
  port->current().Fb.val = 42;
  Send(d, 2);
  port->UpdateTuning();
  EXPECT_NEAR(port->current().Fb.val, 42, 0.01);
  // One post for each of the three value changes; opening the dialog and selecting rows post
  // nothing.
  EXPECT_EQ(ctx.posted.size(), 3u);
  d->close();
  Settle();
  // Closing undoes what the dialog set on the port: no row is marked as edited, and notifyTarget
  // no longer points at a window that is gone.
  EXPECT_EQ(port->lastEdited, -1);
  EXPECT_EQ(port->notifyTarget, nullptr);
}

TEST_F(lsdlg_enclosure, NonlinearSwitchWarnsWhileTheSettingsAreOff) {
  auto* port = Add<TPortComponent>(CT_PORT);
  auto* d = Open<TPortConfig>(*port);
  ASSERT_NE(d, nullptr);
  d->enableNonLin->click();
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].caption, "Nonlinear modeling");
  // The message only warns; the switch takes effect all the same.
  EXPECT_TRUE(port->current().enableNonLin);
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_ALL});
  d->close();
  Settle();

  // With the nonlinear setting on, the radiator's switch must not warn. The list of shown messages
  // is never cleared, so its size stays at the one from the port.
  design->Settings().nonLinMod = 1;
  auto* abr = Add<TABRComponent>(CT_ABR);
  auto* a = Open<TAbrConfig>(*abr);
  ASSERT_NE(a, nullptr);
  a->enableNonLin->click();
  EXPECT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.posted.back(), UPD_ALL);
}

TEST_F(lsdlg_enclosure, RadiatorCountRederivesEverything) {
  auto* box = Add<TBoxComponent>(CT_BOX);
  auto* abr = Add<TABRComponent>(CT_ABR);
  Refer(abr, box);
  auto* d = Open<TAbrConfig>(*abr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Passive radiator");
  EXPECT_EQ(CountLabel(*d), "# units");
  EXPECT_EQ(d->grid->rowCount(), 8);
  const double fb = abr->current().fb.val;
  // The list starts at one unit, so index 1 means two.
  Choose(d->nUnits, 1);
  EXPECT_EQ(abr->current().nUnits, 2);
  EXPECT_NE(abr->current().fb.val, fb);
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_RESIMULATE_REDRAW});
  // Only the first three of the eight rows can be optimised; the others must not offer a check
  // box.
  for (int row = 0; row < 8; ++row) {
    const bool boxed = d->grid->item(row, d->grid->optColumn())->flags() & Qt::ItemIsUserCheckable;
    EXPECT_EQ(boxed, row < 3) << row;
  }
}

// A refused Xmax is named as typed ("0,05", not the "0.1" it shows as), and
// the note goes with the window.
TEST_F(lsdlg_enclosure, ARefusedXmaxIsNamedAsTypedAndGoesWithItsWindow) {
  auto* abr = Add<TABRComponent>(CT_ABR);
  auto* d = Open<TAbrConfig>(*abr);
  ASSERT_NE(d, nullptr);
  const double xmax = abr->current().xmax;
  Type(d->xmax, "0,05");
  Enter(d->xmax);
  EXPECT_EQ(abr->current().xmax, xmax);
  // A QPointer turns null when its label is deleted, so the last check can accept either a deleted
  // or a hidden note without touching freed memory.
  QPointer<QLabel> note = d->xmax->refusalNote();
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text(), "0,05 is out of range; allowed: 0.1 to 100");
  d->close();
  Settle();
  EXPECT_TRUE(note.isNull() || !note->isVisible());
}

TEST_F(lsdlg_enclosure, BoxVolumeRetunesItsPorts) {
  auto* box = Add<TBoxComponent>(CT_BOX);
  box->current().V.val = 0.05;
  auto* port = Add<TPortComponent>(CT_PORT);
  Refer(port, box);
  port->UpdateTuning();
  const double fb = port->current().Fb.val;
  auto* d = Open<TBoxConfig>(*box);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Box configuration");
  EXPECT_EQ(d->grid->rowCount(), 4);
  emit d->grid->cellDoubleClicked(0, ParamGrid::kValueColumn);
  box->current().V.val = 0.04;
  Send(d, 2);
  // Fb goes with 1/sqrt(V): from 0.05 to 0.04 it rises by sqrt(1.25), about 1.118. The port's own
  // dialog is not open, so the box edit alone must reach the ports that refer to it.
  EXPECT_NEAR(port->current().Fb.val, fb * std::sqrt(0.05 / 0.04), 1e-9);
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_RESIMULATE_REDRAW});
}

TEST_F(lsdlg_enclosure, BoxLoadBindsTheDriversAirLoad) {
  auto* load = Add<TBoxComponentBase>(CT_BOXLOAD);
  auto* empty = Open<TBoxLConfig>(*load);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->windowTitle(), "Box load config");
  EXPECT_EQ(empty->refNum->count(), 0);
  EXPECT_FALSE(empty->B->isEnabled());
  // Choosing nothing in an empty list must be harmless: index -1 may not be used to look up a
  // driver, and refNum stays -1.
  Choose(empty->refNum, -1);
  EXPECT_EQ(load->refNum, -1);
  empty->close();
  Settle();

  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  // The load's dialog is opened afresh after the driver is added. Unlike the port's list, this one
  // has no "N/A" entry, so index 0 is already the driver.
  auto* d = Open<TBoxLConfig>(*load);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->refNum->count(), 1);
  Choose(d->refNum, 0);
  EXPECT_EQ(load->refNum, driver->num);
  ASSERT_TRUE(d->B->isEnabled());
  Type(d->B, "0.5");
  Enter(d->B);
  // The value is stored in the driver, not in the load. 0.5 is exact in binary, so plain equality
  // is enough.
  EXPECT_EQ(driver->airLoadFactor, 0.5);
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_REDRAW);
}

TEST_F(lsdlg_enclosure, AKlippelElementConsumesItsClickAndOpensNothing) {
  TComponentBase* k = Add<TComponentBase>(CT_KLIPPEL);
  ASSERT_NE(k, nullptr);
  // The element needs a position and updated geometry before Inside can give a point that hits it.
  k->pt[0] = {20, 20};
  k->UpdateGeometry();
  // Click returns true although no window opens, so the caller treats the click as handled.
  EXPECT_TRUE(k->Click(Inside(*k).x(), Inside(*k).y()));
  EXPECT_EQ(ComponentUi().active(), nullptr);
  EXPECT_EQ(VisibleDialogs(), 0);
}

}  // namespace
