#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/components/value_description.h"
#include "drive_rack.h"
#include "processor_block.h"

// What both DriveRack blocks share: output gain and delay, polarity, bypass
// and the device model; H = 10^(gain/20)·e^(−jω·delay)·F, F the product of
// the block's filters or bands.
class DriveRackBlock : public ProcessorBlock {
 public:
  DriveRackBlock(int typeId, TGenFilter* owner, const std::string& nickPrefix);

  // The values' one description. The output gain may hold ±20 dB (the
  // optimizer's reach, so also a file's); typed, the device's ±12 dB. The
  // delay in s, shown in ms.
  static constexpr ValueDescription kGain{"gain_", {-20, 20}, "%1.1f", 0.5, 2};
  static constexpr ValueDescription kTypedGain{"gain_", {-12, 12}, "%1.1f", 0.5, 2};
  static constexpr ValueDescription kDelay{"delay_", {0, 0.1}, "%1.2f", 1e-5, 0.001, 1000};

  // Output gain ±20 dB in whole 0.5 dB steps.
  void SnapGain();
  void StepGain(bool up, double s);
  void Compute(const TComplex* s) override;
  // A pass moves the marked values in device steps on the records in place
  // (the delay by a random delay step); a run's stop snaps the block
  // (SnapToGrid) and computes its response anew.
  void MoveOptimizerValues(OptimizerMoves& moves) override;
  void SnapOptimizerValues() override;
  virtual void SnapToGrid() = 0;

  bool optGain = false;
  bool optDelay = false;
  ProcessorResponse filterResp;  // F: the filters or bands alone

  // The record of both blocks' common values.
  struct Common {
    bool bypass = false;
    bool invert = false;
    double gain_ = 0;   // dB
    double delay_ = 0;  // s
    unsigned char driveRackModel = 0;
  };
  virtual Common& current() = 0;

 protected:
  // Multiplies F by the active filters' or bands' responses.
  virtual void MultiplyFilters(const TComplex* s, int count) = 0;
  // The filters' or bands' marked values, after the common ones.
  virtual void MoveFilterValues(OptimizerMoves& moves, double step, const std::function<void()>& recompute) = 0;
  // One value of a filter or band, moved by the filter's own stepper.
  void MoveValue(OptimizerMoves& moves, TDriveRack& filter, TDriveRackC& value,
                 void (TDriveRack::*stepper)(bool, double), double step, const std::function<void()>& recompute);
  // The name, "Bypassed", gain and delay lines.
  std::vector<std::string> DescribeHead();
  std::vector<SymbolLine> SymbolHead();
  void SaveHead(std::ostream& out);
  bool OfferCommonKey(std::string& line);
};

// A DriveRack crossover output (type 44): a high-pass and a low-pass filter.
class TDriveRackXOComponent : public DriveRackBlock {
 public:
  struct TCData : Common {
    TCData() { gain_ = 1.0; }
  };

  explicit TDriveRackXOComponent(TGenFilter* owner);

  Common& current() override { return data[0]; }
  // The model into both filters, their ranges, then SnapToGrid.
  void ApplyModel();
  // Output gain, then each filter's frequency.
  void SnapToGrid() override;
  void StoreValues(int index) override;
  void RestoreValues(int index) override;
  std::vector<std::string> Describe() override;
  std::vector<SymbolLine> SymbolLines() override;
  void Save(std::ostream& out) override;

  std::array<TCData, 2> data{};
  TDriveRackXO lpFilter{"LPFilter", true};
  TDriveRackXO hpFilter{"HPFilter", false};
  ProcessorResponse& xoResp = filterResp;

 protected:
  void MultiplyFilters(const TComplex* s, int count) override;
  void MoveFilterValues(OptimizerMoves& moves, double step, const std::function<void()>& recompute) override;
  void ReadBlockLines(std::string& line, std::istream& in) override;
};

// A DriveRack equalizer (type 45): 9 parametric bands in the response, 31
// graphic bands stored and gain-snapped.
class TDriveRackEQComponent : public DriveRackBlock {
 public:
  static constexpr int kPeqBands = 9;
  static constexpr int kGeqBands = 31;

  struct TCData : Common {
    unsigned char eqMode480 = 0;    // models 0..2: 0..3
    unsigned char eqMode240Lo = 0;  // models 3..4: 0 bell, 1 shelf
    unsigned char eqMode240Hi = 0;
    unsigned char eqMode260 = 0;    // models 5..6: 0..3
    unsigned char eqPrePost = 0;    // 0 "Pre", 1 "Post"
    unsigned char eqType = 0;       // 0 "Parametric equalizer"
  };

  explicit TDriveRackEQComponent(TGenFilter* owner);

  Common& current() override { return data[0]; }
  // Band types, ranges, shelf modes and graphic centres of the model, then
  // SnapToGrid.
  void ApplyModel();
  // Output gain; each parametric band's frequency, Q and gain; each
  // graphic band's gain.
  void SnapToGrid() override;
  void StoreValues(int index) override;
  void RestoreValues(int index) override;
  std::vector<std::string> Describe() override;
  std::vector<SymbolLine> SymbolLines() override;
  void Save(std::ostream& out) override;

  std::array<TCData, 2> data{};
  std::vector<TDriveRackEQ> peq;
  std::vector<TDriveRackEQ> geq;
  int peqCount = 4;
  int geqCount = 31;
  ProcessorResponse& eqResp = filterResp;

 protected:
  void MultiplyFilters(const TComplex* s, int count) override;
  void MoveFilterValues(OptimizerMoves& moves, double step, const std::function<void()>& recompute) override;
  void ReadBlockLines(std::string& line, std::istream& in) override;

 private:
  std::vector<TDriveRackEQ*> AllBands();
};
