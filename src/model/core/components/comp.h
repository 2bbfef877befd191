#pragma once
#include <ostream>
#include <string>
#include <string_view>

#include "core/document/loaded_values.h"

class TComponentBase;

// How the arrow keys step a value, and how the small parameter window edits
// it. A level is held as a linear factor and shown in decibels.
enum class StepMode {
  Decade = 0,        // by a tenth of the value's decade (a hundredth below 1)
  TenthOfValue = 1,  // by a tenth of the value, at least 1e-5
  Tenth = 2,         // by 0.1
  TowardOne = 3,     // by a tenth of the distance from 1 (a pole radius)
  Level = 4,         // times or over 1.01; shown in decibels
  FivePercent = 5,   // times or over 1.05
};

// Tolerance of a parameter: during a tolerance run the value is taken times
// 1 + tup when useUp is set, else times 1 + tdown.
struct TTolerance {
  bool enable = false;
  double tup = 0.1;
  double tdown = -0.1;
  bool useUp = false;
};

// The tolerance a value may be given, in parts of it (0.5 = +50 %): the
// range its tolerance editor takes and a file is held to.
struct ToleranceLimits {
  ValueRange up{0, 0.5};
  ValueRange down{-0.5, 0};
};

// One toleranced value of a design: the record whose `useUp` a corner sets,
// and the component that must recompute once its items are set.
struct ToleranceItem {
  TTolerance* tol = nullptr;
  TComponentBase* owner = nullptr;
};

// One named, optimisable, tolerance-analysed value of a component, with its
// limits, display formats and the rule of its arrow-key steps. It saves
// itself as eight key lines inside its component's section.
class TComp {
 public:
  static constexpr std::size_t kMaxFormat = 19;
  static constexpr std::size_t kMaxName = 99;
  static constexpr std::size_t kMaxUnit = 21;

  TComp(TComponentBase* owner, StepMode stepMode, std::string name, double value, double min,
        double max, std::string valueFormat, std::string smallFormat, std::string unit,
        double scale);

  // Clamps into the soft limits; an exceeded limit leaves a pending message
  // for the optimizer.
  void SetValue(double v);
  // One arrow-key step by stepMode, clamped to the hard limits; a soft limit
  // passed moves with the value.
  void StepUp();
  void StepDown();
  // prefix + "*" + name for a marked optimizer target, else prefix + name.
  const std::string& GetDisplayName(bool mark, std::string_view prefix);
  // valueFormat for 0, smallFormat for 1.
  const std::string& GetFormat(int which) const;
  void Save(std::ostream& out, std::string_view indent) const;
  // Offers one line to the eight keys; true when one matched. The value
  // is held to the hard limits (it may also be its default), the tolerance
  // to tolLimits: a number outside is refused and named with what is kept
  // (loaded_values.h). An optimizer limit past the hard limit on its own
  // side is taken as that limit, one past the other is refused.
  bool Load(std::string& line);
  // The range the value's editors take: hardMin..hardMax.
  ValueRange HardRange() const { return {hardMin, hardMax}; }
  // The key stem: the name with blanks turned into "_".
  std::string KeyStem() const;

  std::string valueFormat;
  std::string smallFormat;
  double val = 0.0;
  double minVal = 0.0;
  double maxVal = 0.0;
  double hardMin = 0.0;  // arrow-key and editor limits; never saved
  double hardMax = 0.0;
  double defaultVal = 0.0;  // the value made with; may lie outside (Pmax 1e-12: not given)
  ToleranceLimits tolLimits;
  double scale = 1.0;    // shown number = value times scale
  bool opt = true;
  std::string name;
  std::string displayName;
  bool optUp = false;
  std::string unit;
  TTolerance tol;
  bool fixed = false;
  bool showInLabel = false;
  bool showInGrid = false;
  TComponentBase* owner = nullptr;
  StepMode stepMode = StepMode::Decade;

 private:
  double StepDelta() const;
  double Stepped(bool up) const;
};
