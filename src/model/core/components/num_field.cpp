#include "num_field.h"

#include <cmath>
#include <limits>

#include "core/document/number_text.h"
#include "core/document/typed_number.h"

namespace {

// A number shown as zero is shown without a sign ("-0.000" is "0.000").
std::string WithoutSignOfZero(std::string s) {
  // Only the number's own sign: an exponent's minus stays ("4.000e-04").
  const std::size_t mantissaEnd = s.find_first_of("eE");
  const std::size_t minus = s.find('-');
  if (minus == std::string::npos || minus > mantissaEnd) return s;
  for (std::size_t i = minus + 1; i < s.size() && i < mantissaEnd; ++i)
    if (s[i] >= '1' && s[i] <= '9') return s;
  s.erase(minus, 1);
  return s;
}

// A refused value named as the user typed it, or, for a long text, in short
// form ("1e+300", not three hundred digits).
std::string TypedAsNamed(std::string_view typed) {
  constexpr std::size_t kLongest = 20;
  const std::string_view trimmed = TrimmedBlanks(typed);
  if (trimmed.size() <= kLongest) return std::string(trimmed);
  const std::optional<TypedNumber> x = readNumberAndSuffix(trimmed);
  return x ? FmtGeneral(x->value, 6).str() : std::string(trimmed.substr(0, kLongest)) + "...";
}

}  // namespace

void NumField::init(std::string_view fmt, double min, double max, double step, double bigStep,
                    EMode mode) {
  limits(min, max);
  steps(step, bigStep, mode);
  format(fmt);
}

void NumField::init20Log10(std::string_view fmt, double minDb, double maxDb, double stepDb,
                           double bigStepDb) {
  double low = std::pow(10.0, minDb / 20.0);
  if (std::isnan(low)) low = 0;  // -inf dB gives 0 already; NaN must not reach the limits
  limits(low, std::pow(10.0, maxDb / 20.0));
  steps(std::pow(10.0, stepDb / 20.0), std::pow(10.0, bigStepDb / 20.0), EMode::Multiplicative);
  dB_ = true;
  format(fmt);
}

void NumField::limits(double min, double max) {
  minValue_ = min;
  maxValue_ = max;
  leastMagnitude_ = 0;
}

void NumField::steps(double step, double bigStep, EMode mode) {
  step_ = step;
  bigStep_ = bigStep;
  mode_ = mode;
}

void NumField::format(std::string_view fmt) {
  formatText_ = std::string(fmt.substr(0, kMaxFormat));
}

std::optional<double> NumField::read(std::string_view text) const {
  const std::optional<TypedNumber> x = readNumberAndSuffix(text.substr(0, kMaxText));
  if (!x || !x->rest.empty()) return std::nullopt;
  if (dB_) return std::pow(10.0, 0.05 * x->value) / scale_;
  // "-0" is 0: a negative zero would show and be saved with its sign.
  if (x->value == 0) return 0.0;
  // A number in exponent form is already in the bound variable's units.
  if (x->exponent) return x->value;
  return x->value / scale_;
}

bool NumField::unchanged(std::string_view typed) const { return TrimmedBlanks(typed) == TrimmedBlanks(text()); }

std::string NumField::rangeTextFor(std::optional<double> typed) const {
  // Limits a user never meets (1e30 on a value) are left out, unless the
  // typed value passed one; a positive lower limit too small to show stands
  // for "above 0".
  constexpr double kHuge = 1e15, kTiny = 1e-12;
  const auto shown = [this](double v) { return dB_ ? 20.0 * std::log10(v * scale_) : v * scale_; };
  const double low = shown(minValue_), high = shown(maxValue_);
  const bool hasHigh = high < kHuge || (typed && *typed > maxValue_);
  const bool aboveZero = low > 0 && low < kTiny && !(typed && *typed > 0 && *typed < minValue_);
  const bool hasLow = low > -kHuge || aboveZero || (typed && *typed < minValue_);
  const std::string lowText = aboveZero ? "above 0" : FmtGeneral(low, 6).str();
  const std::string highText = FmtGeneral(high, 6).str();
  std::string range = "any number";
  if (hasLow && hasHigh) range = aboveZero ? "above 0, at most " + highText : lowText + " to " + highText;
  else if (hasLow) range = aboveZero ? lowText : "at least " + lowText;
  else if (hasHigh) range = "at most " + highText;
  // Said only where the range itself does not keep values away from 0.
  if (leastMagnitude_ <= 0 || minValue_ >= leastMagnitude_ || maxValue_ <= -leastMagnitude_) return range;
  const std::string least = "0, or a size of at least " + FmtGeneral(std::fabs(shown(leastMagnitude_)), 6).str();
  return range == "any number" ? least : range + "; " + least;
}

std::optional<double> NumField::accept(std::string_view typed) {
  const std::optional<double> v = read(typed);
  if (!v) {
    std::string_view quoted = typed.substr(0, 20);
    refusal_ = "\"" + std::string(quoted) + (typed.size() > quoted.size() ? "..." : "") +
               "\" is not a number; allowed: " + rangeText();
  } else if (!insideLimits(*v)) {
    refusal_ = TypedAsNamed(typed) + " is out of range; allowed: " + rangeTextFor(*v);
  } else {
    refusal_.clear();
    return v;
  }
  return std::nullopt;
}

bool NumField::store(std::string_view typed) {
  bool wrote = modRef();
  if (refD_ && !refI_ && *refD_ != value_ && TrimmedBlanks(typed) != TrimmedBlanks(text(*refD_))) {
    *refD_ = value_;
    wrote = true;
  }
  return wrote;
}

std::string NumField::text(double v) const {
  const double shown = dB_ ? 20.0 * std::log10(v * scale_) : v * scale_;
  std::string s = WithoutSignOfZero(PrintfText(formatText_, shown == 0 ? 0.0 : shown));
  if (s.size() > static_cast<std::size_t>(kMaxText)) s.resize(kMaxText);
  return s;
}

void NumField::load() {
  if (refD_) value_ = *refD_;
  if (refI_) value_ = *refI_;
}

bool NumField::modRef() {
  bool wrote = false;
  if (refD_ && text(value_) != text(*refD_)) {
    *refD_ = value_;
    wrote = true;
  }
  if (refI_ && !std::isnan(value_)) {
    // Clamp before converting: a double beyond the int range has no int.
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    const double rounded = std::trunc(value_ + 0.5);
    const int n = static_cast<int>(rounded < lo ? lo : (rounded > hi ? hi : rounded));
    if (n != *refI_) {
      *refI_ = n;
      wrote = true;
    }
  }
  return wrote;
}

void NumField::modifyToLimits() {
  if (value_ > maxValue_) value_ = maxValue_;
  if (!(value_ >= minValue_)) value_ = minValue_;
  if (value_ != 0 && std::fabs(value_) < leastMagnitude_) value_ = std::copysign(leastMagnitude_, value_);
}

void NumField::step(bool up, bool big) {
  const double s = big ? bigStep_ : step_;
  if (mode_ == EMode::Additive)
    value_ = up ? value_ + s : value_ - s;
  else
    value_ = up ? value_ * s : value_ / s;
}

bool NumField::enter(std::string_view typed) {
  if (unchanged(typed)) {
    // Nothing typed: the value stays as the program set it (a snapped one
    // may lie past the limits), and Enter still notifies.
    refusal_.clear();
    load();
    return true;
  }
  const std::optional<double> v = accept(typed);
  if (!v) return false;
  value_ = *v;
  modifyToLimits();
  store(typed);
  return true;
}

bool NumField::exit(std::string_view typed) {
  // Nothing typed: nothing to take, and nothing to refuse.
  if (unchanged(typed)) {
    refusal_.clear();
    return false;
  }
  const std::optional<double> v = accept(typed);
  if (!v) return false;
  value_ = *v;
  return store(typed);
}

bool NumField::arrow(bool up, bool big) {
  step(up, big);
  modifyToLimits();
  modRef();
  return true;
}
