#pragma once
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/circuit/complex.h"
#include "core/plot/curve.h"
#include "curve_file_settings.h"
#include "graph_settings.h"
#include "polar_settings.h"
#include "position_settings.h"
#include "range_settings.h"
#include "timedomain_settings.h"
#include "core/document/release_stamp.h"

class AppContext;
class Prompter;

// Everything about a design that is not a component: the frequency grid,
// the range sets, listening positions, probes, reference and weighting
// curves, polar and time views, and the display settings. Saved as the
// "GenSettings" block of a project file and of the default-settings file.
//
// Records hold curves that point into their own arrays, so settings are
// neither copied nor moved.
class TGenSettings {
 public:
  using RangeSettings = gensettings::RangeSettings;
  using SplSettings = gensettings::SplSettings;
  using ImpedanceSettings = gensettings::ImpedanceSettings;
  using XferSettings = gensettings::XferSettings;
  using GroupDelaySettings = gensettings::GroupDelaySettings;
  using OverlaySettings = gensettings::OverlaySettings;
  using VoltageSettings = gensettings::VoltageSettings;
  using RefSettings = gensettings::RefSettings;
  using PowerSettings = gensettings::PowerSettings;
  using PolarSettings = gensettings::PolarSettings;
  using TimedomainSettings = gensettings::TimedomainSettings;

  static constexpr int kRangeSets = 10;     // 8 and 9 are never used
  static constexpr int kUsedRangeSets = 8;
  static constexpr int kPositions = 20;
  static constexpr int kProbes = 10;
  static constexpr double kMinDistance = kDistanceFieldRange.lo;

  // owner: the running program (its resource directory becomes programDir,
  // its FFT cache serves the time view); may be null.
  // privateGrid: the grid serves a tool of its own; building it leaves the
  // program-wide FreqPointCount alone.
  explicit TGenSettings(AppContext* owner = nullptr, bool privateGrid = false);
  TGenSettings(const TGenSettings&) = delete;
  TGenSettings& operator=(const TGenSettings&) = delete;

  std::vector<double> f;                  // grid frequencies (Hz)
  std::vector<TComplex> s;                // j 2 pi f
  AppContext* owner = nullptr;
  double mDist = 1.0;                     // measurement distance (m), at least 0.5
  bool infDist = true;                    // infinite distance: mDist unused
  bool excessPhase = false;               // add the time of flight to the phase
  double _fs = 44100.0;                   // default rate of digital filters and delays
  std::int8_t snapType = 0;               // 0 none, 1 E24, 2 E12
  std::uint8_t nonLinMod = 0;             // 0 off, 1 PSD based, 2 swept
  bool enableOffAxisDiffract = true;
  std::array<RangeSettings, kRangeSets> rangeSettings;
  RangeSettings* activeRange = nullptr;   // always set numSetting
  int numSetting = 0;
  // The block's own key lines no key took, written back after its keys.
  KeptLines keptLines;
  SplSettings splSettings;
  RefSettings refSettings;
  PowerSettings powerSettings;
  ImpedanceSettings impedanceSettings;
  XferSettings xferSettings;
  GroupDelaySettings groupDelaySettings;
  std::array<OverlaySettings, kPositions> overlaySettings;
  TCurve weightedSumCurve;                // drawn from powerResponse
  bool showPowerResponse = false;
  bool showOffAxisOverlay = true;
  bool powerRespRMS = true;               // RMS (power) sum, else complex sum
  std::vector<double> powerResponse;      // weighted sum (dB)
  std::vector<TComplex> powerResponseSum; // its accumulator
  double powerResponseOffset = 0;         // dB
  PolarSettings polarSettings;
  TimedomainSettings timedomainSettings;
  std::array<VoltageSettings, kProbes> voltageSettings;
  std::array<int, 4> release{};           // stamp of the block last read or written
  bool showGroupBorders = true;
  bool showNodeNum = true;
  bool showLegends = true;
  bool showCallouts = true;
  std::int8_t schemaPrintScale = 0;       // 0 100 %, 1 150 %, 2 200 %, 3 300 %, 4 400 %, 5 fit
  int schemaPrecision = 3;                // digits of passive part values, 2..5
  std::string programDir;                 // the resource directory with a trailing '/'

  // Rebuilds f and s from the active range set, sets FreqPointCount (unless
  // the grid is private) and brings the reference and power curves onto the
  // new grid.
  void BuildFrequencyGrid();
  // programDir followed by the name: files shipped with the program.
  std::string ProgramPath(std::string_view name = {}) const;
  // The initial directory of file dialogs with a trailing '/', followed by
  // the name.
  std::string WorkingPath(std::string_view name = {}) const;

  // Writes the block (and stamps release).
  void Save(std::ostream& out);
  // Reads a block whose header line is already in line (nothing when the
  // line is not the header). Values no dialog could have produced are
  // replaced and reported through the prompter (may be null). Afterwards
  // the range set is selected, the distance bounded and the grid rebuilt.
  void Load(std::string& line, std::istream& in, Prompter* prompter = nullptr);

 private:
  bool privateGrid_ = false;
  void LoadMainKeys(std::string& line);
  void OfferToSubBlocks(std::string& line, std::istream& in);
};

// Group delay (ms) from a phase (degrees) over the settings' grid.
void GroupDelayFromPhase(const TGenSettings& settings, const double* phaseDeg, double* gdMs);
