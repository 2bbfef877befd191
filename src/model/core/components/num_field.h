#pragma once
#include <optional>
#include <string>
#include <string_view>

// How the arrow keys change a numeric field: add a step or multiply by it.
enum class EMode : unsigned char { Additive = 0, Multiplicative = 1 };

// The state and rules of a numeric edit field bound to a double or an int,
// without any widget: the widget feeds it text and keys and shows its text.
class NumField {
 public:
  static constexpr int kMaxText = 99;
  static constexpr int kMaxFormat = 19;

  void init(std::string_view fmt, double min, double max, double step, double bigStep,
            EMode mode);
  // Limits and steps given in dB around a factor; the field then shows
  // 20*log10 of the value.
  void init20Log10(std::string_view fmt, double minDb, double maxDb, double stepDb,
                   double bigStepDb);
  void limits(double min, double max);
  // Values other than 0 nearer 0 than m are refused and stepped past too
  // (a resistor's 1e-30 ohm round 0); limits() and init() set it back to 0.
  void leastMagnitude(double m) { leastMagnitude_ = m; }
  void steps(double step, double bigStep, EMode mode);
  void format(std::string_view fmt);
  void setScale(double s) { scale_ = s; }

  // Binding one does not unbind the other; the int wins when both are bound.
  void bind(double* ref) { refD_ = ref; }
  void bind(int* ref) { refI_ = ref; }
  double* boundDouble() const { return refD_; }
  int* boundInt() const { return refI_; }
  bool bound() const { return refD_ || refI_; }

  // The value the typed text stands for, in the bound variable's units
  // (the typed-number rule: the whole text is one number, a comma may be the
  // decimal point); nullopt when it is not a number.
  std::optional<double> read(std::string_view text) const;
  // Whether typed is the text shown (blanks aside): nothing was typed.
  bool unchanged(std::string_view typed) const;
  // Why the last Enter or focus loss refused its text: one line naming the
  // allowed range; empty when the text was taken.
  const std::string& refusal() const { return refusal_; }
  // The allowed range as the field shows values ("0.001 to 1000").
  std::string rangeText() const { return rangeTextFor(std::nullopt); }
  // The text a value shows as.
  std::string text(double v) const;
  std::string text() const { return text(value_); }

  void setValue(double v) { value_ = v; }
  // Reloads the value from the bound variables (the int wins).
  void load();
  // Writes the value into the bound variables when that changes what they
  // show (double) or hold (int); true when something was written.
  bool modRef();
  void modifyToLimits();
  bool insideLimits(double x) const {
    return x >= minValue_ && x <= maxValue_ && (x == 0 || x >= leastMagnitude_ || x <= -leastMagnitude_);
  }
  // One arrow step up or down; big with Ctrl. Not clamped.
  void step(bool up, bool big);

  // The user's actions; each returns whether the owner is to be notified,
  // and the field then shows text() (the old value when input was refused,
  // with refusal() saying why, naming the value as typed). Text typed over
  // the shown one is stored as typed, also when it shows as the same text
  // (0.0009 over "0.001"). The shown text itself is never refused: a value
  // the program set (snapped past the limits, say) stays as it is.
  // Enter: a number inside the limits is committed; commits always notify,
  // also of the shown text, which writes nothing.
  bool enter(std::string_view typed);
  // Focus loss: a number inside the limits is taken; notifies only when it
  // reached a bound variable. The shown text is no edit: nothing happens.
  bool exit(std::string_view typed);
  // Arrow key: step, clamp, commit.
  bool arrow(bool up, bool big);

  double value() const { return value_; }
  double minValue() const { return minValue_; }
  double maxValue() const { return maxValue_; }
  double stepSize() const { return step_; }
  double bigStepSize() const { return bigStep_; }
  EMode mode() const { return mode_; }
  double scale() const { return scale_; }
  bool dB() const { return dB_; }
  const std::string& formatText() const { return formatText_; }

 private:
  // The range as said to a user who typed `typed`: a limit left out as one
  // nobody meets is said when the typed value passes it.
  std::string rangeTextFor(std::optional<double> typed) const;
  EMode mode_ = EMode::Additive;
  double* refD_ = nullptr;
  int* refI_ = nullptr;
  double value_ = 0;
  std::string formatText_ = "%f";
  double minValue_ = -1e100;
  double maxValue_ = 1e100;
  double leastMagnitude_ = 0;
  double step_ = 1.0;
  double bigStep_ = 1.0;
  double scale_ = 1.0;
  bool dB_ = false;
  std::string refusal_;

  // The typed value inside the limits, or nullopt with refusal_ set.
  std::optional<double> accept(std::string_view typed);
  // modRef, and the bound double also when typed text differs from what the
  // field showed although the value shows the same.
  bool store(std::string_view typed);
};
