/*
 * Turns design targets such as cut-off, Q and reference part into member values of a component
 * group, and back again. The constructor builds the target lists per wizard type, loadFromGroup
 * fills them from the parts in place, and apply computes new values from them. Filters and ladders
 * go by part name through setPart, while enclosures are written straight into the box, port and
 * radiator objects, each recomputed after it changes. A WizardOutcome travels through every step
 * of apply and collects the written names, the messages and whether to solve. Enclosure types hold
 * no targets: they work from the driver's parameters and the two list choices.
 */
#include "wizard_design.h"

#include <algorithm>
#include <cmath>

#include "abr_component.h"
#include "loudspeaker/common/acoustics.h"
#include "alignment_tables.h"
#include "box_component.h"
#include "core/components/component_group.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "core/settings/gen_settings.h"
#include "dialog_models.h"
#include "port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"

// The wizard types by name (TComponentGroup::WizardType).
using enum TComponentGroup::WizardType;

namespace {

constexpr char kCaption[] = "Wizard";

// Plain data, so that the specs below can be constexpr; MakeTarget turns one into a live TComp.
// The value and its limits are in the unit the formulas use, and scale leads to the shown unit:
// Rref is held as 10000 ohms and 10000 * 0.001 gives 10 kOhm.
struct TargetSpec {
  const char* name;
  StepMode stepMode;
  double value, min, max;
  const char* format;
  const char* unit;
  double scale;
};

constexpr TargetSpec kFc = {"fc", StepMode::Decade, 1000, 1, 100000, "%1.1f", "Hz", 1};
constexpr TargetSpec kQ = {"Q", StepMode::Tenth, 0.707, 0.05, 100, "%1.4f", "", 1};
// Takes the spec by value, so the shared constant keeps its own name. The new name is also the key
// that target() looks up.
TargetSpec Renamed(TargetSpec s, const char* name) {
  s.name = name;
  return s;
}
constexpr TargetSpec kRref = {"Rref", StepMode::FivePercent, 10000, 1, 1e6, "%1.1f", "kOhm", 0.001};
constexpr TargetSpec kCref = {"Cref", StepMode::FivePercent, 1e-6, 1e-12, 1.0, "%1.2e", "F", 1};
// Held in microseconds, unlike the other specs, which use base units; the allpass formulas convert
// with 1e6 and 1e-6.
constexpr TargetSpec kTd = {"Td", StepMode::Decade, 1000, 0.01, 100000, "%1.2f", "us", 1};
constexpr TargetSpec kZnom = {"Znom", StepMode::FivePercent, 8.0, 1, 1e6, "%1.2f", "Ohm", 1};
constexpr TargetSpec kRmin = {"Rmin", StepMode::FivePercent, 8.0, 1, 1e6, "%1.2f", "Ohm", 1};
constexpr TargetSpec kRmax = {"Rmax", StepMode::FivePercent, 8.0, 1, 1e6, "%1.2f", "Ohm", 1};
constexpr TargetSpec kHpFc = {"HP fc", StepMode::Decade, 500, 1, 100000, "%1.1f", "Hz", 1};
constexpr TargetSpec kLpFc = {"LP fc", StepMode::Decade, 5000, 1, 100000, "%1.1f", "Hz", 1};
constexpr TargetSpec kLadderZnom = {"Znom", StepMode::FivePercent, 8.0, 0.1, 100000, "%1.2f", "Ohm", 1};

// The target has no owning component (null), and the caller owns the result.
std::unique_ptr<TComp> MakeTarget(const TargetSpec& s) {
  return std::make_unique<TComp>(nullptr, s.stepMode, s.name, s.value, s.min, s.max, s.format, "%1.4f",
                                 s.unit, s.scale);
}

// Recomputes a member over the frequency points of its owner's settings after its values were
// changed directly. Without an owner or settings it does nothing.
void ComputeMember(TComponentBase& c) {
  if (c.owner && c.owner->settings) c.Compute(c.owner->settings->s.data());
}

// Ladder element factors by order.
double LadderFactor(int order, int k) {
  // Row is order - 1, column is the part counted from 0. The order must be 1 to 4 and k below the
  // order: the unused places are zero, and the high-pass formulas divide by the factor.
  static constexpr double kFactors[4][4] = {
      {1.0}, {1.414, 0.707}, {1.5, 1.333, 0.5}, {1.531, 1.577, 1.082, 0.383}};
  return kFactors[order - 1][k];
}

// Indexed by the wizard type's number, so the order must follow the enum. The same numbers are
// used as bare literals in the constructor and in applyLadder.
const char* const kTypeNames[WizardDesign::kTypeCount] = {
    "",
    "2nd order LP filter",
    "2nd order HP filter",
    "2nd order HP EQ",
    "Passive allpass",
    "Series resonance",
    "Parallel resonance",
    "Closed box",
    "Bassreflex box",
    "Passive radiator box",
    "Bandpass type I",
    "Bandpass type III",
    "Bandpass type II",
    "Passive HP/LP"};

// Runs parallel to the closed-box items in AList: item 2, the initial one, reads 0.707 in both.
// Change the two together.
constexpr double kClosedBoxQtc[] = {0.5, 0.577, 0.707, 0.8, 0.9, 1.0, 1.1, 1.2, 1.5};

// The connected driver's parameters.
struct DriverValues {
  double fs, qms, qes, qts, nVas;
};

}  // namespace

const char* WizardDesign::TypeName(int type) {
  return type >= WT_NONE && type < kTypeCount ? kTypeNames[type] : "";
}

// The index of the chosen item comes back as WizardChoices::a and is used directly as a table
// index or cast to an alignment, so the order of the items carries meaning.
WizardDesign::ChoiceList WizardDesign::AList(int type) {
  switch (type) {
    case WT_CLOSED_BOX:
      return {"Alignment",
              {"Q=0.5,  Critically damped", "Q=0.577 Bessel, max flat delay resp.",
               "Q=0.707 Butterworth, max flat amplitude resp.", "Q=0.8   Equal ripple resp",
               "Q=0.9   Chebychev, equal ripple resp.", "Q=1.0   Chebychev, equal ripple resp.",
               "Q=1.1   Chebychev, equal ripple resp.", "Q=1.2   Chebychev, equal ripple resp.",
               "Q=1.5   Chebychev, equal ripple resp."},
              2};
    case WT_BASS_REFLEX: return {"Alignment", {"SBB4 / BB4", "QB3 / SQB3", "SC4 / C4"}, 0};
    case WT_BANDPASS_1: return {"Passband ripple", {"0.0dB", "0.35dB", "1.25dB"}, 0};
    default: return {};
  }
}

WizardDesign::ChoiceList WizardDesign::BList(int type) {
  if (type == WT_BASS_REFLEX) return {"Box Q factor", {"Q=3", "Q=7", "Q=15"}, 0};
  if (type == WT_BANDPASS_1) {
    // Item i stands for i - 8 dB, so the initial index 8 is 0dB, and the 17 items match the clamp
    // to 0..16 in applyEnclosure.
    ChoiceList list{"Sensitivity", {}, 8};
    for (int g = -8; g <= 8; ++g) list.items.push_back(FmtInt(g).str() + "dB");
    return list;
  }
  return {};
}

WizardChoices WizardDesign::InitialChoices(int type) { return {AList(type).initial, BList(type).initial}; }

// Adds targets in the order in which the grid shows them. Types that get none here keep an empty
// list.
WizardDesign::WizardDesign(TComponentGroup& g) : group(g) {
  auto add = [this](int type, std::initializer_list<TargetSpec> specs) {
    for (const TargetSpec& s : specs) targets_[type].push_back(MakeTarget(s));
  };
  add(1, {kFc, kQ, kRref});
  add(2, {kFc, kQ, kCref});
  add(3, {Renamed(kFc, "fo"), Renamed(kQ, "Qo"), Renamed(kFc, "fp"), Renamed(kQ, "Qp"), kCref});
  add(4, {kTd, kZnom});
  add(5, {Renamed(kFc, "fo"), kQ, kRmin});
  add(6, {Renamed(kFc, "fo"), kQ, kRmax});
  // Counts the names found, not their positions. applyLadder then writes that many names from the
  // start of the list, so a ladder has to be filled without gaps: L1 and C2 give order 2.
  for (const char* name : {"L1", "C2", "L3", "C4"}) lpPartCount += group.FindPart(name) ? 1 : 0;
  for (const char* name : {"C1", "L2", "C3", "L4"}) hpPartCount += group.FindPart(name) ? 1 : 0;
  if (lpPartCount >= 1 && hpPartCount >= 1) {
    add(13, {kHpFc, kLpFc, kLadderZnom});
  } else if (hpPartCount == 0) {
    // Also taken when the group has no ladder parts at all.
    add(13, {kLpFc, kLadderZnom});
  } else {
    add(13, {kHpFc, kLadderZnom});
  }
}

WizardDesign::~WizardDesign() = default;

// The pointers stay owned by this object and must not outlive it. A type out of range gives an
// empty list.
std::vector<TComp*> WizardDesign::targets(int type) {
  std::vector<TComp*> out;
  if (!(type >= WT_NONE && type < kTypeCount)) return out;
  for (auto& t : targets_[type]) out.push_back(t.get());
  return out;
}

// The type is used as an index unchecked, so callers must pass a valid one. An unknown name yields
// one shared placeholder instead of failing, which means a misspelt name goes unnoticed: writes to
// it reach no target.
TComp& WizardDesign::target(int type, const std::string& name) {
  for (auto& t : targets_[type]) {
    if (t->name == name) return *t;
  }
  static TComp none(nullptr, StepMode::Decade, "", 0, 0, 0, "", "", "", 1);
  return none;
}

// The inverse of applyFilter for the group's own wizard type. Enclosure types leave paramCount as
// it was.
void WizardDesign::loadFromGroup() {
  const int type = group.wizardType;
  auto v = [this](const char* name) { return group.GetPartValue(name); };
  auto set = [&](const char* name, double value) { target(type, name).val = value; };
  switch (type) {
    case WT_LOWPASS_2:
    case WT_HIGHPASS_2: {
      const double r1 = v("R1"), r2 = v("R2"), c1 = v("C1"), c2 = v("C2");
      // Holds for unequal parts too, so hand-edited values can be read back. With the parts
      // applyFilter writes (equal resistors, C1 = 4Q²·C2), it returns exactly the fc and Q asked
      // for.
      const double w0 = 1 / std::sqrt(r1 * r2 * c1 * c2);
      set("fc", w0 / kTwoPiRounded);
      if (type == WT_LOWPASS_2) {
        set("Q", 1 / (w0 * c2 * (r1 + r2)));
        set("Rref", r2);
      } else {
        set("Q", 1 / (w0 * r1 * (c1 + c2)));
        set("Cref", c2);
      }
      paramCount = 3;
      break;
    }
    case WT_HIGHPASS_EQ_2: {
      const double r1 = v("R1"), r2 = v("R2"), r3 = v("R3"), c1 = v("C1"), c2 = v("C2"), c3 = v("C3");
      set("fo", 1 / (kTwoPiRounded * r1 * std::sqrt(c1 * c2)));
      set("Qo", std::sqrt(c1 / c2) * r1 / (2 * r1 + r2));
      set("fp", 1 / (kTwoPiRounded * r3 * std::sqrt(c2 * c3)));
      set("Qp", std::sqrt(c3 / c2) * r3 / (r2 + 2 * r3));
      set("Cref", c2);
      paramCount = 5;
      break;
    }
    case WT_PASSIVE_ALLPASS: {
      const double l = v("L"), c = v("C");
      // The delay target is a quarter period of the LC resonance: 250 Hz gives 1e6 / (4 * 250) =
      // 1000 us.
      const double f0 = 1 / (kTwoPiRounded * std::sqrt(l * c));
      set("Td", 1e6 / (4 * f0));
      set("Znom", 1 / (kTwoPiRounded * f0 * c));
      paramCount = 2;
      break;
    }
    case WT_SERIES_RESONANCE:
    case WT_PARALLEL_RESONANCE: {
      const double l = v("L"), c = v("C"), r = v("R");
      const double w0 = 1 / std::sqrt(l * c);
      set("fo", w0 / kTwoPiRounded);
      set("Q", type == WT_SERIES_RESONANCE ? w0 * l / r : r / (w0 * l));
      set(type == WT_SERIES_RESONANCE ? "Rmin" : "Rmax", r);
      paramCount = 3;
      break;
    }
    // Only the number of targets is set, three when both cut-offs exist; the ladder's targets are
    // not derived from its parts.
    case WT_PASSIVE_HPLP: paramCount = lpPartCount >= 1 && hpPartCount >= 1 ? 3 : 2; break;
    default: break;
  }
}

// The one way filter and ladder values reach the group, so that the written list stays in step
// with what was set.
void WizardDesign::setPart(WizardOutcome& out, const std::string& name, double value) {
  group.SetPartValue(name, value);
  out.written.push_back(name);
}

// Works on the type passed in, not on group.wizardType. The range tests depend on the enum keeping
// the filter types together and the enclosure types together.
WizardOutcome WizardDesign::apply(int type, const WizardChoices& choices) {
  WizardOutcome out;
  if (type >= WT_LOWPASS_2 && type <= WT_PARALLEL_RESONANCE) {
    applyFilter(type, out);
  } else if (type == WT_PASSIVE_HPLP) {
    applyLadder(out);
    out.solve = true;
  } else if (type >= WT_CLOSED_BOX && type <= WT_BANDPASS_3) {
    applyEnclosure(type, choices, out);
  } else {
    // These two types write no values but still ask for a solve; an unknown type does not.
    out.solve = type == WT_NONE || type == WT_BANDPASS_2;
  }
  return out;
}

void WizardDesign::applyFilter(int type, WizardOutcome& out) {
  auto t = [&](const char* name) { return target(type, name).val; };
  switch (type) {
    case WT_LOWPASS_2: {
      const double rref = t("Rref"), q = t("Q");
      // With fc 1000 Hz, Q 0.707 and Rref 10 kOhm, C2 becomes about 11.3 nF and C1, 4Q² (about 2)
      // times as large, about 22.5 nF.
      const double c = 1 / (kTwoPiRounded * t("fc") * rref * 2 * q);
      setPart(out, "R1", rref);
      setPart(out, "R2", rref);
      setPart(out, "C1", 4 * q * q * c);
      setPart(out, "C2", c);
      break;
    }
    case WT_HIGHPASS_2: {
      const double cref = t("Cref"), q = t("Q");
      // The low-pass with resistors and capacitors exchanged: at 1000 Hz, Q 0.707 and 1 uF, R1 is
      // about 113 ohms and R2 about 225 ohms.
      const double r = 1 / (kTwoPiRounded * t("fc") * cref * 2 * q);
      setPart(out, "R1", r);
      setPart(out, "R2", 4 * q * q * r);
      setPart(out, "C1", cref);
      setPart(out, "C2", cref);
      break;
    }
    case WT_HIGHPASS_EQ_2: {
      const double fo = t("fo"), qo = t("Qo"), fp = t("fp"), qp = t("Qp"), cref = t("Cref");
      const double d = qo / qp - fp / fo;
      // k sets R2 = 2k·R1, so it must be positive for the circuit to exist. For fo 50, Qo 1, fp 25
      // and Qp 0.707, d is 1.414 - 0.5 = 0.914 and k is (2 - 1.414) / 0.914, about 0.64. The
      // negated test below also rejects a k that is not a number, as when both pairs are equal.
      const double k = (fo / fp - qo / qp) / d;
      // A residue of rounding counts as zero: k would be noise.
      if (std::abs(d) <= 1e-12 * (std::abs(qo / qp) + std::abs(fp / fo)) || !(k > 0)) {
        // Returns before any part is written and with solve still false, so the group stays as it
        // was.
        out.messages.push_back({"Set other values for any of Fo,Qo,Fp,Qp and try again", "Bad values"});
        return;
      }
      // m is the square root of C1/C2, chosen so that Qo comes back as m / (2 + 2k), the form in
      // which loadFromGroup reads it.
      const double m = (k + 1) * 2 * qo;
      const double r1 = 1 / (kTwoPiRounded * fo * cref * m);
      setPart(out, "R1", r1);
      setPart(out, "R2", 2 * k * r1);
      setPart(out, "R3", (fo / fp) * (fo / fp) * r1);
      setPart(out, "C1", m * m * cref);
      setPart(out, "C2", cref);
      setPart(out, "C3", (fp / fo) * (fp / fo) * m * m * cref);
      break;
    }
    case WT_PASSIVE_ALLPASS: {
      // The resonance lies where a quarter period equals Td: 1000 us gives 250 Hz, and with 8 ohms
      // about 79.6 uF and 5.09 mH.
      const double w0 = kTwoPiRounded / (4 * t("Td") * 1e-6);
      const double c = 1 / (w0 * t("Znom"));
      setPart(out, "L", 1 / (w0 * w0 * c));
      setPart(out, "C", c);
      break;
    }
    case WT_SERIES_RESONANCE:
    case WT_PARALLEL_RESONANCE: {
      const double w = kTwoPiRounded * t("fo"), q = t("Q");
      const double r = t(type == WT_SERIES_RESONANCE ? "Rmin" : "Rmax");
      // Q is wL/R for the series circuit and R/(wL) for the parallel one, hence the two forms. At
      // 1000 Hz, Q 0.707 and 8 ohms, L is about 0.90 mH in series and 1.80 mH in parallel; C then
      // follows from the resonance.
      const double l = type == WT_SERIES_RESONANCE ? r * q / w : r / (w * q);
      setPart(out, "R", r);
      setPart(out, "L", l);
      setPart(out, "C", 1 / (w * w * l));
      break;
    }
    default: break;
  }
  out.solve = true;
}

// The part count is the filter order, and both halves share one Znom. A cut-off is read only when
// its half has parts, because otherwise its target does not exist.
void WizardDesign::applyLadder(WizardOutcome& out) {
  const double znom = target(13, "Znom").val;
  if (lpPartCount >= 1) {
    const double w = kTwoPiRounded * target(13, "LP fc").val;
    const char* names[4] = {"L1", "C2", "L3", "C4"};
    for (int k = 0; k < lpPartCount; ++k) {
      const double f = LadderFactor(lpPartCount, k);
      // Even k is an inductor, odd k a capacitor. Order 2 at 5000 Hz and 8 ohms gives L1 about
      // 0.36 mH and C2 about 2.8 uF.
      setPart(out, names[k], k % 2 == 0 ? f * znom / w : f / (znom * w));
    }
  }
  if (hpPartCount >= 1) {
    const double w = kTwoPiRounded * target(13, "HP fc").val;
    const char* names[4] = {"C1", "L2", "C3", "L4"};
    for (int k = 0; k < hpPartCount; ++k) {
      const double f = LadderFactor(hpPartCount, k);
      // The reciprocal of the low-pass, with the part kinds swapped: order 2 at 500 Hz and 8 ohms
      // gives C1 about 28 uF and L2 about 3.6 mH.
      setPart(out, names[k], k % 2 == 0 ? 1 / (f * znom * w) : znom / (f * w));
    }
  }
}

namespace {

// Bypasses setPart, so the caller adds the box to the written list itself.
void SetBox(TBoxComponent& box, double volume, double qb, double fill) {
  auto& v = box.current();
  v.V.val = volume;
  v.Qb.val = qb;
  v.fill.val = fill;
  ComputeMember(box);
}

// Compares identity: a member that refers to no box, or to another than the one being designed,
// counts as not linked and is reported.
bool Linked(TComponentBase& member, TBoxComponent* resolved, TBoxComponent& box, WizardOutcome& out) {
  if (resolved == &box) return true;
  out.messages.push_back({member.nickName + " is not linked to its box", kCaption});
  return false;
}

// The port's own tuning for fb against its box; the port is unchanged when
// it cannot reach it.
void TunePort(TPortComponent& port, TBoxComponent& box, double fb, WizardOutcome& out) {
  if (!Linked(port, port.ResolvedBox(), box, out)) return;
  auto& d = port.current();
  // TuneLength reads its goal from Fb, so the goal has to be stored first. On failure it leaves
  // the port alone, but this Fb was set here and must be put back here.
  const double before = d.Fb.val;
  d.Fb.val = fb;
  if (!port.TuneLength()) {
    d.Fb.val = before;
    std::string text;
    if (TakePendingMessage(text)) out.messages.push_back({text, kCaption});
    return;
  }
  ComputeMember(port);
}

}  // namespace

void WizardDesign::applyEnclosure(int type, const WizardChoices& choices, WizardOutcome& out) {
  out.solve = true;
  // Every member the design needs, looked up at once: what is missing is
  // said in one message, not one box per member.
  const EnclosureMembers members = FindMembers(group);
  // The cast also gives null for a driver of another kind. Nothing is missing by name then, which
  // is why the message below has a fallback text.
  auto* driver = dynamic_cast<TTSDriverComponent*>(members.driver);
  if (!members.missing.empty() || !driver) {
    const std::string text = MissingMembersText(members);
    out.messages.push_back({text.empty() ? "Cannot find loudspeaker unit" : text, "Error"});
    return;
  }
  // The same found box or port plays a different part by type: box1 is the only box of the simple
  // enclosures but the front box of a bandpass. Pointers that do not apply stay null, so each case
  // may use only its own.
  TBoxComponent* mainBox = type <= WT_PASSIVE_RADIATOR ? members.box1 : nullptr;
  TBoxComponent* frontBox = type >= WT_BANDPASS_1 ? members.box1 : nullptr;
  TBoxComponent* rearBox = members.box2;
  TPortComponent* mainPort = type == WT_BASS_REFLEX || type == WT_BANDPASS_1 ? members.port1 : nullptr;
  TPortComponent* frontPort = type == WT_BANDPASS_3 ? members.port1 : nullptr;
  TPortComponent* rearPort = type == WT_BANDPASS_3 ? members.port2 : nullptr;
  TABRComponent* radiator = members.abr;

  const TTSSpeaker& unit = driver->unit();
  const double fs = unit.V(TTSSpeaker::kFs), qms = unit.V(TTSSpeaker::kQms);
  const double qes = unit.V(TTSSpeaker::kQes), vas = unit.V(TTSSpeaker::kVas);
  // Everything below divides by or scales with these values. The negated test catches NaN as well
  // as zero and negatives, and solve is taken back.
  for (double v : {fs, qms, qes, vas}) {
    if (!(std::isfinite(v) && v > 0)) {
      out.messages.push_back({"Driver parameters fs, Qes, Qms and Vas must be positive numbers", kCaption});
      out.solve = false;
      return;
    }
  }
  // The two losses combine like parallel resistors: Qes 0.4 and Qms 4 give 0.364.
  const double qts = 1 / (1 / qes + 1 / qms);
  const double nVas = std::max(1, driver->nUnits) * vas;

  switch (type) {
    case WT_CLOSED_BOX: {
      const int item = std::clamp(choices.a, 0, 8);
      const double qtc = kClosedBoxQtc[item];
      // The volume formula needs Qtc above Qts; the 1% margin keeps its divisor from nearing zero.
      // With Qts 0.4 and Qtc 0.707 the box is nVas / (3.12 - 1), about 0.47 nVas.
      if (qtc <= 1.01 * qts) {
        out.messages.push_back({"Driver Qts too high for selected alignment", ""});
        return;
      }
      SetBox(*mainBox, nVas / ((qtc / qts) * (qtc / qts) - 1), 15, 0);
      out.written.push_back("Box");
      break;
    }
    case WT_BASS_REFLEX: {
      const int boxQ = std::clamp(choices.b, 0, 2);
      const auto which = static_cast<alignment::VentedAlignment>(std::clamp(choices.a, 0, 2));
      const alignment::Tuning t = alignment::Vented(which, boxQ, qts);
      static constexpr double kQb[3] = {3, 7, 15};
      static constexpr double kFill[3] = {0.7, 0.3, 0};
      // Filling lets the box be smaller: fill 0.7 divides the volume by 1.14, fill 0.3 by 1.06.
      // The box is set before the port, which is tuned against it.
      SetBox(*mainBox, nVas / t.alpha / (1 + 0.2 * kFill[boxQ]), kQb[boxQ], kFill[boxQ]);
      out.written.push_back("Box");
      TunePort(*mainPort, *mainBox, t.h * fs, out);
      out.written.push_back("Port");
      break;
    }
    case WT_PASSIVE_RADIATOR: {
      const AlignmentRadiatorRow& row = alignment::Radiator()[alignment::RadiatorRow(qts)];
      const double volume = nVas / row.alpha / (1 + 0.2 * 0.3);
      const double fb = row.h * fs;
      const bool linked = radiator->ResolvedBox() == mainBox;
      if (linked) {
        // The mass that fb will ask for, before anything is written.
        const auto& r = radiator->current();
        const double cmp = nVas / (r.Sd.val * r.Sd.val * acoustics::kRhoC2Unit);
        const double cb = TABRComponent::BoxComplianceFor(volume, 0.3, r.nUnits, r.Sd.val);
        // Box and suspension act together, so the combined compliance is below either one. The
        // moving mass must resonate with it at fb, and the air mass already supplies a part of
        // that.
        const double cs = 1 / (1 / cb + 1 / cmp);
        const double w = kTwoPiRounded * fb;
        const double mmp = 1 / (w * w * cs) - radiator->AirMass();
        // Refuses before the box is touched, so a design out of reach changes nothing and is not
        // solved.
        if (!(mmp >= r.Mmp.hardMin)) {
          out.messages.push_back({"Passive radiator cannot reach fb = " + FmtFixed(fb, 2).str() +
                                      " Hz: Mmp would be " + FmtGeneral(mmp * 1000, 3).str() + " g",
                                  kCaption});
          out.solve = false;
          return;
        }
      }
      SetBox(*mainBox, volume, 7, 0.3);
      out.written.push_back("Box");
      if (!Linked(*radiator, radiator->ResolvedBox(), *mainBox, out)) break;
      auto& r = radiator->current();
      // Vap goes first, since the mass needed for fb depends on the suspension compliance that Vap
      // gives. Each field is followed by its own update.
      r.Vap.val = nVas;
      radiator->UpdateDependentParameters(TABRComponent::kVap);
      r.fb.val = fb;
      radiator->UpdateDependentParameters(TABRComponent::kFb);
      r.Qmp.val = 10;
      radiator->UpdateDependentParameters(TABRComponent::kQmp);
      ComputeMember(*radiator);
      out.written.push_back("ABR");
      break;
    }
    case WT_BANDPASS_1: {
      const int ripple = std::clamp(choices.a, 0, 2);
      const int gain = std::clamp(choices.b, 0, 16);
      const double qbp = alignment::Bandpass1()[gain].qbp[ripple];
      const double s = alignment::kBandpass1S[ripple];
      if (!(1.01 * qts < qbp)) return;  // nothing to design, as documented
      // The closed-box formula with qbp as the target Q: qbp twice Qts gives a rear box of nVas /
      // 3.
      SetBox(*rearBox, nVas / ((qbp / qts) * (qbp / qts) - 1), 30, 0);
      SetBox(*frontBox, (2 * s * qts) * (2 * s * qts) * nVas, 30, 0);
      out.written.insert(out.written.end(), {"Rear box", "Front box"});
      // The port is tuned to the resonance of the driver in its rear box: fs 40 Hz and qbp / qts =
      // 2 give 80 Hz.
      TunePort(*mainPort, *frontBox, qbp * fs / qts, out);
      out.written.push_back("Port");
      break;
    }
    case WT_BANDPASS_3: {
      // The row holds ratios: volumes scale with nVas and tunings with fs. Both boxes are set
      // before either port is tuned, each port against its own box.
      const AlignmentBandpass3Row& row = alignment::Bandpass3()[alignment::Bandpass3Row(qts)];
      SetBox(*frontBox, row.vf * nVas, 30, 0);
      SetBox(*rearBox, row.vr * nVas, 30, 0);
      out.written.insert(out.written.end(), {"Rear box", "Front box"});
      TunePort(*frontPort, *frontBox, row.f1 * fs, out);
      TunePort(*rearPort, *rearBox, row.f2 * fs, out);
      out.written.insert(out.written.end(), {"Rear port", "Front port"});
      break;
    }
    default: break;
  }
}
