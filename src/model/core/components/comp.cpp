#include "comp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "component_base.h"
#include "core/support/helpers.h"
#include "core/document/key_value.h"
#include "core/document/lent_buffer.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"

namespace {

std::string Cut(std::string text, std::size_t maxBytes) {
  CutText(text, maxBytes);
  return text;
}

}  // namespace

TComp::TComp(TComponentBase* ownerComponent, StepMode mode, std::string paramName, double value,
             double min, double max, std::string format, std::string small,
             std::string unitText, double displayScale)
    : valueFormat(Cut(std::move(format), kMaxFormat)),
      smallFormat(Cut(std::move(small), kMaxFormat)),
      val(value),
      minVal(min),
      maxVal(max),
      hardMin(min),
      hardMax(max),
      defaultVal(value),
      scale(displayScale),
      name(Cut(std::move(paramName), kMaxName)),
      unit(Cut(std::move(unitText), kMaxUnit)),
      owner(ownerComponent),
      stepMode(mode) {}

void TComp::SetValue(double v) {
  if (v > maxVal) {
    PutPendingMessage(name + " reached upper limit");
    v = maxVal;
  }
  if (v < minVal) {
    PutPendingMessage(name + " reached lower limit");
    v = minVal;
  }
  val = v;
}

// One tenth of the value's decade (a hundredth below 1); 1e-10 at zero.
double TComp::StepDelta() const {
  double d = val != 0.0 ? std::pow(10.0, std::trunc(std::log10(std::fabs(val))) - 1.0) : 1e-9;
  if (std::fabs(val) < 1.0) d *= 0.1;
  return d;
}

double TComp::Stepped(bool up) const {
  const double v = val;
  const double sign = up ? 1.0 : -1.0;
  switch (stepMode) {
    case StepMode::Decade: return v + sign * StepDelta();
    case StepMode::TenthOfValue: return v + sign * std::max(1e-5, 0.1 * v);
    case StepMode::Tenth: return v + sign * 0.1;
    case StepMode::TowardOne: return v + sign * 0.1 * (v >= 1.0 ? v - 1.0 : 1.0 - v);
    case StepMode::Level: return up ? 1.01 * v : v / 1.01;
    case StepMode::FivePercent: return up ? 1.05 * v : v / 1.05;
  }
  return v;  // a mode no parameter is made with
}

void TComp::StepUp() {
  val = std::min(hardMax, Stepped(true));
  if (val > maxVal) maxVal = val;
}

void TComp::StepDown() {
  val = std::max(hardMin, Stepped(false));
  if (val < minVal) minVal = val;
}

const std::string& TComp::GetDisplayName(bool mark, std::string_view prefix) {
  displayName.assign(prefix);
  if (mark && opt && owner && owner->IsOptimizerTarget()) displayName += '*';
  displayName += name;
  return displayName;
}

const std::string& TComp::GetFormat(int which) const { return which == 1 ? smallFormat : valueFormat; }

std::string TComp::KeyStem() const {
  std::string stem = name;
  SpacesToUnderscores(stem);
  return stem;
}

void TComp::Save(std::ostream& out, std::string_view indent) const {
  const std::string k = KeyStem();
  out << indent << k << ".val=" << FmtE9(val) << '\n';
  out << indent << k << ".minVal=" << FmtE9(minVal) << '\n';
  out << indent << k << ".maxVal=" << FmtE9(maxVal) << '\n';
  out << indent << k << ".opt=" << FmtInt(opt) << '\n';
  out << indent << k << ".fixed=" << FmtInt(fixed) << '\n';
  out << indent << k << ".tol.enable=" << FmtInt(tol.enable) << '\n';
  out << indent << k << ".tol.tup=" << FmtE9(tol.tup) << '\n';
  out << indent << k << ".tol.tdown=" << FmtE9(tol.tdown) << '\n';
}

namespace {

// The keys of a parameter after its stem and ".", in the order a line is
// offered to them. None starts another, so a line holds at most one.
enum class ParamKey { MinVal, MaxVal, Val, Opt, Fixed, TolEnable, TolUp, TolDown, None };
constexpr std::string_view kParamKeys[] = {"minVal", "maxVal", "val", "opt", "fixed", "tol.enable", "tol.tup",
                                           "tol.tdown"};

// Which key of `name` (its stem: blanks as "_") the line (after its indent)
// starts with, found without putting a key together: a reader offers each
// line to every value in turn, and each text made costs a run a lot under
// the sanitizers.
ParamKey KeyOfLine(std::string_view line, std::string_view name) {
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  if (line.size() <= name.size() || line[name.size()] != '.') return ParamKey::None;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (line[i] != (name[i] == ' ' ? '_' : name[i])) return ParamKey::None;
  const std::string_view rest = line.substr(name.size() + 1);
  for (std::size_t k = 0; k < std::size(kParamKeys); ++k)
    if (rest.starts_with(kParamKeys[k])) return static_cast<ParamKey>(k);
  return ParamKey::None;
}

}  // namespace

bool TComp::Load(std::string& line) {
  // Only the key the line starts with is put together and read.
  const ParamKey which = KeyOfLine(line, name);
  if (which == ParamKey::None) return false;
  // The key is put together in one lent buffer (Lent), used by one reader
  // call at a time.
  Lent<std::string> lent;
  std::string& key = *lent;
  key.assign(name);
  SpacesToUnderscores(key);  // KeyStem(), made in place
  key += '.';
  key.append(kParamKeys[static_cast<std::size_t>(which)]);
  // The one check of every record's numbers: the readers of the parts
  // that hold records add none of their own. An optimizer limit past the
  // hard limit on its own side leaves the optimizer the same range and is
  // taken as that limit (the earlier program saved a box's fill with
  // maxVal=100, the fill being held to 1); one past the other hard limit
  // leaves no range and is refused.
  constexpr double kAny = std::numeric_limits<double>::max();
  switch (which) {
    case ParamKey::MinVal:
      if (!ReadKeyChecked(line, key, minVal, {-kAny, hardMax})) return false;
      minVal = std::max(minVal, hardMin);
      return true;
    case ParamKey::MaxVal:
      if (!ReadKeyChecked(line, key, maxVal, {hardMin, kAny})) return false;
      maxVal = std::min(maxVal, hardMax);
      return true;
    case ParamKey::Val: return ReadKeyChecked(line, key, val, HardRange(), defaultVal);
    case ParamKey::Opt: return ReadKeyBool(line, key, opt);
    case ParamKey::Fixed: return ReadKeyBool(line, key, fixed);
    case ParamKey::TolEnable: return ReadKeyBool(line, key, tol.enable);
    case ParamKey::TolUp: return ReadKeyChecked(line, key, tol.tup, tolLimits.up);
    case ParamKey::TolDown: return ReadKeyChecked(line, key, tol.tdown, tolLimits.down);
    case ParamKey::None: break;
  }
  return false;
}
