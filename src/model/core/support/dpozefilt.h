#pragma once
#include <array>
#include <atomic>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/circuit/complex.h"
#include "core/components/value_description.h"
#include "core/document/kept_lines.h"
#include "core/plot/curve.h"
#include "filter_cascade.h"
#include "pool.h"

class TComponentBase;
class TFFT;

// What the real-time path borrows from the engine: the FFT plans, the two
// shared transform buffers (131072 values each) and the causal margin that
// sets the IIR alignment delay. All filters share them; blocks run one at a
// time.
struct TFilterRuntime {
  const TFFT* fft = nullptr;
  TComplex* x = nullptr;
  TComplex* y = nullptr;
  int causalMargin = 512;
};

// The emulator's digital filter of one driver: its settings ("DFilter"
// section), its four curves, the designed filter (FIR partitions or IIR
// cascades) and the real-time state of both program channels. The pool
// lends these filters to the driver components and keeps them for reuse;
// the two large buffers are borrowed from the pool.
//
// Everything Process reads is guarded by the simulation lock: the GUI holds
// it while it loads, edits, resets or commits a design; the audio side
// processes only while it holds it.
class TDPoZeFilt {
 public:
  static constexpr int kCurvePoints = TDPoZeFiltList::kArrayPoints;
  static constexpr int kMaxCoeffs = 30;
  static constexpr int kMaxBlock = 8192;
  static constexpr int kDelayLine = 16384;
  static constexpr int kSpectraPoints = TDPoZeFiltList::kBigBufferPoints;

  // Either target array may be null. Borrows its two large buffers from the
  // pool (when given), which must outlive the filter.
  TDPoZeFilt(TComponentBase* owner, TComplex* targetA, TComplex* targetB,
             TDPoZeFiltList* pool);
  ~TDPoZeFilt();
  TDPoZeFilt(const TDPoZeFilt&) = delete;
  TDPoZeFilt& operator=(const TDPoZeFilt&) = delete;

  // The settings' defaults; the filter plays silence until its next design.
  void SetDefaults();
  // A filter the pool lends again becomes as a new one: the settings'
  // defaults, no cable or protection values, no kept lines, new colours
  // for its curves. Nothing a file or an edit gave its last driver reaches
  // the next (whose file may have no "DFilter" section, and whose save
  // would write the other's).
  void RenewForNextOwner();
  // Titles the target curves "<name>, target" and the achieved ones
  // "<name>, achieved".
  void SetCurveNames(const char* name);
  // Adds the target and the achieved curve at curves[count], curves[count+1]
  // when active.
  void AddMagCurves(TCurve** curves, int& count);
  void AddPhaseCurves(TCurve** curves, int& count);

  // Clears the real-time state: cascades, delay lines, input spectra, ring
  // position and the previous input blocks.
  void ResetState();
  // Filters n frames of both program channels (n <= 8192). Outputs zeros,
  // state untouched, when no design is committed or when an FIR block is not
  // a whole multiple of its half FFT size (then blockMismatch is raised).
  void Process(const TFilterRuntime& rt, const double* inL, double* outL, const double* inR,
               double* outR, int n, double gain);
  // Delays each mapped channel's n samples by d samples.
  void DelayOutput(double* outL, double* outR, int d, int n);

  // The "DFilter" section.
  void Save(std::ostream& out) const;
  // Does nothing unless line contains "DFilter"; else reads the section up to
  // its end line (or the end of the file), checks every value (a clamped
  // value adds a note to problems) and makes a loaded IIR filter playable.
  void Load(const std::string& line, std::istream& in, std::vector<std::string>* problems);

  // Roots of aCoeff/bCoeff (first N_IIR each), poles reflected into the
  // unit circle (scale divided by their radius) and kept below 0.9999999;
  // rebuilds both polynomials and cascades. With mapDs the roots are first
  // mapped from fs/16 to fs. False (cascades emptied, scale 0: muted) when
  // the roots cannot be found.
  bool FinishIir(bool mapDs);
  // Commits a designed IIR filter or its FIR partitions (staged, K P
  // values at P); the caller holds the lock.
  void CommitFir(const TComplex* staged, int p);
  void MarkIirPlayable() { MakePlayable(0); }

  bool isFree = false;  // given back to the pool; may be lent again
  TComponentBase* owner = nullptr;
  // The design target is targetA[i] * targetB[i] per grid point (not owned).
  TComplex* targetA = nullptr;
  TComplex* targetB = nullptr;

  TFilterCascade poleCascade;
  TFilterCascade zeroCascade;
  double maxTargetMag = 1e-32;
  int maxTargetIndex = -1;

  std::array<double, kCurvePoints> targetMag{};  // dB
  std::array<double, kCurvePoints> targetPhase{};  // degrees
  std::array<double, kCurvePoints> achievedMag{};
  std::array<double, kCurvePoints> achievedPhase{};

  // The values the emulator dialog edits, as it and the file reader take
  // them (C and L shown in µ, the delay in µs).
  static constexpr ValueDescription kDelay{"delay", {-0.02, 0.02}, "%2.2f", 1e-6, 0.001, 1e6};
  static constexpr ValueDescription kRres{"Rres", {0, 10}, "%2.3f", 0.001, 1};
  static constexpr ValueDescription kLind{"Lind", {0, 1}, "%2.2f", 1e-6, 0.001, 1e6};
  static constexpr ValueDescription kCcap{"Ccap", {0, 0.001}, "%2.2f", 1e-7, 1e-6, 1e6};
  static constexpr ValueDescription kProtNetFreq{"prot_NetFreq", {0, 20000}, "%2.0f", 100, 1000};

  unsigned char filterType = 1;  // 0 IIR, 1 circular convolution (FIR)
  bool active = true;
  double delay = 0;  // seconds
  double scale = 1.0;  // overall gain of the IIR filter
  bool protNet = false;
  int prot_NetFreq = 500;  // Hz
  double Rres = 0;  // cable resistance, ohm
  double Lind = 0;  // cable inductance, henry
  double Ccap = 0;  // protection capacitor, farad
  int mapL = 0;  // logical output 1..10 of the left signal; any other: none
  int mapR = 0;
  int N_IIR = 8;  // IIR order, or the FFT size of the FIR convolution
  bool useIter = false;
  bool useAmpW = false;
  bool useDS = false;
  std::array<double, kMaxCoeffs> aCoeff{};  // entry k-1 multiplies z^-k
  std::array<double, kMaxCoeffs> bCoeff{};
  int N_CIRC = 8192;  // FIR taps
  // The block's lines no key of this release took, written back at its end.
  KeptLines kept;

  // Large buffers lent by the pool (null when it had none) and their slots.
  TComplex* partitionSpectra = nullptr;
  TComplex* inputSpectra = nullptr;
  int partitionSlot = -1;
  int inputSlot = -1;
  int ringPos = 0;

  TCurve curveTargetMag;
  TCurve curveAchievedMag;
  TCurve curveTargetPhase;
  TCurve curveAchievedPhase;

  // Raised by the audio side, cleared by the GUI side that reads them.
  std::atomic<bool> blockMismatch{false};
  std::atomic<bool> invalidSamples{false};

  TDPoZeFiltList* pool() const { return pool_; }
  // What the real-time path runs: -1 nothing (silence), 0 the IIR
  // cascades, 1 the FIR partitions at firSize().
  int designedKind() const { return designedKind_; }
  int firSize() const { return firSize_; }
  static bool IsMapped(int map) { return map >= 1 && map <= 10; }

 private:
  void ProcessFir(const TFilterRuntime& rt, const double* inL, double* outL, const double* inR,
                  double* outR, int n, double gain);
  void ClampLoaded(std::vector<std::string>* problems);
  // Sets what Process runs (designedKind), first making the real-time
  // buffers of a filter that has not played yet.
  void MakePlayable(int kind);
  // The delay lines and previous input blocks, made if need be, all zero.
  void ClearBuffers();

  // The curves' pens of a new filter.
  void TakeNewPens();

  TDPoZeFiltList* pool_;
  // The real-time state, empty until the filter is first reset or made
  // playable.
  std::vector<double> delayLineL_;
  std::vector<double> delayLineR_;
  std::vector<double> prevL_;
  std::vector<double> prevR_;
  int designedKind_ = -1;
  int firSize_ = 0;
  int firTaps_ = 8192;  // N_CIRC of the committed partitions
};
