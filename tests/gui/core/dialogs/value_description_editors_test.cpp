// Every editor of a value takes the limits of its one description, the
// limits its file reader holds it to: the in-place editor and the dialog of
// a generator, a connector and a delay agree.
#include <QLineEdit>

#include "core/components/active_delay.h"
#include "core/components/active_generator.h"
#include "core/components/part_number.h"
#include "core/components/passive_component.h"
#include "core/dialogs/passive_config.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_driver_edit.h"
#include "core/dialogs/block_configs.h"
#include "core/dialogs/tcompdialog.h"
#include "core/dialogs/trafo_config.h"
#include "core/components/trafo.h"
#include "core/teditnum.h"
#include "dialog_fixture.h"

namespace {

class gui_value_description_editors : public DialogFixture {};

void ExpectLimits(const TEditNum& field, const ValueRange& range, const char* which) {
  EXPECT_EQ(field.field().minValue(), range.lo) << which;
  EXPECT_EQ(field.field().maxValue(), range.hi) << which;
}
void ExpectLimits(const TEditNum& field, const ValueDescription& description, const char* which) {
  ExpectLimits(field, description.range, which);
}

TEST_F(gui_value_description_editors, GeneratorGainInPlaceAndInItsDialog) {
  auto* g = Add<TGeneratorComponent>(CT_GENERATOR);
  const QPoint p = Inside(*g);
  ASSERT_TRUE(g->Click(p.x(), p.y()));
  auto* editor = qobject_cast<TCompDialog*>(ComponentUi().active());
  ASSERT_NE(editor, nullptr);
  ExpectLimits(*editor->comp(), TGeneratorComponent::kGain, "in place");
  // A gain the file reader would replace is refused as it is typed.
  Type(editor->comp(), "1e20");
  Enter(editor->comp());
  EXPECT_EQ(g->val, 1.0);
  Type(editor->comp(), "1e12");
  Enter(editor->comp());
  EXPECT_EQ(g->val, 1e12);
  Deactivate(editor);
  Settle();

  ASSERT_TRUE(g->Edit(p.x(), p.y()));
  auto* dialog = qobject_cast<TGenConfig*>(ComponentUi().active());
  ASSERT_NE(dialog, nullptr);
  ExpectLimits(*dialog->val, TGeneratorComponent::kGain, "dialog");
}

TEST_F(gui_value_description_editors, ConnectorNumberInPlace) {
  auto* c = Add(CT_CONNECTOR);
  auto* editor = ClickOpens<TCompDialog>(*c);
  ASSERT_NE(editor, nullptr);
  ExpectLimits(*editor->comp(), kPartNumber, "in place");
  const int before = c->num;
  Type(editor->comp(), "1000");
  Enter(editor->comp());
  EXPECT_EQ(c->num, before);
}

TEST_F(gui_value_description_editors, DelayInPlaceAndInItsDialog) {
  auto* dl = Add<TDelayComponent>(CT_DELAY);
  const QPoint p = Inside(*dl);
  ASSERT_TRUE(dl->Edit(p.x(), p.y()));
  auto* dialog = qobject_cast<TDelayConfig*>(ComponentUi().active());
  ASSERT_NE(dialog, nullptr);
  ExpectLimits(*dialog->delay, TDelayComponent::kDelay, "dialog delay");
  ExpectLimits(*dialog->fs, TDelayComponent::kRate, "dialog rate");
  ExpectLimits(*dialog->num, kPartNumber, "dialog number");
  dialog->close();
  Settle();
  // The grid's in-place editor of the delay.
  auto* editor = new TCompDialog(nullptr, p, *dl);
  ExpectLimits(*editor->comp(), TDelayComponent::kDelay, "in place");
  delete editor;
}

// The turns fields take what the reader takes: a typed 0 or 1e40 is refused
// as a file's is, the range's end is taken.
TEST_F(gui_value_description_editors, TransformerTurnsInTheirDialog) {
  auto* t = Add<TTrafo3Component>(CT_TRAFO3);
  auto* dialog = ClickOpens<TTrafo3Config>(*t);
  ASSERT_NE(dialog, nullptr);
  TEditNum* fields[] = {dialog->N1, dialog->N2, dialog->N3};
  for (std::size_t k = 0; k < 3; ++k) {
    ASSERT_NE(fields[k], nullptr);
    ExpectLimits(*fields[k], ThreeWindings::kTurnsValues[k], ThreeWindings::kTurnsValues[k].key);
  }
  for (const char* refused : {"0", "-2", "1e40"}) {
    Type(dialog->N2, refused);
    Enter(dialog->N2);
    EXPECT_EQ(t->values[0].N2, 1.0) << refused;
  }
  Type(dialog->N2, "1e32");
  Enter(dialog->N2);
  EXPECT_EQ(t->values[0].N2, 1e32);
}

// A capacitor's dialog takes the tolerance and loss its reader holds a
// file's to.
TEST_F(gui_value_description_editors, CapacitorToleranceAndLossInItsDialog) {
  auto* c = Add<TPassiveComponent>(CT_CAPACITOR);
  const QPoint p = Inside(*c);
  ASSERT_TRUE(c->Edit(p.x(), p.y()));
  auto* dialog = qobject_cast<TPassiveConfig*>(ComponentUi().active());
  ASSERT_NE(dialog, nullptr);
  ExpectLimits(*dialog->tolUp, TPassiveComponent::kToleranceLimits.up, "tolerance +");
  ExpectLimits(*dialog->tolDown, TPassiveComponent::kToleranceLimits.down, "tolerance -");
  ASSERT_NE(dialog->loss, nullptr);
  ExpectLimits(*dialog->loss, TPassiveComponent::kLossRange, "loss");
}

// The driver editor's tolerance fields take the unit's parameters' own
// tolerance limits, which a unit file is held to.
TEST_F(gui_value_description_editors, DriverTolerancesInItsEditor) {
  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  ASSERT_TRUE(ComponentUi().open(*driver, AppContext::EditAction::Edit, 10, 10));
  auto* edit = qobject_cast<TTSDriverEdit*>(ComponentUi().active());
  ASSERT_NE(edit, nullptr);
  const int params[4] = {TTSSpeaker::kRe, TTSSpeaker::kMmd, TTSSpeaker::kCms, TTSSpeaker::kBl};
  for (int k = 0; k < 4; ++k) {
    const TComp& parameter = driver->unit().P(params[k]);
    SCOPED_TRACE(parameter.name);
    ExpectLimits(*edit->tolUp[k], parameter.tolLimits.up, "tolerance +");
    ExpectLimits(*edit->tolDown[k], parameter.tolLimits.down, "tolerance -");
  }
}

}  // namespace
