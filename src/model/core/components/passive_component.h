#pragma once
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "comp.h"
#include "core/circuit/admittance_law.h"
#include "core/circuit/complex.h"
#include "component_base.h"
#include "impedance_curve.h"
#include "data_impedance_curve.h"

// The values a resistor (-1e30..1e30 ohm), an inductor or a capacitor
// (1e-30..1e30) can be given: its dialog's limits, which a file is held to
// as well. Beyond them (and in a resistor's 1e-30 ohm round 0) no real
// part lies, and the admittance the solve stamps overflows or vanishes:
// 1.797e308 F or 4.9e-324 ohm made every point singular. A resistor of 0
// stands for a wire and is usable.
struct PassiveValueLimits {
  double lowest = 0;     // the value range
  double highest = 0;
  double smallest = 0;   // the least magnitude of a value other than 0
  bool Holds(double v) const {
    return v >= lowest && v <= highest && (v == 0 || !(v < smallest && v > -smallest));
  }
  // The nearest value it holds (a finite v).
  double Nearest(double v) const;
};
PassiveValueLimits PassiveValueLimitsOf(int typeId);

// The six two-pin circuit elements told apart by their type id: switch (5),
// wire (20), resistor (21), inductor (22), capacitor (23) and impedance read
// from a file (24). Before each solve it fills the impedance (workArray) and
// the admittance per grid point; the solver stamps `admittance` for 5 and
// 21..23 and reads `scale` and the curve of 24 itself. After each solved
// point resistors, inductors and capacitors add up their electrical stress.
class TPassiveComponent : public TComponentBase {
 public:
  // The ranges the part's dialog takes and a file is held to.
  static constexpr ValueRange kSeriesResistanceRange{0, 1e30};  // ri, esr: ohm
  static constexpr ValueRange kLossRange{0, 10};                // percent of the reactance
  static constexpr ValueRange kFileScaleRange{1e-4, 10};        // impedance from a file
  static constexpr ToleranceLimits kToleranceLimits{{0, 0.2}, {-0.2, 0}};

  // The file behind an impedance-from-file part.
  struct TImpedanceFile {
    double scale = 1.0;   // factor on the file's impedance
    std::string fName;    // absolute in memory, relative in the project file
    std::unique_ptr<ImpedanceCurveSource> data = std::make_unique<DataImpedanceCurve>();
  };

  // The value record. All kinds share it; a kind leaves the fields it does
  // not use at their defaults.
  struct TCData {
    std::uint8_t type = 0;
    int index = 0;  // 0 the current values, 1 the stored copy
    TPassiveComponent* owner = nullptr;
    TTolerance tol;
    double val = 1.0;       // ohm, henry or farad
    double minVal = 0.001;  // optimizer range, also the clamp of SetValue
    double maxVal = 1e8;
    double esr = 0.0;   // capacitor series resistance (ohm)
    double loss = 0.0;  // capacitor loss, percent of the reactance
    double ri = 0.0;    // inductor series resistance (ohm)
    std::uint8_t swmode = 0;  // switch: 0 open, 1 closed
    std::unique_ptr<TImpedanceFile> file;  // impedance-from-file part only
  };

  // Designator ("R%d", ...), display factor and unit of a value.
  struct ValueDisplay {
    std::string designator;
    double factor = 1.0;
    std::string unit;
  };

  static constexpr double kOpenSwitchOhm = 1e12;
  static constexpr double kClosedSwitchOhm = 0.001;
  static constexpr double kWireOhm = 1e-9;
  // Impedance written for a capacitor where 1/(s C) has no finite value.
  static constexpr double kNoImpedanceOhm = 1e12;

  TPassiveComponent(int typeId, TGenFilter* owner, int gridScale = 6);
  ~TPassiveComponent() override;

  void StoreValues(int index) override;
  void RestoreValues(int index) override;
  void ReleaseData() override;
  void ReloadData() override;
  void UpdateGeometry() override;
  void DrawLabels(Canvas& canvas, bool editMode) override;  // passive_draw.cpp
  void SetValue(double value) override;
  void Rotate() override;
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  // The group grid (passive_grid.cpp): one row of designator, value and
  // unit (none for the switch and the wire); the arrow keys step the value.
  void FillGrid(std::vector<ParamRow>& rows, bool header) override;
  bool GridKeyDown(int row, int key, bool header) override;
  // The grid's in-place value editor at a screen point; marks the design.
  bool EditValue(int row, int x, int y, bool header) override;
  std::vector<std::string> Describe() override;
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;
  void Compute(const TComplex* s) override;
  // Skips Compute while the values, the grid and the arrays are those of
  // the last computation made here.
  void ComputeUnlessCurrent(const TComplex* s, std::uint64_t gridVersion) override;
  void PostSolve(const TComplex* result, int freqIndex) override;
  // Only resistors, inductors and capacitors add up their stress, and only
  // while the power settings ask for it.
  bool ReadsBack() const override;
  // Resistors, inductors and capacitors, in the circuit parts' group; not a
  // wire, switch or imported impedance. A pass walks the value by random
  // factors, in the direction of the part's place.
  OptimizerStage optimizerStage() const override;
  void MoveOptimizerValues(OptimizerMoves& moves) override;
  // A resistor's, an inductor's or a capacitor's value, when toleranced.
  void AppendToleranceItems(std::vector<ToleranceItem>& items) override;

  // Value presentation shared by the value dialogs and the label.
  ValueDisplay SelectValueUnit(int forType, double value) const;
  ValueDisplay GetValueDisplay() const;
  void GetValueSteps(double* step, double* bigStep) const;
  // Onto the series of the settings' snapType.
  void SnapToSeries(double& value) const;
  // One fine arrow step (added, or a factor while snapping), then the snap
  // and a compute; not clamped to minVal..maxVal, but kept within the
  // kind's limits (PassiveValueLimitsOf), so that a value stepped to is one
  // a file can hold.
  void StepValue(bool up);
  // The value block of the schematic label: designator, value and unit, and
  // the ri / ESR / loss lines. Empty for the switch, the wire and the file
  // part, which show no value.
  std::string ValueLabelText() const;
  // The file's impedance at a grid index, without `scale`; 1 + 0j for other
  // kinds.
  TComplex FileImpedance(int freqIndex) const;

  TCData& current() { return values[0]; }
  const TCData& current() const { return values[0]; }

  double powerSum = 0.0;          // resistor: weighted mean power (W)
  double voltageSquareSum = 0.0;  // capacitor: weighted mean square voltage (V^2)
  double currentSquareSum = 0.0;  // inductor: weighted mean square current (A^2)
  std::array<TCData, 2> values;   // [0] current, [1] stored copy
  TComplex* admittance = nullptr;  // per grid point, from the pool
  TAdmittanceLaw admittanceLaw;    // how Compute filled admittance
  int gridRow = 0;  // this part's row in the group grid, from FillGrid

 private:
  void InitRecord(TCData& record, int index);
  void CopyRecord(const TCData& from, TCData& to) const;
  void LoadCurve();
  bool MouseAction(int x, int y, AppContext::EditAction action);
  bool HasValue() const;
  const TComplex* GridS() const;
  // Everything Compute reads, values by their bits (0 and -0 differ).
  struct ComputeInputs {
    const TComplex* s = nullptr;
    std::uint64_t gridVersion = 0;
    const TComplex* work = nullptr;
    const TComplex* admittance = nullptr;
    int count = 0;
    int step = 0;
    std::uint64_t value = 0;  // with the tolerance of a tolerance run
    std::uint64_t ri = 0;
    std::uint64_t esr = 0;
    std::uint64_t loss = 0;
    std::uint8_t swmode = 0;
    bool operator==(const ComputeInputs&) const = default;
  };
  ComputeInputs InputsOf(const TComplex* s, std::uint64_t gridVersion) const;
  double EffectiveValue() const;
  ComputeInputs computedFrom_;
  bool computed_ = false;  // computedFrom_ describes the arrays
  int SnapSetting() const;  // the settings' snapType
};
