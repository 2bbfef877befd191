#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/release_stamp.h"

// What the network optimizer fits and how: the target curve, the ranges
// that count, the constraints and the search options. Presets are named and
// kept in the presets file as "NetOptSettings" blocks.

inline constexpr std::string_view kNetOptSettingsHeader = "NetOptSettings";

enum class NetOptTarget : std::uint8_t { DriverOutput = 0, TransferFunction = 1, Impedance = 2 };

// Alignments of a target filter, in the order of the window's list.
enum NetOptAlign : std::uint8_t {
  kAlignButterworth = 0,
  kAlignLinkwitz = 1,
  kAlignFlatDelay = 2,
  kAlignVariableQ = 3,
  kAlignVariableSlope = 4,
};

// High-pass or low-pass target filter.
struct NetOptFilter {
  double fc = 2000;
  int order = 0;      // 0..8
  double slope = -12;  // dB per octave (variable slope)
  double Q = 0.707;   // 2nd order variable Q
  bool enable = true;
  std::uint8_t align = kAlignLinkwitz;
};

// One equalizer section of the target.
struct NetOptPeq {
  enum Type { kLowShelf = 0, kParametric = 1, kHighShelf = 2 };
  double f = 1000;
  double dB = 0;
  double Q = 1.0;
  double slope = 6;  // dB per octave, shelves only
  int peqType = kParametric;
  bool on = false;
};

// A crossover constraint: where two drivers should cross and how far below
// the target they should be there.
struct NetOptXoPoint {
  double f_ = 1000;
  double fTol = 0.1;  // allowed relative deviation of the crossing
  double gap_ = 6;    // dB below the target
  double gapTol = 1;  // dB
  bool inUse = false;
  bool gapInUse = false;
  // The allowed level window, written by the error function (not stored).
  double levelHigh = 0;
  double levelLow = 0;
};

struct NetOptRange {
  double fl = 0, fu = 0;
};

// The limits of the optimizer window's frequency fields (Hz).
inline constexpr double kNetOptLowestFrequency = 1;
inline constexpr double kNetOptHighestFrequency = 50000;

// A lower and upper frequency are kept at least 1 Hz apart after one of them
// was edited: the other one gives way, and where it would leave the fields'
// limits the edited one gives way instead, so that both stay values the
// presets file reads back.
void KeepFrequencyOrder(double& lower, double& upper, bool lowerEdited);

struct NetOptSettings {
  static constexpr int kPeqSections = 10;  // only the first two are used and stored
  static constexpr int kStoredPeq = 2;
  static constexpr int kXoPoints = 8;
  static constexpr std::size_t kMaxNickName = 49;
  static constexpr std::size_t kMaxFileName = 299;

  // Every field at its default (the release stamp zeroed).
  void SetDefaults() { *this = NetOptSettings{}; }

  // One "NetOptSettings" block; stamps `release` first.
  void Save(std::ostream& out);
  // Reads key lines until a line beginning with "}" or the end of the file;
  // the caller has read the header line. Absent keys keep their values.
  // Returns the values out of range or not finite (clamped or left as they
  // were) and the texts longer than their fields, "key=value" as the file
  // holds them, for one warning per load.
  // A block without its closing line is noted as kEndsEarlyNote
  // (loaded_values.h).
  std::vector<std::string> Load(std::istream& in);
  static constexpr const char* kEndsEarlyNote = "the file ends early, without the preset's closing brace";

  NetOptTarget netOptTo = NetOptTarget::DriverOutput;
  NetOptFilter hp{.fc = 55, .slope = 12};
  NetOptFilter lp{.fc = 2000, .slope = -12};
  std::array<NetOptPeq, kPeqSections> peq;
  std::string targetFileName = "*.txt";
  bool targetEnable = false;
  bool targetZOptPhase = false;
  double targetZOptPhasePrecedence = 0;
  double targetZOffset = 0;  // not stored
  double slope = 0;          // dB per octave
  double level_ = 0;
  bool levelLock = false;
  NetOptRange incl{200, 16000};
  NetOptRange excl{1, 2};
  std::array<NetOptXoPoint, kXoPoints> xoPoint;
  struct {
    double val = 0, fl = 20, fu = 20000;
  } zMin;
  struct {
    bool lockTotalVolume = false;
  } box;
  double boxTotalVolume = 0.1;  // m^3, not stored
  struct {
    std::string fileName = "*.txt";
    bool enableImported = false;
    bool enable_ = false;
    double fl = 20, fu = 20000;
    double delay = 0;  // s
    double precedence = 1.0;
  } phase;
  bool negInterference = false;
  bool stepSizeAuto = false;
  double stepSize = 0.02;  // not stored
  bool liveUpdate = false;
  bool fast = true;
  std::string nickName = "Preset";
  std::array<int, 4> release{};
};

// The presets of the program: never empty, one of them current.
class NetOptPresetList {
 public:
  NetOptPresetList() { presets_.push_back(std::make_unique<NetOptSettings>()); }

  int count() const { return static_cast<int>(presets_.size()); }
  int currentIndex() const { return current_; }
  NetOptSettings& current() { return *presets_[current_]; }
  const NetOptSettings& current() const { return *presets_[current_]; }
  NetOptSettings& at(int k) { return *presets_[k]; }
  void select(int k);

  // Appends a preset and makes it current.
  NetOptSettings& append(std::unique_ptr<NetOptSettings> preset);
  // A copy of the current preset named "Clone - <name>" (cut to 49 bytes),
  // appended and made current.
  NetOptSettings& cloneCurrent();
  // Removes the current preset unless it is the only one; the one before
  // it becomes current (after the first: the next one, now first).
  bool removeCurrent();

  // Reads every "NetOptSettings" block of the stream. The first block goes
  // into the first preset, every later one into a new preset; the first
  // becomes current. Returns the values replaced, as Load names them, each
  // once, then the runs of lines outside blocks that hold more than blanks
  // (a save would not write them back; UnreadLines names them).
  std::vector<std::string> Read(std::istream& in);
  void Write(std::ostream& out);

 private:
  std::vector<std::unique_ptr<NetOptSettings>> presets_;
  int current_ = 0;
};
