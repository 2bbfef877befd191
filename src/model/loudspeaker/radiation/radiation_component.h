#pragma once
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "baffle_component.h"
#include "core/components/value_description.h"
#include "loudspeaker/common/box_base.h"
#include "core/plot/curve.h"
#include "diffraction.h"
#include "radiation_source.h"

class TData;

// The extra transfer function's file name and flags, as the file block
// stores them.
struct TransferFunctionFile {
  std::string fName = "*.txt";
  bool flat = false;
  bool valid = false;
};

// The element through which an enclosure network radiates (type 82): a
// two-pin branch whose impedance is the radiation impedance of the element
// it references (T/S driver, port, passive radiator or horn), and which
// turns the volume velocity through it into the pressure at 1 m. The
// listening-position response builds on `pressure` (radiation_position.cpp).
// The hint of an element without a source: in its dialog, and shorter over
// its schematic symbol. Without a source it radiates nothing and its SPL
// lies at the floor of the scale.
inline constexpr const char* kRadiationNoSourceText =
    "No source chosen: this element radiates nothing (its SPL stays at the -240 dB floor).";
inline constexpr const char* kRadiationNoSourceMark = "No source";

class TRadiationComponent : public TBoxComponentBase, public BaffleUser {
 public:
  static constexpr int kPoints = 1000;
  static constexpr int kUnits = 4;

  explicit TRadiationComponent(TGenFilter* owner, int gridScale = 6);
  ~TRadiationComponent() override;

  void ResolveReferences(bool followChain) override;
  void CollectReferences(std::vector<TRefPair>& pairs) override;
  void RemapReferences(int* count, const std::vector<TRefPair>& pairs) override;
  void ReloadData() override;
  void DrawReference(Canvas& canvas, bool editMode) override;
  std::string SymbolName() const override { return LiesHorizontal() ? "radiationh" : "radiationv"; }
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  std::vector<std::string> Describe() override { return {}; }  // not listed
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;
  void PostSolve(const TComplex* result, int freqIndex) override;
  // The response at a listening position (radiation_position.cpp).
  void ComputeAtPosition(double a, double b, int freqIndex) override;
  TComponentBase* RadiatorEntry() override { return refComponent; }
  void UpdateCurveNames() override;
  // The units this element places on a baffle, for its card.
  void BaffleUnits(int baffleNum, std::vector<BaffleUnit>& out) override;

  // Resolves without following the chain and says whether the resolved
  // target changed (the document then rebuilds its category lists).
  bool ResolveOwnReference();

  // The referenced element as a radiating kind; null without a reference
  // and for a kind that is only kept as file text (a horn for now).
  RadiationSource* source = nullptr;
  // The referenced element's radiation impedance, or unityImpedance.
  const TComplex* radImpedance = nullptr;
  std::array<TComplex, kPoints> unityImpedance;
  std::array<TComplex, kPoints> pressure{};    // re 20 uPa at 1 m
  std::array<TComplex, kPoints> diffracted{};  // baffle-diffraction transfer
  bool invert = false;
  bool showRef = false;
  int baffleRef = 0;
  TComponentBase* baffle = nullptr;
  bool diffractOnly = false;
  std::uint8_t dType = 0;  // 0 none, 1 "Add", 2 "Sub"
  std::array<double, kUnits> dX{}, dY{}, dZ{};  // unit offsets, m
  std::array<double, kUnits> phiX{}, phiY{};    // unit aims, degrees
  // The dialog's and the file's one description of each (offsets shown in
  // mm; the extra transfer function's offset is a gain, shown in dB).
  static constexpr ValueDescription kOffsetX{"dX", {-10, 10}, "%2.1f", 0.002, 0.01, 1000};
  static constexpr ValueDescription kOffsetY{"dY", {-10, 10}, "%2.1f", 0.002, 0.01, 1000};
  static constexpr ValueDescription kOffsetZ{"dZ", {-10, 10}, "%2.1f", 0.002, 0.01, 1000};
  static constexpr ValueDescription kAimX{"phiX", {-180, 180}, "%2.1f", 1, 10};
  static constexpr ValueDescription kAimY{"phiY", {-180, 180}, "%2.1f", 1, 10};
  static constexpr ValueDescription kTFuncOffset{"tFuncOffset", {1e-10, 1e10}};  // -200..200 dB
  std::unique_ptr<TData> tFuncData;              // extra transfer function
  bool tFuncEnable = false;
  double tFuncOffset = 1.0;
  std::unique_ptr<TDiffraction> diffraction;
  std::array<TDiffraction::TState, kUnits> diffState;  // one cache per unit
  TCurve hCurveMagOwn;
  TCurve hCurvePhaseOwn;
  // Problems found in the last Load (one warning per load).
  std::vector<std::string> loadProblems;
  // Name and flags kept while no measured-curve object holds them.
  TransferFunctionFile tFuncFile;

 private:
  void DrawNoSourceMark(Canvas& canvas);
  // Offsets, aims and the gain read as non-finite numbers, and offsets past
  // 1000 km, take their defaults and are named in problems.
  // The baffle numbered baffleRef (the last one so numbered), or null.
  TBaffleComponent* FindBaffle() const;
  // The T/S driver's extras over the whole grid (radiation_position.cpp).
  void ApplyDriverExtras(DriverRadiation& driver, TComplex* response, int count, int step);
};
