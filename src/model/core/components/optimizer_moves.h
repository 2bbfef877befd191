#pragma once
#include <functional>

// The groups a pass of the network optimizer visits in turn, each in chain
// order: circuit parts (from the pass counter's place on), delays, filter
// blocks, gains, processors, parameter lists. A kind says in which its
// values move (TComponentBase::optimizerStage); None: it has none.
enum class OptimizerStage { None, Parts, Delays, FilterBlocks, Gains, Processors, Parameterised };
inline constexpr OptimizerStage kOptimizerStages[] = {
    OptimizerStage::Parts, OptimizerStage::Delays,     OptimizerStage::FilterBlocks,
    OptimizerStage::Gains, OptimizerStage::Processors, OptimizerStage::Parameterised};

// What a pass offers a part marked for it (TComponentBase::
// MoveOptimizerValues): the kind reads and sets its own values, the search
// (tools/optimizer/) draws the steps, evaluates each trial on the part's
// sub-circuit and keeps a change only while it lowers the error, and
// reports the error after each move. The random numbers are drawn in the
// order the kind asks for them, so seeded runs repeat exactly.
class OptimizerMoves {
 public:
  using Getter = std::function<double()>;
  using Setter = std::function<void(double)>;  // clamps and recomputes the owner
  // One device step from a value, up or down, within the device's range.
  using Stepper = std::function<double(double value, bool up)>;

  virtual ~OptimizerMoves() = default;

  // A factor 1 + r·scale·2·stepSize / TRandom::kMax.
  virtual double NewFactor(double scale = 1) = 0;
  // The walk of one value: the probe by `factor` in the direction `up`
  // (kept whatever it gives), then steps back by a new factor (by `factor`
  // again when keepFactor) while they help; `up` turns round.
  virtual void Walk(const Getter& get, const Setter& set, bool& up, double factor, bool keepFactor = false) = 0;
  // Two trial values set in turn; the better stays (a tie keeps `down`).
  virtual void TwoSided(const Setter& set, double up, double down) = 0;
  // A delay step d = r·stepSize·1e-4 / TRandom::kMax s.
  virtual double NewDelayStep() = 0;
  // A device step s = r·stepSize / TRandom::kMax, and a stepper that moves
  // a delay by a new delay step (down to no less than 0).
  virtual double NewDeviceStep() = 0;
  virtual Stepper NewDelayStepper() = 0;
  // One device step of `value` each way from where it is; the better stays.
  virtual void DeviceTrial(double& value, const Stepper& step, const std::function<void()>& recompute) = 0;
  // For a move of several values at once: the error as the values stand,
  // and the error the move kept, reported as each move above reports.
  virtual double Evaluate() = 0;
  virtual void Report(double best) = 0;
  // The direction of the part's place among the circuit parts, cleared at
  // every start of a run.
  virtual bool& PartDirection() = 0;
  // The total the boxes whose volume is locked keep, when the run keeps it
  // (m^3); false when it does not.
  virtual bool LockedTotalVolume(double& total) const = 0;
};
