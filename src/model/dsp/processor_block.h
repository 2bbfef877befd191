#pragma once
#include <array>
#include <string>
#include <vector>

#include "block_symbol.h"
#include "core/circuit/complex.h"
#include "core/components/active_component.h"
#include "core/components/block_response.h"
#include "response_mini_plot.h"

// A response over the frequency grid: H with its magnitude (dB) and phase
// (degrees) for the dialogs' and the symbol's curves.
struct ProcessorResponse {
  static constexpr int kPoints = 1000;
  std::array<TComplex, kPoints> H{};
  std::array<double, kPoints> mag{};
  std::array<double, kPoints> phase{};

  // H = v at every index below count.
  void Fill(TComplex v, int count);
  // Magnitude and phase at i = 0, step, … below count.
  void UpdateCurves(int count, int step);
};

// One text line on the symbol; a value marked for the running optimizer
// is bold.
struct SymbolLine {
  std::string text;
  bool bold = false;
};

// Base of the loudspeaker-processor output blocks (DCX2496, DriveRack
// crossover and equalizer, XTA): input pin 1 at (−10, 0), output pin 2 at
// (+10, 0), a 16 × 12 frame holding the mini plot of the total response,
// the name above and the settings below. V(pin 2) = H·V(pin 1).
class ProcessorBlock : public TActiveComponent, public TBlockResponse {
 public:
  static constexpr BlockSymbolSize kSymbol{8, 6};

  ProcessorBlock(int typeId, TGenFilter* owner, const std::string& nickPrefix);
  ~ProcessorBlock() override;
  // The frequencies, Qs, gains and delays of the processor's filters.
  OptimizerStage optimizerStage() const override { return OptimizerStage::Processors; }

  const TComplex* ResponseArray() const override { return totalResp.H.data(); }
  void SetCurrentIndex(int index) override { currentIndex = index; }

  void UpdateGeometry() override;
  void Draw(Canvas& canvas, bool editMode) override;
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  // The settings under the symbol, in order.
  virtual std::vector<SymbolLine> SymbolLines() = 0;

  // The design's grid (s = j2πf), or null without a design.
  const TComplex* GridS() const;

  ProcessorResponse totalResp;
  ResponseMiniPlot miniPlot{totalResp.mag.data()};

 protected:
  // Above cutoffHz every record's H is 1e-6; then H of the total is
  // negated when inverted; then the curves, unless simulating quickly.
  void FinishResponse(double cutoffHz, bool invert, std::initializer_list<ProcessorResponse*> parts);
  // totalResp.H = gain·e^(−jω·delay) at the first n points. The phasors are
  // kept between computes (the optimizer recomputes with the delay
  // unchanged); each point is checked against the ω·delay it came from, so
  // the values are those computed afresh.
  void StartWithGainAndDelay(const TComplex* s, int n, double gain, double delay);
  // The section's opening every processor block writes: the active part's
  // header, the brace, then the output gain and delay with their optimise
  // flags.
  void SaveGainAndDelayHead(std::ostream& out, double gain, bool optGain, double delay, bool optDelay);

 private:
  std::array<double, ProcessorResponse::kPoints> delayAngle_{};
  std::array<TComplex, ProcessorResponse::kPoints> delayPhasor_{};
  bool delayKept_ = false;
};

