#pragma once
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/circuit/complex.h"
#include "core/components/value_description.h"
#include "core/document/kept_lines.h"
#include "core/plot/curve.h"
#include "core/curves/data.h"
#include "loudspeaker/radiation/diffraction.h"
#include "loudspeaker/radiation/offaxis.h"

class TBaffleComponent;
class TDriver;
class TDriverComponent;
class TGenFilter;

enum TOffAxisModel : std::uint8_t { kPistonModel = 0, kImportedText = 1, kImportedPraxis = 2 };
enum TSplSmoothing : std::uint8_t { kSmoothNone = 0, kOct24, kOct12, kOct6, kOct3, kSmoothWide };
enum TDriverShape : std::uint8_t { kCircular = 0, kRectangular = 1 };

// One unit of a measured-data driver setup: measured SPL, impedance and
// extra transfer function, a piston or imported directivity, its place and
// aim. Unit 2 may take its SPL data and acoustic settings, and its
// impedance, from unit 1 (splSrc, impSrc).
class TSpeaker : public OffAxisOwner {
 public:
  static constexpr int kPoints = 1000;

  explicit TSpeaker(TDriver* owner);
  ~TSpeaker() override;
  TSpeaker(const TSpeaker&) = delete;
  TSpeaker& operator=(const TSpeaker&) = delete;

  // OffAxisOwner
  int OffAxisModel() const override { return offAxisModel; }
  bool IsUnit1() const override;
  bool SplAs1() const override { return splAs1; }
  const TOffAxis* Unit1Set() const override;
  DataContext* Context() const override;

  // smoothed from the SPL source's data.
  void SmoothSpl();
  // The smoothing half width for a grid of n points whose first two
  // frequencies are f0 and f1: at most (n - 1)/2.
  static int SmoothingHalfWidth(int choice, double f0, double f1, int n);
  // The pressure towards h, v (degrees) for the drive voltage per grid
  // point, at one grid index or every one (-1, which also fills the
  // display arrays).
  void Compute(const TComplex* driveIn, double gain, double h, double v, int index);

  void Save(std::ostream& out) const;
  // Reads up to the unit's closing line, then reloads its files. Values
  // that cannot be used are named in problems.
  void Load(std::istream& in, std::vector<std::string>& problems);
  // Reads the SPL, impedance and transfer-function files again.
  void ReloadData();

  TDriverComponent* Component() const;
  TGenFilter* Design() const;

  TDriver* owner = nullptr;
  std::unique_ptr<TData> splData;
  TSpeaker* splSrc = this;
  std::unique_ptr<TData> impData;
  TSpeaker* impSrc = this;
  std::unique_ptr<TData> tFuncData;
  bool tFuncEnable = false;
  double tFuncOffset = 1.0;
  std::array<double, kPoints> magDb{};
  std::array<double, kPoints> phaseDeg{};
  std::array<TComplex, kPoints> smoothed{};
  std::array<TComplex, kPoints> response{};
  std::array<TComplex, kPoints> diffracted{};
  std::array<TComplex, kPoints> drive{};
  TCurve curve;
  TDiffraction::TState diffState;
  std::uint8_t offAxisModel = kPistonModel;
  TOffAxis offAxis;
  // The driver editor's and the file's one description of each unit value
  // (offsets and sizes shown in mm, the delay in µs; the SPL scale and the
  // transfer function's offset are gains, shown in dB: -200..200).
  static constexpr ValueDescription kOffsetX{"dX", {-10, 10}, "%2.1f", 0.002, 0.01, 1000};
  static constexpr ValueDescription kOffsetY{"dY", {-10, 10}, "%2.1f", 0.002, 0.01, 1000};
  static constexpr ValueDescription kOffsetZ{"dZ", {-10, 10}, "%2.1f", 0.002, 0.01, 1000};
  static constexpr ValueDescription kAimX{"phiX", {-90, 90}, "%2.1f", 1, 10};
  static constexpr ValueDescription kAimY{"phiY", {-90, 90}, "%2.1f", 1, 10};
  static constexpr ValueDescription kRadius{"radius", {0, 1}, "%2.1f", 0.002, 0.01, 1000};
  static constexpr ValueDescription kHeight{"height", {0, 1}, "%2.1f", 0.002, 0.01, 1000};
  static constexpr ValueDescription kSplScale{"scSPL", {1e-10, 1e10}};
  static constexpr ValueDescription kImpScale{"scImp", {0.0001, 10}, "%2.1f", 0.1, 1};
  static constexpr ValueDescription kDelay{"delay", {-0.001, 0.001}, "%2.1f", 1e-6, 1e-4, 1e6};
  static constexpr ValueDescription kTFuncOffset{"tFuncOffset", {1e-10, 1e10}};

  double dX = 0, dY = 0, dZ = 0;
  double phiX = 0, phiY = 0;  // degrees
  double radius = 0.01;
  double height = 0.01;
  double scSPL = 1.0;
  double scImp = 1.0;
  double delay = 0;  // s
  bool splAs1 = true;
  bool impAs1 = true;
  bool enPhaseLag = true;
  // Kept for the driver editor; not saved, changes no result.
  bool minPhase = false;
  // The unit's lines no key of this release took, written back at its end.
  KeptLines kept;

 private:
  // The baffle the setup names, or null.
  TBaffleComponent* FindBaffle() const;
};

// One setup of a measured-data driver: one or two units (both always
// exist), their connection, description and voice-coil heating values.
class TDriver {
 public:
  static constexpr std::size_t kMaxText = 199;
  static constexpr std::size_t kMaxNickName = 49;

  explicit TDriver(TDriverComponent* owner);

  // invert, one unit in series, no text, nickname "D<num>".
  void Reset();
  void Save(std::ostream& out) const;
  // Reads up to the setup's closing line; values that cannot be used are
  // named in problems. The "df->dType" line goes to the component.
  void Load(std::istream& in, std::vector<std::string>& problems);
  // Unit 2's sources, then both units smoothed.
  void LinkUnitData();
  void ReloadData();
  void SetText(std::string text);
  void SetNickName(std::string text);
  int UsedUnits() const { return nDriverUnits == 2 ? 2 : 1; }

  TDriverComponent* owner = nullptr;
  std::array<std::unique_ptr<TSpeaker>, 2> units;
  TBaffleComponent* baffle = nullptr;
  int baffleRef = -1;
  bool invert = false;
  int nDriverUnits = 1;
  std::uint8_t elConn = 0;  // 0 "Series", 1 "Parallel"
  std::string dText;
  std::string nickName;
  // The voice-coil heating's values as the driver editor and the file take
  // them (the coefficient shown in %/K).
  static constexpr ValueDescription kVcHeatIncrement{"vcHeatIncrement", {0, 200}, "%1.0f", 1, 10};
  static constexpr ValueDescription kVcHeatCoeff{"vcHeatCoeff", {0, 0.02}, "%1.3f", 0.0001, 0.001, 100};
  static constexpr ValueDescription kVcHeatKperW{"vcHeatKperW", {0, 100}, "%1.3f", 0.1, 1};
  double vcHeatIncrement = 0;  // K
  double vcHeatCoeff = 0.0039;  // 1/K
  double vcHeatKperW = 0;       // K/W
  // The setup's lines no key of this release took, written back at its end.
  KeptLines kept;
};
