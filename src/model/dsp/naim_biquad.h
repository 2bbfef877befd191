#pragma once
#include <array>
#include <string>
#include <vector>

#include "block_symbol.h"
#include "core/components/active_component.h"
#include "core/components/block_response.h"
#include "core/components/comp.h"
#include "core/components/value_description.h"
#include "response_mini_plot.h"

// One biquad element of a Naim DSP processor (type 130): a first- or
// second-order low- or high-pass, a parametric EQ or a shelf, computed with
// single-precision sines and cosines at its own rate or the design's.
class TNaimDSPBiQuadComponent : public TActiveComponent, public TBlockResponse {
 public:
  enum Type { kLowPass, kHighPass, kPeq, kLowShelf, kHighShelf };
  static constexpr int kTypes = 5;
  static constexpr int kPoints = 1000;
  static constexpr BlockSymbolSize kSymbol{6, 5};

  explicit TNaimDSPBiQuadComponent(TGenFilter* owner);
  ~TNaimDSPBiQuadComponent() override;

  const TComplex* ResponseArray() const override { return response.data(); }
  void SetCurrentIndex(int index) override { currentIndex = index; }

  // The parameters the kind uses, in row order.
  void SelectParams();
  // Rows after the header: the gain and the active parameters.
  int GetParamCount() const;
  // "LP", "HP", "Parametric EQ", "Lo shelving EQ", "Hi shelving EQ".
  static const char* TypeName(int type);
  // The rate the filter runs at.
  double Fs() const;
  // 1 for a first-order low- or high-pass, else 2.
  int Order() const;

  void UpdateGeometry() override;
  void Draw(Canvas& canvas, bool editMode) override;
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  std::vector<std::string> Describe() override;
  void FillGrid(std::vector<ParamRow>& rows, bool header) override;
  bool GridKeyDown(int row, int key, bool header) override;
  bool EditValue(int row, int x, int y, bool header) override;
  // The parameter dialog of a row of the block's own grid (row 1 the gain).
  bool EditRange(int row, int x, int y);
  void Save(std::ostream& out) override;
  void Compute(const TComplex* s) override;
  void PostSolve(const TComplex*, int) override {}
  // The lines under the symbol after the gain.
  std::vector<GsDrawLine> DrawText();

  int biQuadType = kLowPass;
  int Nf = 1;
  TComp fo, Q, K, S, gain;
  std::array<TComp*, 3> activeParams{};
  double a0 = 1, a1 = 0, a2 = 0, b0 = 1, b1 = 0, b2 = 0, g = 1;
  double sampleRate = 44100;  // kSampleRate
  static constexpr ValueDescription kSampleRate{"sampleRate", {1, 200000}, "%1.2f", 1, 100};
  bool useGlobalFs = false;
  bool bypass = false;
  int headerRow = 0;  // the main grid's header row of the block

  std::array<TComplex, kPoints> response{};
  std::array<double, kPoints> responseMag{};
  std::array<double, kPoints> responsePhase{};
  ResponseMiniPlot miniPlot{responseMag.data(), responsePhase.data()};

 protected:
  void ReadBlockLines(std::string& line, std::istream& in) override;

 private:
  // The parameter of a grid row: −1 the gain, 0.. the active ones; null
  // when the row is not the block's.
  TComp* ParamOfRow(int row, bool header);
  bool Bold(const TComp& p);
};
