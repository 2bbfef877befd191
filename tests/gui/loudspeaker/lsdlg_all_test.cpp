// One design holding every loudspeaker element with a dialog and an
// enclosure card: opening each dialog in turn (the wizard from the card's
// window), refreshing and closing it leaves the saved design byte for byte
// as it was, unmodified, with nothing posted.
#include <QPushButton>

#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/adv_box.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/driver_edit_model.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "lsdlg_card_fixture.h"

namespace {

class lsdlg_all : public LsCardFixture {
 protected:
  // The link goes by number, so the target must have its num before the call, and
  // ResolveReferences has to follow for the new refNum to take effect.
  static void Refer(TComponentBase* from, const TComponentBase* to) {
    from->refNum = to->num;
    from->ResolveReferences(false);
  }
  // Puts the part into the group's current list instead of the design's own, so the group needs a
  // list first (AddList). The cast is unchecked: T must be the class CreateComponent makes for the
  // type.
  template <class T = TComponentBase>
  T* Member(TComponentGroup& group, int type) {
    TComponentBase* c = CreateComponent(type, design.get());
    group.CurrentList()->Append(c);
    design->components.Rebuild();
    return static_cast<T*>(c);
  }
  // Shows the dialog, refreshes it and keeps its picture.
  static void Look(QWidget* d, const QString& name) {
    // Sends the refresh after the dialog has settled, so that both the first fill and a later
    // update have run before the picture is taken and the design compared.
    d->show();
    Settle();
    Send(d, UPD_DIALOG_VALUES);
    Settle();
    Grab(d, "lsdlg_" + name);
  }
};

TEST_F(lsdlg_all, OpeningEveryDialogChangesNothing) {
  auto* ts = Add<TTSDriverComponent>(CT_TSDRIVER);
  ts->AddUnit(nullptr);
  auto* measured = Add<TDriverComponent>(CT_DRIVER);
  AddDriverSetup(*measured);
  for (auto& setup : measured->setups) setup->nDriverUnits = 2;
  measured->dIndex = 0;
  measured->SelectDriver();
  auto* box = Add<TBoxComponent>(CT_BOX);
  auto* load = Add(CT_BOXLOAD);
  auto* port = Add<TPortComponent>(CT_PORT);
  auto* abr = Add<TABRComponent>(CT_ABR);
  Refer(load, ts);
  Refer(port, box);
  Refer(abr, box);
  std::vector<std::pair<TComponentBase*, QString>> parts = {
      {ts, "all_tsdriver"}, {measured, "all_driver"}, {box, "all_box"},        {load, "all_boxload"},
      {port, "all_port"},   {abr, "all_radiator"},    {Add(CT_BAFFLE), "all_baffle"}, {Add(CT_HORN), "all_horn"}};
  // The casts give the braced list one element type; with three different pointer types it would
  // not compile.
  for (TComponentBase* source : {static_cast<TComponentBase*>(ts), static_cast<TComponentBase*>(port),
                                 static_cast<TComponentBase*>(abr)}) {
    TComponentBase* r = Add(CT_RADIATION);
    Refer(r, source);
    // The number is worked out before the row is added: with eight rows in the list above, the
    // three sources get 8 - 7 = 1, then 2 and 3. Another row up there shifts these names.
    parts.push_back({r, "all_radiation_" + QString::number(parts.size() - 7)});
  }
  // The card: a bass-reflex box of its own for the T/S driver.
  TComponentGroup* group = TComponentGroup::Create(design.get());
  group->AddList();
  group->wizardType = TComponentGroup::WT_BASS_REFLEX;
  design->components.Append(group);
  auto* cardBox = Member<TBoxComponent>(*group, CT_BOX);
  cardBox->gname = "Box";
  auto* cardPort = Member<TPortComponent>(*group, CT_PORT);
  cardPort->gname = "Port";
  Refer(cardPort, cardBox);
  TComponentBase* cardLoad = Member(*group, CT_BOXLOAD);
  cardLoad->gname = "Box load";
  Refer(cardLoad, ts);
  design->components.Rebuild();
  // Building the design may itself mark it modified, so the flag is cleared and the text saved
  // only once everything is in place.
  design->modified = false;
  const std::string before = Saved();

  for (const auto& [part, name] : parts) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(ComponentUi().open(*part, AppContext::EditAction::Click, 10, 10));
    QWidget* d = ComponentUi().active();
    ASSERT_NE(d, nullptr);
    Look(d, name);
    d->close();
    Settle();
  }
  ASSERT_TRUE(ComponentUi().openGroup(*group, AppContext::GroupDialog::Enclosure, 10, 10));
  auto* card = qobject_cast<TAdvBox*>(ComponentUi().active());
  ASSERT_NE(card, nullptr);
  Look(card, "all_card");
  // The fixture's runner opens the wizard without blocking and stores it in wizard, so the click
  // returns and the test can go on with both windows open.
  card->wizardBtn->click();
  ASSERT_NE(wizard, nullptr);
  Look(wizard, "all_wizard");
  wizard->close();
  card->close();
  Settle();

  // Compared after the windows are closed, so a value written back on closing would show up too,
  // not just one written on opening or refreshing.
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_TRUE(ctx.script().shown.empty());
}

}  // namespace
