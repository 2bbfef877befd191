// The shipped "Templates" design as a new user takes it: every group is
// selected with a rubber band, copied, pasted into a new design, its input
// (the open wire end at its left) wired to a generator, its wizard opened as
// the user does (the card's window or the group's properties, then
// "Wizard...") and applied with the defaults. The members then hold what
// the wizard's formulas give for the targets it showed, nothing was said,
// and the design simulates finite.
#include <QComboBox>
#include <QPushButton>
#include <cstdlib>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/adv_box.h"
#include "loudspeaker/enclosures/alignment_tables.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/dialog_models.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "core/ticheckbox.h"
#include "../lsdlg_card_fixture.h"
#include "recording_canvas.h"
#include "recording_schematic.h"
#include "shell/fixed_design.h"
#include "shell/schematic_controller.h"
#include "core/support/angles.h"

namespace {

using S = TTSSpeaker;
constexpr int kUnit = 6;  // pixels per grid unit

// What the wizard showed and what the members hold afterwards.
struct Applied {
  TComponentGroup& group;
  std::map<std::string, double> target;  // the targets of a grid type
  // Every part of the name holds the value.
  void ExpectAll(const std::string& name, double value) const {
    int count = 0;
    for (TComponentBase* m : group.CurrentList()->Members()) {
      auto* p = dynamic_cast<TPassiveComponent*>(m);
      if (!p || m->gname != name) continue;
      ++count;
      EXPECT_NEAR(p->current().val, value, 1e-9 * value) << name;
    }
    EXPECT_GE(count, 1) << name;
  }
};

struct Driver {
  double fs, qts, nVas;
};

// What the template shows of its values: the texts of an enclosure's card
// (drawn in simulate mode), the parts' values of any other group.
std::vector<std::string> ShownValues(TComponentGroup& group) {
  std::vector<std::string> shown;
  if (group.IsEnclosureGroup()) {
    RecordingCanvas canvas;
    const bool editMode = group.owner->editMode;
    group.owner->editMode = false;
    group.DrawEnclosureCard(canvas, false);
    group.owner->editMode = editMode;
    for (const RecordingCanvas::Call& call : canvas.calls)
      if (call.op == "text") shown.push_back(call.text);
    return shown;
  }
  for (TComponentBase* m : group.CurrentList()->Members())
    if (auto* p = dynamic_cast<TPassiveComponent*>(m))
      shown.push_back(m->gname + " " + FmtSci(p->current().val, 6).str());
  return shown;
}

// The formulas each type's design follows.
void ExpectDesign(int type, const Applied& a, const EnclosureMembers& m, const Driver& d) {
  auto t = [&](const char* name) { return a.target.at(name); };
  switch (type) {
    case 1: {
      const double c = 1 / (kTwoPiRounded * t("fc") * t("Rref") * 2 * t("Q"));
      a.ExpectAll("R1", t("Rref"));
      a.ExpectAll("R2", t("Rref"));
      a.ExpectAll("C2", c);
      a.ExpectAll("C1", 4 * t("Q") * t("Q") * c);
      break;
    }
    case 2: {
      const double r = 1 / (kTwoPiRounded * t("fc") * t("Cref") * 2 * t("Q"));
      a.ExpectAll("R1", r);
      a.ExpectAll("R2", 4 * t("Q") * t("Q") * r);
      a.ExpectAll("C1", t("Cref"));
      a.ExpectAll("C2", t("Cref"));
      break;
    }
    case 4: {
      const double w0 = kTwoPiRounded / (4 * t("Td") * 1e-6);
      const double c = 1 / (w0 * t("Znom"));
      a.ExpectAll("C", c);
      a.ExpectAll("L", 1 / (w0 * w0 * c));
      break;
    }
    case 5:
    case 6: {
      const double w = kTwoPiRounded * t("fo"), q = t("Q");
      const double r = t(type == 5 ? "Rmin" : "Rmax");
      const double l = type == 5 ? r * q / w : r / (w * q);
      a.ExpectAll("R", r);
      a.ExpectAll("L", l);
      a.ExpectAll("C", 1 / (w * w * l));
      break;
    }
    case 13: {
      const double z = t("Znom"), wl = kTwoPiRounded * t("LP fc"), wh = kTwoPiRounded * t("HP fc");
      a.ExpectAll("L1", 1.414 * z / wl);
      a.ExpectAll("C2", 0.707 / (z * wl));
      a.ExpectAll("C1", 1 / (1.414 * z * wh));
      a.ExpectAll("L2", z / (0.707 * wh));
      break;
    }
    case 7:  // Butterworth: Qtc 0.707
      EXPECT_NEAR(m.box1->current().V.val, d.nVas / (std::pow(0.707 / d.qts, 2) - 1), 1e-9);
      EXPECT_EQ(m.box1->current().Qb.val, 15);
      break;
    case 8: {  // SBB4 with Q_L 3 in the row of Qts to two decimals: h 1,
               // alpha (1/(2 Qts) - 1/6)^2 to four decimals
      const double alpha = std::pow(1 / (2 * std::round(d.qts * 100) / 100) - 1.0 / 6, 2);
      EXPECT_NEAR(m.box1->current().V.val * (1 + 0.2 * 0.7), d.nVas / alpha, 2e-4 * d.nVas / alpha);
      EXPECT_EQ(m.box1->current().Qb.val, 3);
      m.port1->UpdateTuning();
      EXPECT_NEAR(m.port1->current().Fb.val, d.fs, 1e-6 * d.fs);
      break;
    }
    case 9: {  // the first row not below Qts
      const auto rows = alignment::Radiator();
      const auto row = std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r.qts >= d.qts; });
      ASSERT_NE(row, rows.end());
      EXPECT_NEAR(m.box1->current().V.val * 1.06, d.nVas / row->alpha, 1e-9);
      EXPECT_NEAR(m.abr->current().fb.val, row->h * d.fs, 1e-6 * d.fs);
      break;
    }
    case 10: {  // 0.0 dB ripple (S 0.7), 0 dB sensitivity: Qbp = 1/1.4 to four decimals
      const double qbp = 0.7143;
      EXPECT_NEAR(m.box2->current().V.val, d.nVas / (std::pow(qbp / d.qts, 2) - 1), 1e-6 * d.nVas);
      EXPECT_NEAR(m.box1->current().V.val, std::pow(1.4 * d.qts, 2) * d.nVas, 1e-9);
      m.port1->UpdateTuning();
      EXPECT_NEAR(m.port1->current().Fb.val, qbp * d.fs / d.qts, 1e-6 * d.fs);
      break;
    }
    case 11: {
      const AlignmentBandpass3Row& row = alignment::Bandpass3()[alignment::Bandpass3Row(d.qts)];
      EXPECT_LE(row.qts, d.qts);
      EXPECT_NEAR(m.box1->current().V.val, row.vf * d.nVas, 1e-9);
      EXPECT_NEAR(m.box2->current().V.val, row.vr * d.nVas, 1e-9);
      m.port1->UpdateTuning();
      m.port2->UpdateTuning();
      EXPECT_NEAR(m.port1->current().Fb.val, row.f1 * d.fs, 1e-6 * d.fs);
      EXPECT_NEAR(m.port2->current().Fb.val, row.f2 * d.fs, 1e-6 * d.fs);
      break;
    }
    default:  // 12: nothing to design
      break;
  }
}

class shipped_templates : public LsCardFixture {
 protected:
  void SetUp() override {
    LsCardFixture::SetUp();
    templates = std::make_unique<TGenFilter>(ctx, false);
    ASSERT_TRUE(ReadFixedDesign(*templates, TestDataPath("../../resources/Quenor_templates.kav")));
  }
  void TearDown() override {
    templates.reset();
    LsCardFixture::TearDown();
  }
  std::vector<TComponentGroup*> Groups(TGenFilter& d) {
    std::vector<TComponentGroup*> groups;
    for (TComponentBase* c : d.components.list(CL_ALL))
      if (auto* g = dynamic_cast<TComponentGroup*>(c)) groups.push_back(g);
    return groups;
  }
  // A rubber band around the group on its page, Copy; then in the new
  // design a press and Paste. The pasted group.
  TComponentGroup* CopyAndPaste(TComponentGroup& source) {
    RecordingSchematicHost host;
    RecordingSchematicSurface surface;
    SchematicController controller(host, ctx);
    controller.setSurface(&surface);
    host.design = templates.get();
    templates->page = source.page;
    source.UpdateExtent();
    const GridRect e = source.extent;
    controller.Press(SchematicController::Button::Left, false, (e.left - 1) * kUnit, (e.top - 1) * kUnit);
    controller.Move(true, (e.right + 1) * kUnit, (e.bottom + 1) * kUnit);
    controller.Release(SchematicController::Button::Left, false, (e.right + 1) * kUnit,
                       (e.bottom + 1) * kUnit);
    EXPECT_EQ(controller.selection, std::vector<TComponentBase*>{&source});
    if (!controller.Copy()) return nullptr;
    host.design = design.get();
    design->editMode = true;
    design->page = 0;
    controller.Press(SchematicController::Button::Left, false, 20 * kUnit, 30 * kUnit);
    controller.Release(SchematicController::Button::Left, false, 20 * kUnit, 30 * kUnit);
    controller.Paste();
    const auto pasted = Groups(*design);
    return pasted.size() == 1 ? pasted[0] : nullptr;
  }
  // The open wire end furthest left is the input: a generator is set
  // against it.
  void WireGenerator(TComponentGroup& group) {
    GridPoint input{1000000, 0};
    for (TComponentBase* m : group.CurrentList()->Members()) {
      if (m->typeId != CT_WIRE) continue;
      for (int pin = 1; pin <= 2; ++pin)
        if (m->GetPinPos(pin).x < input.x) input = m->GetPinPos(pin);
    }
    TComponentBase* gen = Add(CT_GENERATOR);
    gen->rot = 2;  // its pin at (+4, 0)
    gen->pt[0] = {input.x - 4, input.y};
    gen->page = group.page;
    gen->UpdateGeometry();
    design->RebuildNetwork();
    EXPECT_GT(gen->nodeOfPin[1], 0) << "the generator meets the input";
  }
  // Everything the simulation gives is finite.
  void ExpectFinite(const std::string& when) {
    design->editMode = false;
    ASSERT_TRUE(design->Simulate().Solved()) << when;
    for (std::size_t i = 0; i < design->Settings().f.size(); ++i) {
      ASSERT_TRUE(std::isfinite(design->zMag[i]) && std::isfinite(design->splMag[i]))
          << when << " at point " << i;
    }
  }
  // The card's window (enclosures) or the group's properties (right click),
  // then "Wizard...".
  TKavWizard* OpenWizard(TComponentGroup& group) {
    wizard = nullptr;
    const GridRect r = group.ClickRect();
    // A corner of the card below its members, or of the group's frame.
    const bool card = group.ShownAsEnclosureCard();
    const int x = card ? r.right - 20 : r.left + 2, y = card ? r.bottom - 8 : r.top + 2;
    EXPECT_TRUE(card ? group.Click(x, y) : group.Edit(x, y));
    QWidget* window = ComponentUi().active();
    if (!window) return nullptr;
    window->show();
    Settle();
    auto* button = window->findChild<QPushButton*>("wizardBtn");
    if (auto* box = qobject_cast<TAdvBox*>(window)) button = box->wizardBtn;
    if (!button) return nullptr;
    button->click();
    Settle();
    return wizard;
  }

  std::unique_ptr<TGenFilter> templates;
};

TEST_F(shipped_templates, EveryGroupPastedWiredAndAppliedWorks) {
  std::set<int> types;
  const std::vector<TComponentGroup*> groups = Groups(*templates);
  for (TComponentGroup* source : groups) {
    const std::string nick = source->CurrentList()->nickName;
    SCOPED_TRACE(nick);
    types.insert(source->wizardType);
    // Said what it is and how to use it.
    EXPECT_NE(source->CurrentList()->dText.find("paste"), std::string::npos);
    EXPECT_LE(source->CurrentList()->dText.size(), TComponentLList::kMaxDText);
    design = std::make_unique<TGenFilter>(ctx, false);  // "New project"
    UseLogGrid(*design);
    TComponentGroup* group = CopyAndPaste(*source);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->CurrentList()->nickName, nick);
    const EnclosureMembers members = FindMembers(*group);
    if (group->IsEnclosureGroup()) {
      // Linked at once: the card finds every member.
      EXPECT_TRUE(members.missing.empty()) << members.missing.front();
      EXPECT_NE(members.driver, nullptr);
    }
    WireGenerator(*group);
    ExpectFinite("before the wizard");
    // The bold total is the load the generator sees (beside the sum's
    // 1e-9 S): the woofer's coil is in it once, not once more beside it.
    const TComponentBase* generator = design->components.list(CL_GENERATORS).front();
    for (int i = 0; i < GetFreqPointCount(); ++i) {
      const double load = std::abs(1.0 / (1e-9 + 1.0 / generator->workArray[i]));
      ASSERT_NEAR(design->zMag[i], load, 1e-9 * load) << "at point " << i;
    }
    const std::vector<std::string> shipped = ShownValues(*group);
    EXPECT_FALSE(shipped.empty());

    TKavWizard* w = OpenWizard(*group);
    ASSERT_NE(w, nullptr);
    Applied applied{*group, {}};
    for (TComp* t : w->design().targets(group->wizardType)) applied.target[t->name] = t->val;
    w->applyBtn->click();
    Settle();
    EXPECT_TRUE(ctx.script().shown.empty()) << ctx.script().shown.front().text;
    const EnclosureMembers after = FindMembers(*group);
    Driver d{};
    if (auto* driver = dynamic_cast<TTSDriverComponent*>(after.driver)) {
      const TTSSpeaker& u = driver->unit();
      d = {u.V(S::kFs), 1 / (1 / u.V(S::kQes) + 1 / u.V(S::kQms)), driver->nUnits * u.V(S::kVas)};
    }
    ExpectDesign(group->wizardType, applied, after, d);
    ExpectFinite("after the wizard");
    // The template is what its wizard designs: Apply changes nothing shown.
    EXPECT_EQ(ShownValues(*group), shipped);
    w->close();
    CloseAll();
    Settle();
  }
  // Every type the wizard designs, the HP equaliser aside (see the
  // architecture notes), and the bandpass type II it only links.
  EXPECT_EQ(types, (std::set<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

// A hand-made group (type 0, members unnamed) of the bass-reflex
// template's members: with QUENOR6WIZARDCONFIG set the user allows the
// type change and picks "Bassreflex box". The members are named and linked
// at once and Apply designs them without a word. Picked as "Bandpass type
// III", the same members lack a rear box and a rear port: Apply says so in
// one message naming both, and the group's window says nothing.
TEST_F(shipped_templates, ChoosingAnEnclosureTypeLinksAtOnceAndMissingMembersAreNamedTogether) {
  setenv("QUENOR6WIZARDCONFIG", "1", 1);
  TComponentGroup* source = nullptr;
  for (TComponentGroup* g : Groups(*templates))
    if (g->wizardType == TComponentGroup::WT_BASS_REFLEX) source = g;
  ASSERT_NE(source, nullptr);
  design = std::make_unique<TGenFilter>(ctx, false);
  UseLogGrid(*design);
  TComponentGroup* group = CopyAndPaste(*source);
  ASSERT_NE(group, nullptr);
  WireGenerator(*group);
  group->wizardType = 0;
  for (TComponentBase* m : group->CurrentList()->Members()) {
    if (m->typeId == CT_TSDRIVER) continue;
    m->gname.clear();
    m->refNum = -1;
    m->ResolveReferences(false);
  }
  ExpectFinite("hand-made");
  TKavWizard* w = OpenWizard(*group);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->enWizardTypeC->isVisibleTo(w));
  w->enWizardTypeC->click();
  ASSERT_TRUE(w->wizardType->isEnabled());
  auto pick = [&](const char* name) {
    const int item = w->wizardType->findText(name);
    ASSERT_GE(item, 0);
    w->wizardType->setCurrentIndex(item);
    emit w->wizardType->activated(item);
    Settle();
  };
  pick("Bassreflex box");
  EXPECT_EQ(group->wizardType, TComponentGroup::WT_BASS_REFLEX);
  const EnclosureMembers linked = FindMembers(*group);
  EXPECT_TRUE(linked.missing.empty()) << linked.missing.front();
  EXPECT_EQ(w->aList->currentText(), "SBB4 / BB4");
  w->applyBtn->click();
  Settle();
  EXPECT_TRUE(ctx.script().shown.empty()) << ctx.script().shown.front().text;
  ExpectFinite("designed");

  pick("Bandpass type III");
  EXPECT_TRUE(ctx.script().shown.empty());
  w->applyBtn->click();
  Settle();
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text, "Cannot find component Rear box\nCannot find component Rear port");
  EXPECT_EQ(ctx.script().shown[0].caption, "Error");
  w->close();
  CloseAll();
  Settle();
  unsetenv("QUENOR6WIZARDCONFIG");
}

}  // namespace
