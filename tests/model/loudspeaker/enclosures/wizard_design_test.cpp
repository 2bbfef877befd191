// The design wizard: targets read from a group's parts, and the member
// values each design type writes.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/common/acoustics.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/enclosures/wizard_design.h"
#include "recording_context.h"
#include "core/support/angles.h"

namespace {

using S = TTSSpeaker;

class wizard_design : public testing::Test {
 protected:
  // A value above 0 is written through a cast to TPassiveComponent, so it may be given only for
  // resistors, coils and capacitors. Boxes, ports and the like are made with the default 0, which
  // skips the cast. The rebuild after each part keeps the design's lists in step with the group's.
  TComponentBase* Make(int type, const char* name = nullptr, double value = 0) {
    TComponentBase* c = CreateComponent(type, &design);
    if (name) c->SetGName(name);
    if (value > 0) static_cast<TPassiveComponent*>(c)->current().val = value;
    group->CurrentList()->Append(c);
    design.components.Rebuild();
    return c;
  }
  // A missing or non-passive part gives NaN, which fails whatever comparison the test makes,
  // instead of crashing it.
  double Part(const char* name) {
    auto* p = dynamic_cast<TPassiveComponent*>(group->FindPart(name));
    return p ? p->current().val : NAN;
  }
  void Refer(TComponentBase* from, TComponentBase* to) {
    from->refNum = to->num;
    from->ResolveReferences(false);
  }
  // A driver outside the group, its box load and the group's enclosure members.
  void Enclosure(int type, double fs, double qts, double vas, int nUnits = 1) {
    // Qms is fixed at 5 and Qes is worked out so that both together give the wanted qts: for 0.35,
    // 1/0.35 - 0.2 = 2.657, so Qes is 0.376. A qts of 5 or more would leave no positive Qes.
    group->wizardType = static_cast<unsigned char>(type);
    driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    design.components.Append(driver);
    design.components.Rebuild();
    driver->nUnits = nUnits;
    TTSSpeaker& u = driver->unit();
    u.P(S::kFs).val = fs;
    u.P(S::kQms).val = 5;
    u.P(S::kQes).val = 1 / (1 / qts - 1.0 / 5);
    u.P(S::kVas).val = vas;
    Refer(Make(CT_BOXLOAD, "Box load"), driver);
    // Types up to 9 have one box, 10 and 11 a rear and a front one. In the latter `box` is the
    // front box, so `port` refers to `box` for types 8, 10 and 11 alike, and only type 11 sets
    // `rearPort`, which refers to the rear box.
    if (type <= 9) {
      box = static_cast<TBoxComponent*>(Make(CT_BOX, "Box"));
    } else {
      rear = static_cast<TBoxComponent*>(Make(CT_BOX, "Rear box"));
      box = static_cast<TBoxComponent*>(Make(CT_BOX, "Front box"));
    }
    if (type == 8 || type == 10) Refer(port = static_cast<TPortComponent*>(Make(CT_PORT, "Port")), box);
    if (type == 9) Refer(abr = static_cast<TABRComponent*>(Make(CT_ABR, "ABR")), box);
    if (type == 11) {
      Refer(port = static_cast<TPortComponent*>(Make(CT_PORT, "Front port")), box);
      Refer(rearPort = static_cast<TPortComponent*>(Make(CT_PORT, "Rear port")), rear);
    }
  }
  // Each call works through a new WizardDesign, so the only things carried from one call to the
  // next are the values standing in the members and the driver.
  WizardOutcome Apply(WizardChoices choices = {}) {
    WizardDesign wizard(*group);
    return wizard.apply(group->wizardType, choices);
  }
  // Worked out from the driver's present Qes and Qms, so it follows a test that changes them after
  // Enclosure.
  double Qts() const {
    const TTSSpeaker& u = driver->unit();
    return 1 / (1 / u.V(S::kQes) + 1 / u.V(S::kQms));
  }

  // The order of these three matters: the design is built on the context, and the group's
  // initialiser creates the group in the design and appends it there.
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  TComponentGroup* group = [this] {
    TComponentGroup* g = TComponentGroup::Create(&design);
    g->AddList();
    design.components.Append(g);
    return g;
  }();
  TTSDriverComponent* driver = nullptr;
  TBoxComponent* box = nullptr;
  TBoxComponent* rear = nullptr;
  TPortComponent* port = nullptr;
  TPortComponent* rearPort = nullptr;
  TABRComponent* abr = nullptr;
};

TEST_F(wizard_design, ActiveFiltersAndTheirTargetsRoundTrip) {
  for (const char* n : {"R1", "R2", "R3"}) Make(CT_RESISTOR, n, 1000);
  for (const char* n : {"C1", "C2", "C3"}) Make(CT_CAPACITOR, n, 1e-6);
  group->wizardType = 1;
  WizardDesign wizard(*group);
  ASSERT_EQ(wizard.targets(1).size(), 3u);
  // The targets are 1000 Hz, Q 0.707 and 10 kohm for both resistors. With w = 2 pi 1000, C2 = 1 /
  // (1.414 w R) = 11.2557 nF and C1 = 1.414 / (w R) = 22.5045 nF.
  wizard.targets(1)[0]->val = 1000;
  wizard.targets(1)[1]->val = 0.707;
  wizard.targets(1)[2]->val = 10000;
  EXPECT_TRUE(wizard.apply(1, {}).solve);
  EXPECT_EQ(Part("R1"), 10000);
  EXPECT_EQ(Part("R2"), 10000);
  EXPECT_NEAR(Part("C2"), 11.2557e-9, 1e-13);
  EXPECT_NEAR(Part("C1"), 22.5045e-9, 1e-13);
  // A second wizard has only the parts to go by, so it must work the frequency and Q back out of
  // the R and C values just written.
  WizardDesign reread(*group);
  reread.loadFromGroup();
  EXPECT_EQ(reread.paramCount, 3);
  EXPECT_NEAR(reread.targets(1)[0]->val, 1000, 1e-9 * 1000);
  EXPECT_NEAR(reread.targets(1)[1]->val, 0.707, 1e-9);

  group->wizardType = 2;
  WizardDesign hp(*group);
  // For the high pass the third target is the capacitor, and only that one is set here. The
  // expected resistors are those of 1000 Hz and Q 0.707: R1 = 1 / (1.414 w C) = 112.557 ohm and R2
  // = 1.414 / (w C) = 225.045 ohm.
  hp.targets(2)[2]->val = 1e-6;
  hp.apply(2, {});
  EXPECT_NEAR(Part("R1"), 112.557, 1e-3);
  EXPECT_NEAR(Part("R2"), 225.045, 1e-3);
  EXPECT_EQ(Part("C1"), 1e-6);

  group->wizardType = 3;
  WizardDesign eq(*group);
  auto t = eq.targets(3);
  // From 40 Hz with Q 0.5 to 20 Hz with Q 0.7, and 100 nF. The ratio k = (40/20 - 0.5/0.7) /
  // (0.5/0.7 - 20/40) is 6. Then R1 = 1 / (2 pi 40 * 100 nF * 2 * 0.5 * (1 + k)) = 5684 ohm, R2 =
  // 2 k R1, R3 = R1 (40/20)^2, C1 = 100 nF * 7^2 = 4.9 uF and C3 = C1 (20/40)^2 = 1.225 uF.
  const double v[] = {40, 0.5, 20, 0.7, 100e-9};
  for (int i = 0; i < 5; ++i) t[i]->val = v[i];
  eq.apply(3, {});
  EXPECT_NEAR(Part("R1"), 5684.105, 1e-3);
  EXPECT_NEAR(Part("R2"), 68209.26, 1e-2);
  EXPECT_NEAR(Part("R3"), 22736.42, 1e-2);
  EXPECT_NEAR(Part("C1"), 4.9e-6, 1e-15);
  EXPECT_NEAR(Part("C3"), 1.225e-6, 1e-15);
  WizardDesign eqBack(*group);
  eqBack.loadFromGroup();
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(eqBack.targets(3)[i]->val, v[i], 1e-9 * v[i]);
}

TEST_F(wizard_design, BadEqualiserTargetsChangeNothing) {
  for (const char* n : {"R1", "R2", "R3"}) Make(CT_RESISTOR, n, 1000);
  for (const char* n : {"C1", "C2", "C3"}) Make(CT_CAPACITOR, n, 1e-6);
  group->wizardType = 3;
  // Both rows leave the ratio k = (f0/fp - Q0/Qp) / (Q0/Qp - fp/f0) without a usable value. Equal
  // pairs give 0/0, and in the second row 0.1/0.3 equals 10/30 but for rounding, so the divisor
  // vanishes. The resistor must keep its 1000 ohm and no solve may be asked for.
  const double cases[][4] = {{40, 0.5, 40, 0.5}, {30, 0.1, 10, 0.3}};
  for (const auto& c : cases) {
    WizardDesign wizard(*group);
    auto t = wizard.targets(3);
    for (int i = 0; i < 4; ++i) t[i]->val = c[i];
    const WizardOutcome out = wizard.apply(3, {});
    EXPECT_FALSE(out.solve);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].caption, "Bad values");
    EXPECT_EQ(Part("R1"), 1000);
  }
}

TEST_F(wizard_design, AllpassAndResonanceCircuits) {
  Make(CT_RESISTOR, "R", 1);
  Make(CT_INDUCTOR, "L", 1e-3);
  Make(CT_CAPACITOR, "C", 1e-6);
  struct Case {
    int type;
    double t0, t1, t2;
    double l, c;
  };
  // With w = 2 pi 1000 and 8 ohm: type 4 has L = 4 R / w and C = 4 / (w R). Type 5 with Q 2 has L
  // = Q R / w and C = 1 / (Q w R), and type 6 swaps the role of Q, L = R / (Q w) and C = Q / (w
  // R), so in both w^2 L C is 1.
  const Case cases[] = {{4, 1000, 8, 0, 5.09296e-3, 79.5775e-6},
                        {5, 1000, 2, 8, 2.54648e-3, 9.94718e-6},
                        {6, 1000, 2, 8, 0.636620e-3, 39.7887e-6}};
  for (const Case& c : cases) {
    group->wizardType = static_cast<unsigned char>(c.type);
    WizardDesign wizard(*group);
    auto t = wizard.targets(c.type);
    t[0]->val = c.t0;
    t[1]->val = c.t1;
    // Type 4 has no Q, so its resistance is the second target and there is no third.
    if (t.size() > 2) t[2]->val = c.t2;
    wizard.apply(c.type, {});
    EXPECT_NEAR(Part("L"), c.l, 1e-5 * c.l) << c.type;
    EXPECT_NEAR(Part("C"), c.c, 1e-5 * c.c) << c.type;
  }
}

TEST_F(wizard_design, PassiveLadderOfTheExistingParts) {
  Make(CT_INDUCTOR, "L1", 1e-3);
  Make(CT_CAPACITOR, "C2", 1e-6);
  group->wizardType = 13;
  WizardDesign wizard(*group);
  // The number of low-pass parts, here L1 and C2, sets the order of the filter, so this is the
  // second-order ladder into 8 ohm: 1.8004 mH and 14.065 uF.
  EXPECT_EQ(wizard.lpPartCount, 2);
  auto t = wizard.targets(13);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0]->name, "LP fc");
  t[0]->val = 1000;
  wizard.apply(13, {});
  // The tolerance of 1e-15 leaves no room for another rounding of two pi, so the expected values
  // use the shared constant.
  const double w = kTwoPiRounded * 1000;
  EXPECT_NEAR(Part("L1"), 1.414 * 8 / w, 1e-15);
  EXPECT_NEAR(Part("C2"), 0.707 / (8 * w), 1e-15);
}

TEST_F(wizard_design, ClosedBoxHitsItsTotalQ) {
  Enclosure(7, 40, 0.35, 0.05);
  // The first choice picks the alignment, here Q 0.707, and the second the losses and fill. For a
  // closed box its 0 means Qb 15 and no fill, where the vented box has 0 for the heaviest fill.
  Apply({2, 0});
  const double nVas = 0.05;
  EXPECT_NEAR(box->current().V.val, nVas / (std::pow(0.707 / Qts(), 2) - 1), 1e-15);
  EXPECT_EQ(box->current().Qb.val, 15);
  EXPECT_EQ(box->current().fill.val, 0);
  EXPECT_NEAR(Qts() * std::sqrt(1 + nVas / box->current().V.val), 0.707, 1e-12);
  const double single = box->current().V.val;
  // Two units double the total Vas, and the volume is proportional to it, so the box doubles.
  driver->nUnits = 2;
  Apply({2, 0});
  EXPECT_NEAR(box->current().V.val, 2 * single, 1e-15);

  // This Qes brings the total Q to 0.75. A box can only raise Q, so 0.707 is out of reach:
  // (0.707/0.75)^2 - 1 is negative and would give a negative volume. The volume of the step before
  // must stay.
  driver->unit().P(S::kQes).val = 1 / (1 / 0.75 - 0.2);
  const WizardOutcome out = Apply({2, 0});
  ASSERT_EQ(out.messages.size(), 1u);
  EXPECT_EQ(out.messages[0].text, "Driver Qts too high for selected alignment");
  EXPECT_NEAR(box->current().V.val, 2 * single, 1e-15);
}

// Every listed alignment: the total Q named in the item (read from its
// text) is met by the written volume.
TEST_F(wizard_design, ClosedBoxMeetsEveryListedQ) {
  Enclosure(7, 40, 0.35, 0.05);
  const WizardDesign::ChoiceList items = WizardDesign::AList(7);
  ASSERT_EQ(items.items.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    const std::string& text = items.items[static_cast<std::size_t>(i)];
    SCOPED_TRACE(text);
    // std::stod stops at the first character that is no longer part of the number, so text after
    // the Q does no harm.
    const double qtc = std::stod(text.substr(text.find("Q=") + 2));
    Apply({i, 0});
    const double v = box->current().V.val;
    EXPECT_NEAR(v, 0.05 / ((qtc / Qts()) * (qtc / Qts()) - 1), 1e-15);
    EXPECT_NEAR(Qts() * std::sqrt(1 + 0.05 / v), qtc, 1e-12);
    // A figure worked out apart from the formula above: (0.707/0.35)^2 - 1 = 3.0804, and 50 l /
    // 3.0804 = 16.2317 l.
    if (i == 2) {
      EXPECT_NEAR(v * 1000, 16.2317, 5e-5);
    }
  }
}

// The passive ladders of one to four parts, low and high pass: the written
// values, driven from 0 ohm into Znom with the first part next to the
// source, give the Butterworth magnitude.
TEST_F(wizard_design, PassiveLaddersAreButterworth) {
  for (const bool low : {true, false}) {
    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE((low ? "LP n=" : "HP n=") + std::to_string(n));
      // Each ladder gets a group of its own, because the parts found in the group decide the order
      // and the kind of filter. Make and Part work on whatever `group` points to, so it is moved
      // here.
      group = TComponentGroup::Create(&design);
      group->AddList();
      group->wizardType = 13;
      design.components.Append(group);
      const char* lp[4] = {"L1", "C2", "L3", "C4"};
      const char* hp[4] = {"C1", "L2", "C3", "L4"};
      const char* const* names = low ? lp : hp;
      for (int k = 0; k < n; ++k) Make(names[k][0] == 'L' ? CT_INDUCTOR : CT_CAPACITOR, names[k], 1e-3);
      WizardDesign wizard(*group);
      // The targets are looked up by name, as which ones there are depends on the parts.
      for (TComp* t : wizard.targets(13)) {
        if (t->name == "Znom") t->val = 8;
        if (t->name == (low ? "LP fc" : "HP fc")) t->val = 1000;
      }
      EXPECT_TRUE(wizard.apply(13, {}).solve);
      for (double f = 100; f < 10000; f *= 1.6) {
        // From the load back to the source: V and I at each part.
        const std::complex<double> s(0, kTwoPiRounded * f);
        // One volt across the 8 ohm load draws 1/8 A. Going back to the source, a series part adds
        // its voltage drop to v and a part across adds its current to i. At the end v is the
        // source voltage needed for one volt at the load, so 1/v is the transfer function.
        std::complex<double> v = 1, i = 1.0 / 8;
        for (int k = n - 1; k >= 0; --k) {
          const double value = Part(names[k]);
          const std::complex<double> z = names[k][0] == 'L' ? s * value : 1.0 / (s * value);
          if (k % 2 == 0) {
            v += i * z;  // in series, next to the source for k 0
          } else {
            i += v / z;  // across
          }
        }
        const double h2 = std::norm(1.0 / v);
        // At order 2 and 1600 Hz the low pass gives 1 / (1 + 1.6^4) = 0.132. The high pass has the
        // exponent's sign turned. The tolerance leaves room for coefficients rounded to a few
        // digits, such as 0.707.
        const double expected = 1 / (1 + std::pow(f / 1000, low ? 2 * n : -2 * n));
        EXPECT_NEAR(h2, expected, 5e-4) << f;
      }
    }
  }
}

TEST_F(wizard_design, VentedBoxTunesThePortWithItsOwnRule) {
  Enclosure(8, 40, 0.383, 0.05);
  const double fills[] = {0.7, 0.3, 0};
  const double qbs[] = {3, 7, 15};
  // The area is a stored value beside the radius, so it is set to match before the wizard or
  // UpdateTuning reads the port.
  port->current().area.val = kPiRounded * std::pow(port->current().radius.val, 2);
  for (int q = 0; q < 3; ++q) {
    Apply({0, q});
    // Row 18: Qts 0.38.
    const double alpha = (1 / (2 * 0.38) - 1 / (2 * qbs[q])) * (1 / (2 * 0.38) - 1 / (2 * qbs[q]));
    EXPECT_NEAR(box->current().V.val, 0.05 / (std::round(alpha * 1e4) / 1e4) / (1 + 0.2 * fills[q]), 1e-12);
    EXPECT_EQ(box->current().Qb.val, qbs[q]);
    EXPECT_EQ(box->current().fill.val, fills[q]);
    // Fb is worked out again from the length and radius written, so this checks that the port
    // really reaches 40 Hz with each fill.
    port->UpdateTuning();
    EXPECT_NEAR(port->current().Fb.val, 40, 1e-9);
  }
  // ecm 1: the length is the textbook port length for the required mass.
  const auto& d = port->current();
  const double vb = box->current().V.val * (1 + 0.2 * box->current().fill.val);
  const double w = kTwoPiRounded * 40;
  const double m = 1 / (w * w * vb / acoustics::kRhoC2Unit);
  // The wall is 1.5 mm from a diameter of 80 mm up and 0.0375 r below. Both give 1.5 mm at r =
  // 0.04, so the length has no jump there.
  const double r = d.radius.val, t = 2 * r >= 0.08 ? 0.0015 : 0.0375 * r;
  EXPECT_NEAR(d.length.val, m * kPiRounded * (r - t) * (r - t) / acoustics::kRho - 1.46 * r, 1e-12);

  // With another end correction the length must come out differently for the tuning to stay at 40
  // Hz.
  port->current().ecm = 1.5;
  Apply({0, 0});
  port->UpdateTuning();
  EXPECT_NEAR(port->current().Fb.val, 40, 1e-9);

  // A short port is widened until it is at least 1 cm long.
  port->current().radius.val = 0.2;
  port->current().area.val = kPiRounded * 0.04;
  Apply({0, 2});
  EXPECT_GE(port->current().length.val, 0.01);
}

TEST_F(wizard_design, PassiveRadiatorReachesItsTuningForEitherCount) {
  // The tuning must come out the same for one radiator and for two. The volume is 0.05 / 1.41 /
  // 1.06 = 0.03345 m3, where 1.06 is the effect of the fill of 0.3, and 49.2 Hz is 1.23 times the
  // driver's 40 Hz.
  for (int n : {1, 2}) {
    Enclosure(9, 40, 0.40, 0.05);
    abr->current().Sd.val = 0.03;
    abr->current().nUnits = n;
    const WizardOutcome out = Apply();
    EXPECT_TRUE(out.messages.empty());
    EXPECT_NEAR(box->current().V.val, 0.05 / 1.41 / 1.06, 1e-12);
    EXPECT_EQ(box->current().Qb.val, 7);
    EXPECT_EQ(box->current().fill.val, 0.3);
    EXPECT_NEAR(abr->current().Vap.val, 0.05, 1e-12);
    EXPECT_NEAR(abr->current().Qmp.val, 10, 1e-12);
    // Works fb out from the values the wizard wrote, so the check doesn't rest on a number merely
    // stored.
    abr->UpdateDependentParameters(-1);
    EXPECT_NEAR(abr->current().fb.val, 49.2, 1e-9) << n;
  }
  // A radiator too small for that tuning.
  Enclosure(9, 40, 0.40, 0.05);
  abr->current().Sd.val = 1e-4;
  const double before = box->current().V.val;
  const WizardOutcome out = Apply();
  ASSERT_EQ(out.messages.size(), 1u);
  // rfind from position 0 compares the start of the message only, since the mass that follows is a
  // computed figure. The volume below shows that the refusal leaves the box as it was.
  EXPECT_EQ(out.messages[0].text.rfind("Passive radiator cannot reach fb = 49.20 Hz: Mmp would be ", 0), 0u);
  EXPECT_EQ(box->current().V.val, before);
}

TEST_F(wizard_design, BandpassBoxes) {
  Enclosure(10, 40, 0.30, 0.05);
  Apply({1, 8});  // 0.35 dB, 0 dB
  const double qbp = 1 / 1.2, s = 0.6;
  // The alignment's Q counts as 0.8333, rounded to four decimals, which a tolerance of 1e-12 tells
  // from 1/1.2. With Qts 0.3 the rear box is 0.05 / (2.7777^2 - 1) = 7.446 l, the front box 0.36^2
  // * 50 l = 6.48 l and the tuning 0.8333 * 40 / 0.3 = 111.1 Hz.
  EXPECT_NEAR(rear->current().V.val, 0.05 / (std::pow(0.8333 / Qts(), 2) - 1), 1e-12);
  EXPECT_NEAR(box->current().V.val, std::pow(2 * s * Qts(), 2) * 0.05, 1e-12);
  port->UpdateTuning();
  EXPECT_NEAR(port->current().Fb.val, 0.8333 * 40 / Qts(), 1e-9);
  (void)qbp;

  Enclosure(11, 40, 0.468, 0.05);
  Apply();
  // This type scales fixed factors by the driver: 35 l in front and 126.6 l behind from Vas, 56.72
  // Hz and 28.16 Hz from fs.
  EXPECT_NEAR(box->current().V.val, 0.7 * 0.05, 1e-12);
  EXPECT_NEAR(rear->current().V.val, 2.532 * 0.05, 1e-12);
  port->UpdateTuning();
  rearPort->UpdateTuning();
  EXPECT_NEAR(port->current().Fb.val, 1.418 * 40, 1e-9);
  EXPECT_NEAR(rearPort->current().Fb.val, 0.704 * 40, 1e-9);
}

TEST_F(wizard_design, UnusableDriverValuesChangeNothing) {
  Enclosure(7, 40, 0.35, 0.05);
  const double before = box->current().V.val;
  // NaN and 0 are the two ways a value fails to be positive, and each is tried with the other
  // values in order. Both must be refused before the box is written.
  driver->unit().P(S::kFs).val = NAN;
  WizardOutcome out = Apply({2, 0});
  ASSERT_EQ(out.messages.size(), 1u);
  EXPECT_EQ(out.messages[0].text, "Driver parameters fs, Qes, Qms and Vas must be positive numbers");
  EXPECT_FALSE(out.solve);
  driver->unit().P(S::kFs).val = 40;
  driver->unit().P(S::kVas).val = 0;
  out = Apply({2, 0});
  EXPECT_EQ(out.messages.size(), 1u);
  EXPECT_EQ(box->current().V.val, before);
}

TEST_F(wizard_design, APortOfAnotherBoxIsLeftAlone) {
  Enclosure(8, 40, 0.383, 0.05);
  auto* other = static_cast<TBoxComponent*>(CreateComponent(CT_BOX, &design));
  design.components.Append(other);
  design.components.Rebuild();
  // The other box stands in the design but outside the group. The port is still found by its role
  // name, so only its reference tells that tuning it to the group's box would be wrong.
  Refer(port, other);
  const double length = port->current().length.val;
  const WizardOutcome out = Apply();
  ASSERT_EQ(out.messages.size(), 1u);
  EXPECT_EQ(out.messages[0].text, port->nickName + " is not linked to its box");
  EXPECT_EQ(port->current().length.val, length);
}

// Whatever the type misses is said in one message, one line per member,
// and nothing is shown on the way; the members found are left alone.
TEST_F(wizard_design, MissingMembersAreNamedInOneMessage) {
  struct Case {
    int type;
    std::vector<int> present;  // member kinds made, with their role names
    std::string text;
  };
  // The loudspeaker unit is reached through the box load, so it is named as missing only in the
  // case that has a box load, which here refers to no driver. Without the box load that line is
  // left out.
  const Case cases[] = {
      {8, {}, "Cannot find component Box load\nCannot find component Box\nCannot find component Port"},
      {8, {CT_BOX}, "Cannot find component Box load\nCannot find component Port"},
      {9, {CT_BOXLOAD}, "Cannot find loudspeaker unit\nCannot find component Box\nCannot find component ABR"},
      {11, {CT_BOX}, "Cannot find component Box load\nCannot find component Rear box\n"
                     "Cannot find component Front port\nCannot find component Rear port"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Out of the lists before it goes: they hold its members too.
    design.components.Unlink(group);
    design.components.Rebuild();
    delete group;
    group = TComponentGroup::Create(&design);
    group->AddList();
    design.components.Append(group);
    group->wizardType = static_cast<unsigned char>(c.type);
    for (int kind : c.present) {
      const char* role = kind == CT_BOXLOAD ? "Box load" : c.type >= 10 ? "Front box" : "Box";
      Make(kind, role);
    }
    // Null for the cases made without a box, which then have no volume to compare.
    TBoxComponent* found = dynamic_cast<TBoxComponent*>(group->FindBoxQuiet(c.type >= 10 ? "Front box" : "Box"));
    const double before = found ? found->current().V.val : 0;
    const WizardOutcome out = Apply();
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].text, c.text);
    EXPECT_EQ(out.messages[0].caption, "Error");
    // The message must come back in the outcome alone; the context may not have shown anything by
    // itself.
    EXPECT_TRUE(ctx.script().shown.empty());
    if (found) {
      EXPECT_EQ(found->current().V.val, before);
    }
  }
}

}  // namespace
