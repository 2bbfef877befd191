// What the enclosure window computes without a window: its layout per
// group kind, the members it finds by role, the rule that follows an edit,
// and the horn's profile picture against the textbook profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/dialog_models.h"
#include "loudspeaker/enclosures/horn_model.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "recording_context.h"
#include "core/support/angles.h"

namespace {

// Each row is one group kind with the complete layout expected for it, and the loop compares the
// returned layout field by field.
TEST(lsdlg_advbox_model, LayoutFollowsTheGroupKind) {
  struct Case {
    int kind;
    const char* caption;
    bool box2, port1, port2, abr;
    const char *box1Caption, *port1Caption;
    bool rearranged;
    bool driverRad, portRad, rearRad, abrRad;
    const char* portRadText;
  };
  // Kinds 11 and 12 show the same two boxes and two ports and differ only in what radiates: 11 has
  // a front and a rear port radiation, 12 a single one, which therefore keeps the plain caption.
  // These two rows are also the ones with the rearranged flag.
  const Case cases[] = {
      {7, "Closed box", false, false, false, false, "Box", "Port", false, true, false, false, false, "Port radiation"},
      {8, "Bass reflex box", false, true, false, false, "Box", "Port", false, true, true, false, false, "Port radiation"},
      {9, "Passive radiator (ABR) box", false, false, false, true, "Box", "Port", false, true, false, false, true,
       "Port radiation"},
      {10, "Bandpassbox type I", true, true, false, false, "Front box", "Port", false, false, true, false, false,
       "Port radiation"},
      {11, "Bandpassbox type III", true, true, true, false, "Front box", "Front port", true, false, true, true, false,
       "Front port radiation"},
      {12, "Bandpassbox type II", true, true, true, false, "Front box", "Front port", true, false, true, false,
       false, "Port radiation"},
  };
  for (const Case& c : cases) {
    const EnclosureLayout l = AdvBoxLayout(c.kind);
    // Names the kind in a failure message, since the checks below are shared by all rows.
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(l.caption, c.caption);
    EXPECT_EQ(l.box2, c.box2);
    EXPECT_EQ(l.port1, c.port1);
    EXPECT_EQ(l.port2, c.port2);
    EXPECT_EQ(l.abr, c.abr);
    EXPECT_EQ(l.box1Caption, c.box1Caption);
    // The captions of the second box and second port are expected for every kind, even for a
    // closed box that shows neither, so they do not depend on the visibility flags.
    EXPECT_EQ(l.box2Caption, "Rear box");
    EXPECT_EQ(l.port1Caption, c.port1Caption);
    EXPECT_EQ(l.port2Caption, "Rear port");
    EXPECT_EQ(l.rearranged, c.rearranged);
    EXPECT_EQ(l.driverRadiation, c.driverRad);
    EXPECT_EQ(l.portRadiation, c.portRad);
    EXPECT_EQ(l.rearPortRadiation, c.rearRad);
    EXPECT_EQ(l.abrRadiation, c.abrRad);
    EXPECT_EQ(l.portRadiationText, c.portRadText);
  }
}

// Fixture with a design that holds a driver and an empty group. A test picks the group kind, then
// adds the members it needs by role name.
class lsdlg_advbox_members : public testing::Test {
 protected:
  lsdlg_advbox_members() {
    design.editMode = false;
    TGenSettings& st = design.Settings();
    st.s.assign(100, TComplex());
    // Fills the grid by hand with purely imaginary frequencies, s = jω, from 10 Hz at index 0 to
    // 1000 Hz at index 99 in steps of 10 Hz.
    for (std::size_t i = 0; i < 100; ++i) st.s[i] = TComplex(0, kTwoPiRounded * (10.0 + 10.0 * i));
    driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    // The driver goes into the design's own list and not into the group, so a search of the group
    // can reach it only through the reference of its box load.
    design.components.Append(driver);
    group = TComponentGroup::Create(&design);
    group->AddList();
    design.components.Append(group);
  }
  // Creates a component and puts it into the group under the given role, which is the name the
  // searches look for. The static_cast is unchecked, so T has to fit the type number passed in.
  template <class T = TComponentBase>
  T* Member(int type, const char* role) {
    TComponentBase* c = CreateComponent(type, &design);
    c->gname = role;
    group->CurrentList()->Append(c);
    // Rebuilt after each addition so that the design's lists take in a component that was appended
    // to the group's list only.
    design.components.Rebuild();
    return static_cast<T*>(c);
  }
  // Links two components the way a design stores it: by number first, then resolved. The target
  // therefore needs its number before this is called.
  static void Refer(TComponentBase* from, const TComponentBase* to) {
    from->refNum = to->num;
    from->ResolveReferences(false);
  }

  // Has to stay above the design, which is constructed with a reference to it: members are built
  // in this order and destroyed in reverse.
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  TTSDriverComponent* driver = nullptr;
  TComponentGroup* group = nullptr;
};

TEST_F(lsdlg_advbox_members, EachKindFindsItsRolesAndNamesWhatIsMissing) {
  group->wizardType = TComponentGroup::WT_BANDPASS_3;
  // The rear box is added before the front one, so a search that went by position instead of by
  // role would swap the two.
  auto* rear = Member<TBoxComponent>(CT_BOX, "Rear box");
  auto* front = Member<TBoxComponent>(CT_BOX, "Front box");
  auto* frontPort = Member<TPortComponent>(CT_PORT, "Front port");
  auto* load = Member(CT_BOXLOAD, "Box load");
  Member(CT_PORT, "Port");  // not a role of this kind
  EnclosureMembers m = FindMembers(*group);
  EXPECT_EQ(m.box1, front);
  EXPECT_EQ(m.box2, rear);
  EXPECT_EQ(m.port1, frontPort);
  EXPECT_EQ(m.port2, nullptr);
  EXPECT_EQ(m.abr, nullptr);
  EXPECT_EQ(m.driver, nullptr);
  // The box load exists but refers to nothing yet, so it is the loudspeaker unit that is reported
  // and not the load.
  EXPECT_EQ(m.missing, (std::vector<std::string>{"Cannot find loudspeaker unit", "Cannot find component Rear port"}));
  Refer(load, driver);
  // The same members are searched again as another kind. "Front box" does not count as "Box", and
  // the member called "Port" is passed over because this kind has no port role.
  group->wizardType = TComponentGroup::WT_PASSIVE_RADIATOR;
  m = FindMembers(*group);
  EXPECT_EQ(m.driver, driver);
  EXPECT_EQ(m.box1, nullptr);
  EXPECT_EQ(m.port1, nullptr);
  EXPECT_EQ(m.missing, (std::vector<std::string>{"Cannot find component Box", "Cannot find component ABR"}));
  EXPECT_TRUE(ctx.script().shown.empty());  // finding is silent
  // A group of kind 0 expects no roles, so nothing can be missing from it.
  group->wizardType = 0;
  EXPECT_TRUE(FindMembers(*group).missing.empty());
}

TEST_F(lsdlg_advbox_members, MissingMembersAreReportedInOneMessage) {
  group->wizardType = TComponentGroup::WT_BASS_REFLEX;
  Member(CT_RADIATION, "Driver radiation");
  // The group has no port radiation either, yet the message lists only load, box and port: absent
  // radiation members are not counted as missing.
  ReportMissingMembers(*group, FindMembers(*group));
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text,
            "Cannot find component Box load\nCannot find component Box\nCannot find component Port");
  // Nothing missing, nothing said.
  ctx.script().shown.clear();
  group->wizardType = 0;
  ReportMissingMembers(*group, FindMembers(*group));
  EXPECT_TRUE(ctx.script().shown.empty());
}

TEST_F(lsdlg_advbox_members, AMissingMemberIsReportedOncePerLoad) {
  group->wizardType = TComponentGroup::WT_CLOSED_BOX;
  Member(CT_BOX, "Box");
  // The members are searched afresh in every pass, so the memory of what was already reported
  // cannot live in the search result. Three passes still give one message.
  for (int update = 0; update < 3; ++update) ReportMissingMembers(*group, FindMembers(*group));
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text, "Cannot find component Box load");
  EXPECT_EQ(ctx.script().shown[0].caption, "Error");
  // Reading the design again starts a new record.
  std::stringstream file;
  design.Save(file);
  std::string header;
  // Takes the first line off the stream, because Load expects to start after it.
  std::getline(file, header);
  ASSERT_TRUE(design.Load(file));
  // The group is looked up again in the loaded design; the pointer from before the load is not
  // used any more.
  TComponentGroup* reread = nullptr;
  for (TComponentBase* c : design.components.list(CL_ALL))
    if (auto* g = dynamic_cast<TComponentGroup*>(c)) reread = g;
  ASSERT_NE(reread, nullptr);
  // Two passes over the reread group add one message to the one already shown, which makes two.
  for (int update = 0; update < 2; ++update) ReportMissingMembers(*reread, FindMembers(*reread));
  EXPECT_EQ(ctx.script().shown.size(), 2u);
}

TEST_F(lsdlg_advbox_members, AnEditRunsTheRuleOfTheGridItCameFrom) {
  group->wizardType = TComponentGroup::WT_BASS_REFLEX;
  auto* box = Member<TBoxComponent>(CT_BOX, "Box");
  auto* port = Member<TPortComponent>(CT_PORT, "Port");
  box->current().V.val = 0.05;
  Refer(port, box);
  // Gives the port a tuning that belongs to the 0.05 box, as the starting point for the
  // comparisons below.
  port->UpdateTuning();
  // One search serves all the edits, because the result holds pointers to the members and so sees
  // their changed values. The missing box load does not matter to the box and port rules.
  const EnclosureMembers m = FindMembers(*group);
  const TComplex* s = design.Settings().s.data();

  // Box: a smaller box retunes the port upwards by the Helmholtz law.
  const double fb50 = port->current().Fb.val;
  box->current().V.val = 0.025;
  RecomputeAfterEdit(m, EnclosureEditTarget::Box, 0, s);
  EXPECT_GT(port->current().Fb.val, fb50);
  // The tuning goes with 1/√V, so half the volume (0.05 to 0.025) raises it by √2, about 1.414.
  EXPECT_NEAR(port->current().Fb.val / fb50, std::sqrt(2.0), 0.03);

  // Port, row 3 (Fb): the length is solved for it.
  const double length = port->current().length.val;
  port->current().Fb.val = 42;
  RecomputeAfterEdit(m, EnclosureEditTarget::Port, 3, s);
  EXPECT_NE(port->current().length.val, length);
  // Tuning again from the solved length has to give back the 42 Hz that was typed in, which shows
  // that the length and the frequency agree.
  port->UpdateTuning();
  EXPECT_NEAR(port->current().Fb.val, 42, 0.01);
  // Port, another row: the geometry retunes.
  port->current().length.val *= 2;
  RecomputeAfterEdit(m, EnclosureEditTarget::Port, 0, s);
  // Twice the length means more air mass in the port, so the tuning has to fall below the 42 Hz it
  // had.
  EXPECT_LT(port->current().Fb.val, 42);
  // A target without its member does nothing.
  RecomputeAfterEdit(m, EnclosureEditTarget::RearPort, 3, s);
  RecomputeAfterEdit(m, EnclosureEditTarget::Abr, 1, s);
}

TEST_F(lsdlg_advbox_members, RadiationButtonsFindTheirRoles) {
  auto* driverRad = Member(CT_RADIATION, "Driver radiation");
  auto* front = Member(CT_RADIATION, "Front port radiation");
  auto* rearRad = Member(CT_RADIATION, "Rear port radiation");
  EXPECT_EQ(FindRadiationMember(*group, EnclosureRadiation::Driver), driverRad);
  // No member carries the plain port role here, and the front port's radiation answers for it; the
  // rear one, added later, is left to its own button.
  EXPECT_EQ(FindRadiationMember(*group, EnclosureRadiation::Port), front);
  EXPECT_EQ(FindRadiationMember(*group, EnclosureRadiation::RearPort), rearRad);
  EXPECT_EQ(FindRadiationMember(*group, EnclosureRadiation::Abr), nullptr);
  auto* portRad = Member(CT_RADIATION, "my Port radiation");
  (void)portRad;
  EXPECT_EQ(FindRadiationMember(*group, EnclosureRadiation::Port), front);  // the first that matches
}

// --- the horn's picture --------------------------------------------------------


// Textbook horn radii, written from the area laws directly.
double ConicalRadius(double rT, double rM, double L, double x) { return rT + (rM - rT) * x / L; }
// Area S_T (cosh 2mx + T sinh 2mx): T = 1 is the exponential horn
// S_T e^(2mx), whose radius grows as r_T e^(mx).
double HypexRadius(double sT, double m, double T, double x) {
  // The radius follows from the area as √(S/π). With T = 0 the sinh term drops out and the
  // catenoidal area S_T cosh 2mx remains.
  return std::sqrt(sT * (std::cosh(2 * m * x) + T * std::sinh(2 * m * x)) / kPiExact);
}

TEST(lsdlg_horn_profile, TheOutlineFollowsTheTextbookProfiles) {
  const int W = 209, H = 177;
  const double L = 2.0, sT = 1e-4;
  struct Case {
    const char* name;
    horn::Profile p;
    std::function<double(double)> radius;
  };
  // ln(10000) / 4 is about 2.303 per metre.
  const double mExp = std::log(1.0 / sT) / (2 * L);  // joins 1 cm^2 to 1 m^2
  // The mouth area has to obey the same law as the profile, or the check at x = L would fail: 1e-4
  // · (cosh 6 + 0.4 sinh 6) is about 0.0282 m².
  const double sMouthHypex = sT * (std::cosh(2 * 1.5 * L) + 0.4 * std::sinh(2 * 1.5 * L));
  // A profile lists length, throat area, mouth area, flare, shape and the conical flag. The cone's
  // flare of 0.1 has no part in its expected radius, which is a straight line between the two
  // ends.
  const Case cases[] = {
      {"conical", {L, sT, 1.0, 0.1, 1.0, true},
       [&](double x) { return ConicalRadius(std::sqrt(sT / kPiExact), std::sqrt(1.0 / kPiExact), L, x); }},
      {"exponential", {L, sT, 1.0, mExp, 1.0, false},
       [&](double x) { return std::sqrt(sT / kPiExact) * std::exp(mExp * x); }},
      {"hyperbolic T 0.4", {L, sT, sMouthHypex, 1.5, 0.4, false},
       [&](double x) { return HypexRadius(sT, 1.5, 0.4, x); }},
      {"catenoidal T 0", {L, sT, sT * std::cosh(2 * 1.0 * L), 1.0, 0.0, false},
       [&](double x) { return HypexRadius(sT, 1.0, 0.0, x); }},
      // Narrowing towards the mouth: the same law counted from the mouth.
      {"narrowing", {L, 0.04, 0.04 * std::exp(-2 * 0.5 * L), -0.5, 1.0, false},
       [&](double x) { return HypexRadius(0.04 * std::exp(-2 * 0.5 * L), 0.5, 1.0, L - x); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (double x : {0.0, 0.3, 1.0, 1.7, L}) EXPECT_NEAR(horn::Radius(c.p, x), c.radius(x), 1e-12 * (1 + c.radius(x)));
    // At the far end the radius must also agree with the mouth area stored in the profile, not
    // only with the closed form.
    EXPECT_NEAR(horn::Radius(c.p, L), std::sqrt(c.p.mouthArea / kPiExact), 1e-9);
    const HornOutline o = HornProfileOutline(c.p, W, H);
    // Fifty equal steps along the axis, with both ends included, make 51 points.
    ASSERT_EQ(o.lower.size(), 51u);
    ASSERT_EQ(o.upper.size(), 51u);
    const double b = W / (1.1 * L);
    const double widest = std::max(c.radius(0), c.radius(L));
    // One metre is 209 / 2.2 = 95 pixels along the axis. The radius uses the same scale unless the
    // horn would not fit the height, which begins at a radius of about 0.89 m; the widest horn
    // here has 0.56 m, so length and radius are drawn in true proportion.
    const double scale = std::min(b, H / (2.1 * widest));
    for (std::size_t k = 0; k < o.lower.size(); ++k) {
      const double x = L * static_cast<double>(k) / 50;
      const int px = W / 20 + static_cast<int>(std::lround(b * x));
      const long dy = std::lround(scale * c.radius(x));
      EXPECT_EQ(o.lower[k].x, px);
      EXPECT_EQ(o.upper[k].x, px);
      // The vertical position may be off by one pixel for rounding, while the horizontal one must
      // match exactly. Pixel rows count downwards, so the lower edge adds the radius to the centre
      // line.
      EXPECT_NEAR(o.lower[k].y, H / 2 + dy, 1) << k;
      EXPECT_NEAR(o.upper[k].y, H / 2 - dy, 1) << k;
    }
    // Inside the picture.
    for (const PixelPoint& q : o.upper) EXPECT_GE(q.y, 0);
    for (const PixelPoint& q : o.lower) EXPECT_LE(q.y, H);
    // The left margin is 209 / 20 = 10 in whole pixels, and the 2 m horn spans 2 · 95 = 190 more.
    EXPECT_EQ(o.lower.front().x, 10);
    EXPECT_EQ(o.lower.back().x, 10 + 190);
  }
}

// A refusal shows as an empty list of points. The three cases are a horn without length, a radius
// that overflows and a picture without width.
TEST(lsdlg_horn_profile, ProfilesThatCannotBeDrawnGiveNoOutline) {
  EXPECT_TRUE(HornProfileOutline({0.0, 1e-4, 1.0, 0.1, 1.0, true}, 209, 177).lower.empty());
  // Even the radius alone grows by e^800 here, while a double ends near e^709.
  EXPECT_TRUE(HornProfileOutline({2.0, 1e-4, 1.0, 400, 1.0, false}, 209, 177).lower.empty());  // e^1600
  EXPECT_TRUE(HornProfileOutline({2.0, 1e-4, 1.0, 0.1, 1.0, true}, 0, 177).lower.empty());
}

}  // namespace
