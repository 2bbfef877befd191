#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/circuit/complex.h"
#include "core/plot/curve.h"
#include "loudspeaker/radiation/diffraction.h"

class TAdd;
class TLumoSettings;
class TextLineFile;

// True when both hold the same bits (cache keys, not tolerances: 0 and -0
// differ).
bool SameBits(const std::vector<TComplex>& a, const TComplex* b, int n);
bool SameBits(double a, double b);

// One curve of the merge tool on the tool's grid, read from a measurement
// file (frequency in Hz, magnitude in dB, phase in degrees per line) or
// pasted from the last copied result. Its curve is drawn grey on layer 5
// over dB.
class TDataK {
 public:
  explicit TDataK(TLumoSettings& settings);
  virtual ~TDataK() = default;
  TDataK(const TDataK&) = delete;
  TDataK& operator=(const TDataK&) = delete;

  // dB = phase = 0, data = 1 + 0j, name empty.
  virtual void Reset();
  // dB and phase of data.
  virtual void ComputeDbPhase();
  // Reads the next line. f is 0 for a line that is no data; a missing
  // magnitude or phase keeps the previous data line's value. Phase in
  // radians. Returns true at end of file (nothing read).
  virtual bool ReadLine(TextLineFile& file, double& f, double& dB, double& phase);
  // Resamples the file `name` onto the grid; warns when it cannot be opened
  // or holds no data, and then keeps the reset data.
  virtual void LoadFile();

  // The creation steps before the subclass's own: reset, then the file (its
  // base name titles the curve) or a copy of the last copied result.
  void CreateFromFile(const std::string& path);
  void CreatePasted(const std::string& nickname);

  std::vector<double> dB;     // display, dB
  std::vector<double> phase;  // display, degrees
  std::vector<TComplex> data;
  std::string name;           // the file path or the paste's nickname
  TCurve curve;
  TLumoSettings* lumoSettings;

 private:
  double lastDb_ = 0;     // the previous data line's values
  double lastPhase_ = 0;
};

// An item of the near-field calculator: the measurement scaled, given a
// baffle model, inverted, delayed and scaled by its radiating area.
class TAddData : public TDataK {
 public:
  // A file item (path not empty) or a paste (nickname), created and
  // evaluated without a calculator.
  static std::unique_ptr<TAddData> Create(TLumoSettings& settings, const std::string& path);
  static std::unique_ptr<TAddData> CreatePastedItem(TLumoSettings& settings,
                                                    const std::string& nickname);

  explicit TAddData(TLumoSettings& settings);
  // The item's own settings; data and name stay.
  void Reset() override;
  // resp from data; with a calculator the diffraction model can apply.
  virtual void Evaluate(TAdd* calculator, double refRadius);

  double gain = 1;        // linear
  double gainDb = 0;
  double delay = 0;       // s
  double delayCm = 0;     // cm at 344 m/s
  double radius = 0.1;    // m
  bool invert = false;
  bool enabled = true;
  double stepFreq = 200;  // Hz
  int baffleModel = 0;    // 0 none, 1 baffle step, 2 diffraction model
  double x = 0.2;         // m, on the front baffle from its lower left corner
  double y = 0.44;
  double z = 0.15;        // m, on the left side panel when side-mounted
  bool sideMount = false;
  std::vector<TComplex> resp;
  // This item's diffraction results, so that items do not evict each other.
  TDiffraction::TState diffractionState;

 private:
  // The inputs resp, dB and phase were last computed from: an unchanged
  // item (another item's edit, a repaint) is not evaluated again.
  struct Inputs {
    double gain, delay, radius, refRadius, stepFreq;
    int baffleModel, n;
    bool invert, withFactor;
    bool operator==(const Inputs& o) const;  // bitwise: 0 and -0 differ
  };
  bool Unchanged(const Inputs& inputs, const TComplex* factor) const;
  void Remember(const Inputs& inputs, const TComplex* factor);
  std::optional<Inputs> lastInputs_;
  std::vector<TComplex> lastData_;
  std::vector<TComplex> lastFactor_;
};

// An item of the merger: the lower part is scaled and delayed.
class TMergeData : public TDataK {
 public:
  static std::unique_ptr<TMergeData> Create(TLumoSettings& settings, const std::string& path);
  static std::unique_ptr<TMergeData> CreatePastedItem(TLumoSettings& settings,
                                                      const std::string& nickname);

  explicit TMergeData(TLumoSettings& settings);
  void Reset() override;
  // dB and phase of the unscaled data, until the next Scale.
  void ComputeDbPhase() override;

  double gain = 1;
  double gainDb = 0;
  double delay = 0;  // s
  std::vector<TComplex> scaled;

  // scaled, dB and phase of the lower part: data × gain × e^(-j2πf·delay).
  void Scale();

 private:
  // The inputs scaled was last computed from.
  std::optional<std::pair<double, double>> lastGainDelay_;  // compared bitwise
  std::vector<TComplex> lastData_;
};

// 20 log10 of a magnitude, with 0 counted as kLevelFloor (-640 dB).
double LumoDb(double magnitude);
