#pragma once
#include <array>

#include "core/circuit/complex.h"
#include "core/plot/curve.h"
#include "pool.h"

class TComponentBase;

// The emulator's digital filter of one driver: its settings, its four curves
// and the two large buffers it borrows from the array pool. The pool lends
// these filters to the driver components and keeps them for reuse. This
// holds what the drivers and the pool need; design and playback build on it.
class TDPoZeFilt {
 public:
  static constexpr int kCurvePoints = TDPoZeFiltList::kArrayPoints;
  static constexpr int kMaxCoeffs = 30;

  // Either target array may be null. Borrows its two large buffers from the
  // pool (when given), which must outlive the filter.
  TDPoZeFilt(TComponentBase* owner, TComplex* targetA, TComplex* targetB,
             TDPoZeFiltList* pool);
  ~TDPoZeFilt();
  TDPoZeFilt(const TDPoZeFilt&) = delete;
  TDPoZeFilt& operator=(const TDPoZeFilt&) = delete;

  void SetDefaults();
  // Titles the target curves "<name>, target" and the achieved ones
  // "<name>, achieved".
  void SetCurveNames(const char* name);

  bool isFree = false;  // given back to the pool; may be lent again
  TComponentBase* owner = nullptr;
  // The design target is targetA[i] * targetB[i] per grid point (not owned).
  TComplex* targetA = nullptr;
  TComplex* targetB = nullptr;

  std::array<double, kCurvePoints> targetMag{};  // dB
  std::array<double, kCurvePoints> targetPhase{};  // degrees
  std::array<double, kCurvePoints> achievedMag{};
  std::array<double, kCurvePoints> achievedPhase{};

  unsigned char filterType = 1;  // 0 IIR, 1 circular convolution (FIR)
  bool active = true;
  double delay = 0;  // seconds
  double scale = 1.0;  // overall gain of the IIR filter
  bool protNet = false;
  int prot_NetFreq = 500;  // Hz
  double Rres = 0;  // cable resistance, ohm
  double Lind = 0;  // cable inductance, henry
  double Ccap = 0;  // protection capacitor, farad
  int mapL = 0;  // output channel 1..10 of the left signal; 0 or -1: none
  int mapR = 0;
  int N_IIR = 8;  // IIR order, or the FFT size of the FIR convolution
  bool useIter = false;
  bool useAmpW = false;
  bool useDS = false;
  std::array<double, kMaxCoeffs> aCoeff{};  // entry k-1 multiplies z^-k
  std::array<double, kMaxCoeffs> bCoeff{};
  int N_CIRC = 8192;  // FIR taps

  // Large buffers lent by the pool (null when it had none) and their slots.
  TComplex* partitionSpectra = nullptr;
  TComplex* inputSpectra = nullptr;
  int partitionSlot = -1;
  int inputSlot = -1;

  TCurve curveTargetMag;
  TCurve curveAchievedMag;
  TCurve curveTargetPhase;
  TCurve curveAchievedPhase;

  TDPoZeFiltList* pool() const { return pool_; }

 private:
  TDPoZeFiltList* pool_;
};
