#pragma once
#include <array>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "filter_response.h"
#include "load_notes.h"
#include "processor_block.h"
#include "processor_filters.h"

// One output channel of a digital loudspeaker processor (the DCX2496 and
// the XTA share it): output gain and delay, a high-pass and a low-pass
// crossover filter, Traits::kBands EQ bands, polarity and bypass. Traits
// give the device's rate, tables, coefficient options, grid and texts.
template <class Traits>
class ProcessorChannel : public ProcessorBlock {
 public:
  static constexpr int kPoints = ProcessorResponse::kPoints;

  // A crossover filter: "LPFilter" or "HPFilter".
  class XO {
   public:
    struct TCData {
      unsigned char xoType = kXoOff;
      double freq_ = 1000;
      bool operator==(const TCData&) const = default;
    };
    explicit XO(std::string filterName, bool lowPass = false);
    void StoreValues(int index);
    void RestoreValues(int index);
    void Compute(const TComplex* s);
    void SnapToGrid();
    void Save(std::ostream& out) const;
    // The block after its name line; false when the section or file ended.
    bool Load(std::istream& in, LoadNotes& notes);
    const XoType& Type() const;

    bool optFreq = false;
    bool isLowPass = false;
    std::array<TCData, 2> data{};
    std::string name;
    FilterResponse response;
    KeptLines kept;  // its block's lines no key took, written back
  };

  // An EQ band "EQ1", …: low shelf (0), parametric (1), high shelf (2).
  class EQ {
   public:
    struct TCData {
      unsigned char eqType = kEqBell;
      unsigned char eqSlope = 0;
      double freq_ = 1000;
      double gain_ = 0;
      double Q_ = 1.0;
      bool on_ = false;
      bool operator==(const TCData&) const = default;
    };
    explicit EQ(std::string bandName);
    void StoreValues(int index);
    void RestoreValues(int index);
    void Compute(const TComplex* s);
    void SnapToGrid();
    void Save(std::ostream& out) const;
    bool Load(std::istream& in, LoadNotes& notes);
    EqBand Band() const;
    // " Lo sh EQ 6dB/oct", " Parametric EQ", … without the leading blank.
    std::string KindText() const;

    bool optFreq = false;
    bool optGain = false;
    bool optQ = false;
    std::array<TCData, 2> data{};
    std::string name;
    FilterResponse response;
    KeptLines kept;  // its block's lines no key took, written back
  };

  struct TCData {
    bool bypass = false;
    bool invert = false;
    double gain_ = 0;   // dB
    double delay_ = 0;  // s
    bool operator==(const TCData&) const = default;
  };

  explicit ProcessorChannel(TGenFilter* owner);

  void StoreValues(int index) override;
  void RestoreValues(int index) override;
  // The output gain, every filter's frequency and every band's frequency,
  // Q and gain onto the device's grid; the delay stays.
  void SnapToGrid();
  // A pass moves the marked values in device steps (the delay by a random
  // delay step); a run's stop snaps them and computes the response anew.
  void MoveOptimizerValues(OptimizerMoves& moves) override;
  void SnapOptimizerValues() override;
  void Compute(const TComplex* s) override;
  std::vector<std::string> Describe() override;
  std::vector<SymbolLine> SymbolLines() override;
  void Save(std::ostream& out) override;

  std::vector<EQ> bands;
  XO lpFilter{"LPFilter", true};
  XO hpFilter{"HPFilter", false};
  bool optGain = false;
  bool optDelay = false;
  std::array<TCData, 2> data{};
  ProcessorResponse xoResp;
  ProcessorResponse eqResp;

 protected:
  void ReadBlockLines(std::string& line, std::istream& in) override;

 private:
  bool OfferChannelKey(std::string& line);
};
