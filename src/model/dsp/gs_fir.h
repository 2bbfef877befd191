#pragma once
#include <cstdint>
#include <vector>

#include "core/circuit/complex.h"
#include "gs_base.h"

// Kind 12: a linear-phase FIR of N taps designed by the window method from
// an ideal band on 131072 bins.
class FIR : public GsBase {
 public:
  static constexpr int kBins = 131072;
  static constexpr int kMinTaps = 33;
  static constexpr int kMaxTaps = 4097;
  static constexpr int kWindows = 5;  // the window choices of firWinType
  static const char* const kWindowNames[kWindows];

  explicit FIR(TGsComponent& owner);
  ~FIR() override;
  void FillGrid(std::vector<ParamRow>& rows, bool header) override {}
  void Save(std::ostream& out) override;
  bool Load(std::string& line, std::istream& in) override;
  void Repair(GsLoadNotes& notes) override;
  void Compute(const TComplex* s) override;
  void DrawLines(std::vector<GsDrawLine>& lines) override;
  void Describe(std::vector<std::string>& lines) override;
  bool UsesGain() const override { return false; }
  double Fs() const;
  // Designs the taps when N, the bins, the window or fs changed; false
  // for a block with no array pool (TComponentBase::ArrayPool), which is
  // never computed.
  bool DesignTaps();

  int N = 513;
  std::vector<double> taps;  // N used of kMaxTaps
  double fcLp = 1000;
  double fcHp = 500;
  double _fs = 48000;
  bool useGlobalFs = false;
  std::uint8_t firWinType = 1;  // Bartlett, Hamming, Blackman, Blackman-Harris 67/92 dB
  bool nonCausal = true;
  int designCount = 0;  // taps designed so far (tests)

 private:
  struct DesignKey {
    int n = -1, kLp = -1, kHp = -1, window = -1;
    bool operator==(const DesignKey&) const = default;
  };
  DesignKey designed_;
  TComplex* spectrum_ = nullptr;
  TComplex* impulse_ = nullptr;
  int spectrumSlot_ = -1;
  int impulseSlot_ = -1;
};
