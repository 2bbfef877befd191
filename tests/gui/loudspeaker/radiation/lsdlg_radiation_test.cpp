// The radiation element's and the baffle's dialogs.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <iterator>
#include <sstream>

#include "../lsdlg_fixture.h"
#include "core/components/component_types.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/radiation/rad_baffle_config.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"

namespace {

// A field of a dialog holds its value to the reader's range: its limits are
// the description's, a typed number just outside either end is refused
// (the value stays), and each end is taken.
void ExpectTheReadersRange(TEditNum& field, const ValueDescription& description, const double& value) {
  // Value is a reference to the model's own number, so each check reads what the field has just
  // written or left alone.
  SCOPED_TRACE(description.key);
  EXPECT_EQ(field.field().minValue(), description.range.lo);
  EXPECT_EQ(field.field().maxValue(), description.range.hi);
  // Limits are in the stored unit, while the text is in the displayed one. A typed number is
  // therefore the limit times this scale.
  const double scale = field.field().scale();
  const auto type = [&field](double shown) {
    // 17 significant digits bring a double back exactly, so the limit itself isn't rounded to just
    // outside the range.
    field.setText(QString::number(shown, 'g', 17));
    QTest::keyClick(&field, Qt::Key_Return);
  };
  for (const double end : {description.range.lo, description.range.hi}) {
    // Read afresh for each end: in the second round the value is the lower limit, accepted at the
    // end of the first.
    const double before = value;
    const double shown = end * scale;
    // Steps outward by 1 % of the limit plus 1, so that a limit of 0 is passed as well. With a
    // scale of 1, a lower end of -45 gives -45 - 1.45 = -46.45, and an upper end of 100 gives 102.
    type(shown + (end == description.range.hi ? 1 : -1) * (std::fabs(shown) * 0.01 + 1));
    EXPECT_EQ(value, before) << "past " << end;
    type(shown);
    // Nearly equal is enough here, as scaling there and back can change the last bits. A refused
    // number must leave the value exactly as it was, hence the strict check above.
    EXPECT_DOUBLE_EQ(value, end);
  }
}

class lsdlg_radiation : public LsDialogFixture {
 protected:
  void TearDown() override {
    // The chooser is static, so one set by a test would otherwise still answer in the next.
    TRadConfig::SetFileChooser(nullptr);
    LsDialogFixture::TearDown();
  }
};

TEST_F(lsdlg_radiation, OpeningAndRefreshingChangeNothing) {
  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  driver->nUnits = 2;
  auto* rad = Add<TRadiationComponent>(CT_RADIATION);
  rad->refNum = driver->num;
  rad->ResolveReferences(false);
  auto* baffle = Add<TBaffleComponent>(CT_BAFFLE);
  design->modified = false;
  const std::string before = Saved();
  // Only the first entry spells out its pair type; that fixes the list's type, and the baffle's
  // pointer converts to the base class.
  for (auto [c, name] : {std::pair<TComponentBase*, const char*>{rad, "radiation"}, {baffle, "baffle"}}) {
    ASSERT_TRUE(ComponentUi().open(*c, AppContext::EditAction::Click, 10, 10)) << name;
    QWidget* d = ComponentUi().active();
    d->show();
    Settle();
    Send(d, UPD_DIALOG_VALUES);
    Grab(d, QString("lsdlg_") + name);
    d->close();
    Settle();
  }
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
}

TEST_F(lsdlg_radiation, UnitsFollowTheReference) {
  auto* rad = Add<TRadiationComponent>(CT_RADIATION);
  // Never used again: it is there so that the list of sources has something to leave out.
  auto* box = Add<TBoxComponent>(CT_BOX);
  (void)box;
  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  driver->nUnits = 3;
  auto* d = Open<TRadConfig>(*rad);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Radiation configuration");
  EXPECT_EQ(d->unitNum->count(), 0);
  EXPECT_FALSE(d->orientation->isVisibleTo(d));
  EXPECT_EQ(d->tFuncFilename->text(), "Not in use");
  ASSERT_EQ(d->refNum->count(), 1);  // the driver; the box radiates nothing
  Choose(d->refNum, 0);
  EXPECT_EQ(rad->refNum, driver->num);
  ASSERT_EQ(d->unitNum->count(), 3);
  // Entries are numbered from 1 while the index runs from 0, so the last of three units is entry 2
  // with the text 3.
  EXPECT_EQ(d->unitNum->itemText(2), "3");
  EXPECT_TRUE(d->orientation->isVisibleTo(d));
  EXPECT_EQ(d->location->title(), "Rel. location, orientation");
  // Compared as a whole list: picking the source posts exactly one event, and opening the dialog
  // posted none.
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_RESIMULATE_REDRAW});

  // The unit picked here decides which array element the offset fields write. Typing 50 mm stores
  // 0.05 m in dX[1] and leaves dX[0] at 0.
  Choose(d->unitNum, 1);
  Type(d->dX, "50");
  Enter(d->dX);
  EXPECT_DOUBLE_EQ(rad->dX[1], 0.05);
  EXPECT_EQ(rad->dX[0], 0.0);
  // Moving a unit asks for UPD_RESPONSE_REDRAW, where choosing a new source asked for
  // UPD_RESIMULATE_REDRAW.
  EXPECT_EQ(ctx.posted.back(), UPD_RESPONSE_REDRAW);
}

// Without a source the dialog says why the element gives no sound; choosing
// one takes the hint away.
TEST_F(lsdlg_radiation, NoSourceIsExplained) {
  auto* rad = Add<TRadiationComponent>(CT_RADIATION);
  // A possible source exists but isn't chosen, so the note must depend on the element's reference
  // and not on whether the design has drivers.
  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  auto* d = Open<TRadConfig>(*rad);
  ASSERT_NE(d, nullptr);
  d->show();
  Settle();
  ASSERT_NE(d->noSourceNote, nullptr);
  EXPECT_TRUE(d->noSourceNote->isVisible());
  EXPECT_EQ(d->noSourceNote->text(), kRadiationNoSourceText);
  Grab(d, "lsdlg_radiation_no_source");
  Choose(d->refNum, 0);
  EXPECT_EQ(rad->refNum, driver->num);
  EXPECT_FALSE(d->noSourceNote->isVisible());
}

TEST_F(lsdlg_radiation, ATransferFunctionThatDoesNotLoadIsNotUsed) {
  auto* rad = Add<TRadiationComponent>(CT_RADIATION);
  auto* d = Open<TRadConfig>(*rad);
  ASSERT_NE(d, nullptr);
  // Stands in for the file dialog and has to be set before the click, which asks it for the path.
  TRadConfig::SetFileChooser([](const std::string&) { return std::string("/nonexistent/none.txt"); });
  // Without a name, findChild returns the first push button it finds, so this relies on that being
  // the one that chooses the file.
  d->findChild<QPushButton*>()->click();
  EXPECT_FALSE(rad->tFuncEnable);
  EXPECT_EQ(d->tFuncFilename->text(), "Not in use");
}

TEST_F(lsdlg_radiation, BaffleFieldsKeepTheirLimits) {
  auto* baffle = Add<TBaffleComponent>(CT_BAFFLE);
  auto* d = Open<TBaffleConfig>(*baffle);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Baffle configuration");
  // Shown in mm and stored in metres: 250 becomes 0.25. The 0 typed next is outside the range, so
  // the 0.25 stays.
  Type(d->baffleW, "250");
  Enter(d->baffleW);
  EXPECT_DOUBLE_EQ(baffle->W, 0.25);
  Type(d->baffleW, "0");
  Enter(d->baffleW);
  EXPECT_DOUBLE_EQ(baffle->W, 0.25);
  // Shown in kHz, stored in Hz: 2.5 becomes 2500.
  Type(d->nearBoundaryFc, "2.5");
  Enter(d->nearBoundaryFc);
  EXPECT_DOUBLE_EQ(baffle->nearBoundaryFc, 2500);
  // The starting angle is kept for comparison, because -50 must be refused and leave it unchanged,
  // while -45 is still accepted.
  const double angle = baffle->obsPhiX;
  Type(d->baffleObsPhiX, "-50");
  Enter(d->baffleObsPhiX);
  EXPECT_EQ(baffle->obsPhiX, angle);
  Type(d->baffleObsPhiX, "-45");
  Enter(d->baffleObsPhiX);
  EXPECT_EQ(baffle->obsPhiX, -45);
  // The edits above may have posted events of their own, so the click is judged by the one entry
  // it adds.
  const std::size_t posted = ctx.posted.size();
  d->enableNearBoundary->click();
  EXPECT_TRUE(baffle->enableNearBoundary);
  EXPECT_EQ(ctx.posted.size(), posted + 1);
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_REDRAW);
}

TEST_F(lsdlg_radiation, BaffleFieldsTakeTheReadersRange) {
  auto* baffle = Add<TBaffleComponent>(CT_BAFFLE);
  auto* d = Open<TBaffleConfig>(*baffle);
  ASSERT_NE(d, nullptr);
  // Must follow the order of kBaffleValues, because the loop pairs field and description by index.
  // The size check catches a missing entry but not two swapped ones.
  TEditNum* fields[] = {d->baffleW,    d->baffleH,    d->baffleD,    d->baffleX,
                        d->baffleY,    d->bafflePosX, d->bafflePosY, d->bafflePosZ,
                        d->baffleObsY, d->baffleObsPhiX, d->nearBoundaryFc, d->reflCoeff};
  ASSERT_EQ(std::size(fields), std::size(kBaffleValues));
  // Each table entry holds a pointer to member, through which the value is read straight from the
  // element and not from the dialog.
  for (std::size_t k = 0; k < std::size(fields); ++k)
    ExpectTheReadersRange(*fields[k], kBaffleValues[k].description, static_cast<BaffleParams&>(*baffle).*kBaffleValues[k].field);
}

TEST_F(lsdlg_radiation, ElementFieldsTakeTheReadersRange) {
  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  auto* rad = Add<TRadiationComponent>(CT_RADIATION);
  rad->refNum = driver->num;
  rad->ResolveReferences(false);
  auto* d = Open<TRadConfig>(*rad);
  ASSERT_NE(d, nullptr);
  // Element 0 is the one to watch, as no other unit is chosen after opening.
  ExpectTheReadersRange(*d->dX, TRadiationComponent::kOffsetX, rad->dX[0]);
  ExpectTheReadersRange(*d->dY, TRadiationComponent::kOffsetY, rad->dY[0]);
  ExpectTheReadersRange(*d->dZ, TRadiationComponent::kOffsetZ, rad->dZ[0]);
  ExpectTheReadersRange(*d->phiX, TRadiationComponent::kAimX, rad->phiX[0]);
  ExpectTheReadersRange(*d->phiY, TRadiationComponent::kAimY, rad->phiY[0]);
  // The offset is shown in dB: 200 dB is the range's top, 201 is refused.
  for (auto [typed, want] : {std::pair{"201", 1.0}, {"200", 1e10}, {"-201", 1e10}, {"-200", 1e-10}}) {
    d->tFuncOffset->setText(typed);
    QTest::keyClick(d->tFuncOffset, Qt::Key_Return);
    // The tolerance scales with the expected value; a fixed one could not suit both 1e10 and
    // 1e-10.
    EXPECT_NEAR(rad->tFuncOffset, want, want * 1e-12) << typed;
  }
}

}  // namespace
