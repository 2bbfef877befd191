#pragma once
#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/components/active_component.h"
#include "core/components/block_response.h"
#include "block_symbol.h"
#include "core/components/comp.h"
#include "gs_analog.h"
#include "gs_coeff.h"
#include "gs_digital.h"
#include "gs_fir.h"
#include "response_mini_plot.h"

// The transfer-function block (type 42): V(pin 2) = H(f)·V(pin 1), H from
// one of thirteen filter kinds, with a common gain and a bypass switch. In
// simulate mode it draws a small response plot inside its symbol.
class TGsComponent : public TActiveComponent, public TBlockResponse {
 public:
  static constexpr int kKinds = 13;
  static constexpr int kPoints = 1000;
  static constexpr BlockSymbolSize kSymbol{6, 5};
  // The kinds by gsType (file data), in the order of their names.
  enum Kind : int {
    kLowPass,
    kHighPass,
    kPeakNotch,
    kTrebleBoost,
    kBassBoost,
    kHpLpEq,
    kAllpass1,
    kAnalogCoefficients,
    kDigitalCoefficients,
    kFileCurve,
    kPoleZero,
    kBiquad,
    kFir,
  };

  struct TCData {
    explicit TCData(TComponentBase* owner);
    TComp gain;  // linear, shown in dB
    int gsType = 0;
    bool bypass = false;
  };

  explicit TGsComponent(TGenFilter* owner);
  ~TGsComponent() override;

  const TComplex* ResponseArray() const override { return response.data(); }
  void SetCurrentIndex(int index) override { currentIndex = index; }

  // Points kind at the current record's gsType and sets the class flags.
  void SelectKind();
  // Name i − 1 of the kind table ("LP filter" for 1).
  static const char* GetKindName(int i);
  // The kind names in table order, as saved under gsType.
  static std::span<const char* const> KindNames();

  void StoreValues(int index) override;
  // A pass walks each marked row (gs_block_optimizer.cpp).
  OptimizerStage optimizerStage() const override { return OptimizerStage::FilterBlocks; }
  void MoveOptimizerValues(OptimizerMoves& moves) override;
  void RestoreValues(int index) override;
  void UpdateGeometry() override;
  void Draw(Canvas& canvas, bool editMode) override;  // gs_block_draw.cpp
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  std::vector<std::string> Describe() override;
  void FillGrid(std::vector<ParamRow>& rows, bool header) override;
  bool GridKeyDown(int row, int key, bool header) override;
  bool EditValue(int row, int x, int y, bool header) override;
  void Save(std::ostream& out) override;
  void Compute(const TComplex* s) override;
  void UpdateCurveNames() override;
  // The parameter dialog of a row: 0 the gain, r the kind's parameter r − 1.
  bool EditRange(int row, int x, int y);

  // The design's grid (s = j2πf) and its default sample rate.
  const TComplex* GridS() const;
  const double* GridF() const;
  double DesignFs() const;
  // H of the kinds that multiply: the gain at every visited index.
  void StartFromGain();
  // The text lines under the symbol: "Bypassed", the gain, the kind's.
  std::vector<GsDrawLine> TextLines();

  std::array<TComplex, kPoints> response{};
  std::array<double, kPoints> responseMag{};    // dB
  std::array<double, kPoints> responsePhase{};  // degrees
  std::array<TCData, 2> data;                   // [0] current, [1] stored

  LpHp lpHp;
  PeakNotch peakNotch;
  Boost boost;
  HpLpEQ hpLpEq;
  Allpass1 allpass1;
  BAMatlab baMatlab;
  TFuncImported tFuncImported;
  PoleZeroD poleZeroD;
  BiQuadD biQuadD;
  FIR fir;
  GsBase* kind = &lpHp;
  int headerRow = 0;  // the grid row of the header, when there is one
  int computeRuns = 0;  // how often Compute ran (a seam for counting tests)

  ResponseMiniPlot miniPlot{responseMag.data(), responsePhase.data()};

 protected:
  void ReadBlockLines(std::string& line, std::istream& in) override;

 private:
  std::vector<GsBase*> StoredKinds();
  void DrawTextLines(Canvas& canvas, bool editMode);
};
