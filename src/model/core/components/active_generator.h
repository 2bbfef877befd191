#pragma once
#include <string>
#include <vector>

#include "active_component.h"
#include "value_description.h"

// The signal generator (type 40): an ideal voltage source of val times the
// design's input voltage from its pin to ground, whose current is an extra
// unknown of the solver.
class TGeneratorComponent : public TActiveComponent {
 public:
  explicit TGeneratorComponent(TGenFilter* owner);

  void UpdateGeometry() override;
  void Draw(Canvas& canvas, bool editMode) override;  // active_draw.cpp
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  void Save(std::ostream& out) override;
  void PostSolve(const TComplex* result, int freqIndex) override;
  // The result indices PostSolve reads: the output node and the current.
  void AppendResultReads(std::vector<int>& reads) const { reads.insert(reads.end(), {nodeOfPin[1], currentIndex}); }

  // The source voltage: val times vIn of the design's active range set.
  double SourceVoltage() const;
  // The label under the name: "%1.3fV" of the source voltage.
  std::string VoltageText() const;

  double val = 1.0;  // the "Voltage gain"
  // The gains a generator takes, from a file as in its dialog: within them
  // every level the input voltage gives solves to the same impedances and
  // transfers; beyond them the levels and powers computed from the
  // solution leave what a number holds or what the absolute floors of the
  // levels (kLevelFloor) let through.
  static constexpr double kMinGain = 1e-12;
  static constexpr double kMaxGain = 1e12;
  static constexpr ValueDescription kGain{"val", {kMinGain, kMaxGain}, "%2.3f", 0.05, 0.2};

 protected:
  void ReadBlockLines(std::string& line, std::istream& in) override;
};
