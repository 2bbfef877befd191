/*
 * Builds, copies and keeps consistent the parameters of one driver unit. A constant table gives
 * every parameter its default, limits and display form, and construction turns the rows into TComp
 * objects and records the resulting state text as the saved one. After an edit,
 * UpdateDependentParameters runs a chain of small formulas chosen by the edited parameter. Each
 * formula reads the current values and writes through Set, which leaves fixed parameters and
 * unusable results alone, so the order of a chain decides which parameter gives way.
 */
#include "ts_speaker.h"

#include <algorithm>
#include <cmath>

#include "loudspeaker/common/acoustics.h"
#include "core/document/app_context.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "loudspeaker/radiation/curve_files.h"
#include "core/curves/data.h"

namespace {

struct ParamSpec {
  const char* name;
  double value, min, max;
  const char* format;
  const char* small;
  const char* unit;
  // Factor from the held value to the unit shown: Mms 0.055 kg times 1000 reads 55 g, Sd 0.03 m²
  // times 10000 reads 300 cm^2.
  double scale;
};

// Rows are looked up by Param value, so they must stand in the order of that enum. A missing row
// would still compile and leave a null name at the end.
constexpr ParamSpec kSpecs[TTSSpeaker::kParamCount] = {
    {"Re", 8.0, 0.01, 10000, "%1.2f", "%1.2f", "Ohm", 1},
    {"Le", 0, 0, 1, "%1.4f", "%1.3f", "mH", 1000},
    {"Reb", 1e-12, 0, 10000, "%1.2f", "%1.2f", "Ohm", 1},
    {"Leb", 1e-12, 0, 1, "%1.4f", "%1.3f", "mH", 1000},
    {"Ke", 0, 0, 10, "%1.2f", "%1.2f", "smH", 1000},
    {"fs", 50, 1, 100000, "%1.2f", "%1.2f", "Hz", 1},
    {"Qms", 2.0, 0.01, 100, "%1.3f", "%1.3f", "", 1},
    {"Qes", 0.5, 0.01, 100, "%1.3f", "%1.3f", "", 1},
    {"Qts", 0.4, 0.01, 100, "%1.3f", "%1.3f", "", 1},
    {"Rms", 2.0, 0.001, 100, "%1.3f", "%1.3f", "Ns/m", 1},
    {"Mmd", 0.05, 1e-5, 10, "%1.3f", "%1.3f", "g", 1000},
    {"Mms", 0.055, 1e-5, 10, "%1.3f", "%1.3f", "g", 1000},
    {"Cms", 0.001, 1e-7, 1, "%1.2f", "%1.2f", "um/N", 1000000},
    {"LambdaS", 1e-12, -1, 1, "%1.1f", "%1.1f", "%", 100},
    {"Vas", 0.1, 1e-6, 100, "%1.4f", "%1.4f", "l", 1000},
    {"Sd", 0.03, 1e-6, 10, "%1.3f", "%1.3f", "cm^2", 10000},
    {"Bl", 9.0, 0.1, 1000, "%1.3f", "%1.2f", "N/A", 1},
    {"Pmax", 1e-12, 1, 10000, "%1.1f", "%1.1f", "W", 1},
    {"Xmax", 1e-12, 0.001, 1, "%1.1f", "%1.1f", "mm", 1000},
    {"hg", 1e-12, 0.001, 1, "%1.1f", "%1.1f", "mm", 1000},
    {"lvc", 1e-12, 0.001, 1, "%1.1f", "%1.1f", "mm", 1000},
    {"Kappa", 0.3, 0.001, 1, "%1.3f", "%1.3f", "", 1},
    {"Tmin", 0.01, 1e-5, 1, "%1.3f", "%1.3f", "msec", 1000},
    {"Tmax", 3.0, 0.1, 100, "%1.2f", "%1.2f", "sec", 1},
};

// With Sd, these five determine fs, the Q values, Mms and Vas through the formulas in
// UpdateDependentParameters.
bool IsOptimisable(int i) {
  using S = TTSSpeaker;
  return i == S::kRe || i == S::kRms || i == S::kMmd || i == S::kCms || i == S::kBl;
}

bool IsOnSchematic(int i) {
  using S = TTSSpeaker;
  return i == S::kRe || i == S::kRms || i == S::kMmd || i == S::kCms || i == S::kSd || i == S::kBl;
}

}  // namespace

// nonLin must exist before InitParameters runs, because the state text taken there for the first
// unit also writes the non-linear model.
TTSSpeaker::TTSSpeaker(TComponentBase* ownerComponent)
    : nonLin(std::make_unique<TTSNonLinModel>()), owner(ownerComponent) {
  InitParameters();
}

TTSSpeaker::~TTSSpeaker() = default;

ToleranceLimits TTSSpeaker::ToleranceLimitsOf(int i) {
  if (i == kCms) return {{0, 1.0}, {-0.8, 0}};
  return {};
}

void TTSSpeaker::InitParameters() {
  for (int i = 0; i < kParamCount; ++i) {
    const ParamSpec& s = kSpecs[i];
    params[i] = std::make_unique<TComp>(owner, StepMode::FivePercent, s.name, s.value, s.min, s.max, s.format,
                                        s.small, s.unit, s.scale);
    params[i]->opt = IsOptimisable(i);
    params[i]->showInLabel = IsOnSchematic(i);
    params[i]->tolLimits = ToleranceLimitsOf(i);
  }
  manufacturer = "Enter brand here";
  model = "Enter model here";
  fileName = "*.unt";
  dualVc = false;
  loaded = false;
  modified = true;
  autoCompute = true;
  vcHeatIncrement = 0;
  vcHeatCoeff = 0.0039;
  vcHeatKperW = 0;
  creepModel = 0;
  acDelay = 0;
  hf.data = MakeSplCurve(owner ? owner->owner : nullptr);
  // A new unit holds the defaults, whose text (names as held, so whatever
  // the design) is the same for every unit: written once, not per unit.
  static const std::string defaults = StateText();
  savedState_ = defaults;
  savedFile_ = fileName;
}

void TTSSpeaker::CopyFrom(const TTSSpeaker& source) {
  if (&source == this) return;
  for (int i = 0; i < kParamCount; ++i) {
    // The assignment may overwrite the owner with the source's, so this unit's own is kept aside
    // and put back.
    TComponentBase* own = params[i]->owner;
    *params[i] = *source.params[i];
    params[i]->owner = own;
  }
  manufacturer = source.manufacturer;
  model = source.model;
  dualVc = source.dualVc;
  release = source.release;
  vcHeatIncrement = source.vcHeatIncrement;
  vcHeatCoeff = source.vcHeatCoeff;
  vcHeatKperW = source.vcHeatKperW;
  creepModel = source.creepModel;
  acDelay = source.acDelay;
  hf.offset = source.hf.offset;
  hf.offsetAuto = source.hf.offsetAuto;
  hf.enable = source.hf.enable;
  hf.freq = source.hf.freq;
  hf.delay = source.hf.delay;
  hf.fName = source.hf.fName;
  hf.curve = source.hf.curve;
  {
    // A curve file the source could not read was reported when it was.
    AppContext* context = owner && owner->owner ? &owner->context() : nullptr;
    const bool report = context && context->reportMissingFiles;
    if (context) context->reportMissingFiles = false;
    LoadHFData(hf);
    if (context) context->reportMissingFiles = report;
  }
  *nonLin = *source.nonLin;
  fileName = source.fileName;
  loaded = source.loaded;
  modified = source.modified;
  autoCompute = source.autoCompute;
  loadProblems.clear();
  // Taking over the source's saved state, rather than calling MarkSaved, keeps edits that its file
  // does not hold showing as unsaved in the copy.
  savedState_ = source.savedState_;
  savedFile_ = source.savedFile_;
}

std::unique_ptr<TTSSpeaker> TTSSpeaker::CreateFromFile(TComponentBase* owner,
                                                       const std::string& name) {
  auto unit = std::make_unique<TTSSpeaker>(owner);
  unit->LoadFromFile(name);
  return unit;
}

void TTSSpeaker::Warn(const std::string& text, const std::string& caption) const {
  if (owner && owner->owner) owner->context().prompter().warning(text, caption);
}

void TTSSpeaker::Set(int i, double v) {
  TComp& p = *params[i];
  // A fixed parameter is skipped without a message. Later steps of the chain then read its old
  // value, and another parameter has to give way.
  if (p.fixed) return;
  // A value beyond the parameter's limits would be refused when the unit is
  // read again (Sd = 10 m² with Cms = 1 m/N gives Vas = 14000 m³).
  if (std::isfinite(v) && v > 0 && v >= p.hardMin && v <= p.hardMax) {
    p.val = v;
  } else {
    PutPendingMessage(p.name + " cannot be derived: the value is kept");
  }
}

// Expects the edited value to be in place already. It runs whatever autoCompute says, and marks
// the unit modified even for a parameter without a rule, such as Le.
void TTSSpeaker::UpdateDependentParameters(int index) {
  modified = true;
  constexpr double K = acoustics::kRhoC2Unit;
  auto w = [&] { return kTwoPiRounded * V(kFs); };
  auto mair = [&] {
    const double a = std::sqrt(V(kSd) / kPiRounded);
    // Mass of the air moving with the cone, for a radius a taken from Sd: 0.03 m² gives a = 0.0977
    // m and about 0.0029 kg, so Mms 0.055 leaves Mmd near 0.052.
    return 3.15 * a * a * a;
  };
  auto B = [&] { Set(kBl, std::sqrt(V(kRe) * w() * V(kMms) / V(kQes))); };
  auto E = [&] { Set(kQes, w() * V(kMms) * V(kRe) / (V(kBl) * V(kBl))); };
  auto T = [&] { Set(kQts, 1.0 / (1.0 / V(kQes) + 1.0 / V(kQms))); };
  auto M = [&] { Set(kMms, 1.0 / (w() * w() * V(kCms))); };
  auto C = [&] { Set(kCms, 1.0 / (w() * w() * V(kMms))); };
  // An Mms below the air mass gives a negative result, which Set refuses, so Mmd stays as it was.
  auto D = [&] { Set(kMmd, V(kMms) - mair()); };
  auto F = [&] { Set(kFs, 1.0 / (kTwoPiRounded * std::sqrt(V(kMms) * V(kCms)))); };
  auto Vs = [&] { Set(kVas, K * V(kSd) * V(kSd) * V(kCms)); };
  auto CV = [&] { Set(kCms, V(kVas) / (K * V(kSd) * V(kSd))); };
  auto QM = [&] { Set(kQms, w() * V(kMms) / V(kRms)); };
  auto RM = [&] { Set(kRms, w() * V(kMms) / V(kQms)); };
  auto R = [&] { Set(kRe, V(kBl) * V(kBl) * V(kQes) / (w() * V(kMms))); };

  // Many chains hold a formula and later its inverse. If the first could write its result, the
  // second only finds the value already there; if its target is fixed, the second moves the
  // partner instead. On a Re edit, B raises Bl by 1.41 when Re doubles and E finds Qes unchanged,
  // but with Bl fixed E doubles Qes.
  switch (index) {
    case kRe: B(); E(); T(); break;
    case kFs:
      M();
      Set(kMmd, 1.0 / (w() * w() * V(kCms)) - mair());
      C();
      Set(kVas, K * V(kSd) * V(kSd) / (w() * w() * V(kMms)));
      E(); R(); QM(); RM(); T(); B();
      break;
    case kQms: T(); RM(); break;
    case kQes: T(); B(); break;
    case kQts:
      // The floor of 0.01 caps the result at 100, the table's upper limit for Qms, and covers a
      // Qts at or above Qes. Qts 0.4 with Qes 0.5 gives 1 / (2.5 - 2) = 2. Qts 0.6 with Qes 0.5
      // gives Qms 100, and the next step then raises Qes to about 0.604.
      Set(kQms, 1.0 / std::max(0.01, 1.0 / V(kQts) - 1.0 / V(kQes)));
      if (V(kQes) > 1e-6 && V(kQts) > 1e-6 && V(kQes) != V(kQts))
        Set(kQes, 1.0 / std::max(0.01, 1.0 / V(kQts) - 1.0 / V(kQms)));
      RM(); B();
      break;
    case kRms:
      QM();
      if (V(kQes) > 1e-6 && V(kQms) > 1e-6) T();
      break;
    case kMmd:
      Set(kMms, V(kMmd) + mair());
      F(); C(); QM(); RM(); E(); T(); B();
      break;
    case kMms: D(); F(); C(); QM(); RM(); E(); T(); B(); break;
    // A Cms edit holds fs and lets the mass follow: twice the Cms halves Mms.
    case kCms: M(); D(); F(); Vs(); QM(); E(); T(); break;
    // A Vas edit holds the mass instead: four times the Vas gives four times the Cms and half the
    // fs. F must come before M, or M would change Mms to suit the old fs.
    case kVas: CV(); F(); M(); D(); Vs(); QM(); E(); T(); break;
    case kSd: Vs(); F(); CV(); M(); D(); QM(); E(); T(); break;
    case kBl: E(); T(); break;
    default: break;
  }
}
