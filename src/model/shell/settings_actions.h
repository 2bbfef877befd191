#pragma once
#include <array>
#include <istream>
#include <string>
#include <vector>

class TComponentBase;
class TGenFilter;
class TGenSettings;

// The work of the settings dialog on the model: what a notification from a
// bound control does, the check lists of components and their clicks, the
// range-set labels and the import of settings from another project file.
// The dialog only shows the results.

// The parts with a cone excursion curve (T/S drivers, passive radiators,
// Klippel elements), in list order: the excursion check list and the
// snapshot's excursion sources.
std::vector<TComponentBase*> ExcursionComponents(TGenFilter& design);

// The refreshes a control code owes the dialog and the main window.
struct SettingsCodeOutcome {
  int update = 2;                // the update code to post
  bool rebind = false;           // BindSettings
  bool rangeList = false;        // RefreshRangeList
  bool polar = false;            // BindPolar
  bool timeView = false;         // BindTimeDomain
  bool transferCheck = false;    // tfErr shows the transfer-function check
  bool attachSettings = false;   // the graph window takes the settings again
  bool reloadData = false;       // the components reload their data files
  bool lockEnable = false;       // the SPL lock value follows its flag
};

// What a bound control of the dialog changed: the dialog gives each control
// its code and ApplySettingsCode does the work; any other code redraws the
// graphs.
enum SettingsChange : int {
  kChangeGraphLook = 2,       // a graph's scale, range or phase shown; the SPL lock
  kChangeImpedanceRange = 3,  // minZ, maxZ
  kChangeListening = 4,       // the listening angles and distance
  kChangeOverlay = 5,         // the off-axis rays and the weighted sum
  kChangeTransferNodes = 6,   // the transfer function's nodes
  kChangeSchematic = 7,       // group borders, node numbers
  kChangeSampleRate = 8,      // the digital blocks' fs
  kChangePolar = 9,           // the polar plot
  kChangeDisplayLow = 10,     // the display range
  kChangeDisplayHigh = 11,
  kChangeWorkingLow = 12,     // the working range (and its log scale): a new grid
  kChangeWorkingHigh = 13,
  kChangeTimeFrequency = 14,  // the square wave's frequency
  kChangeTimeShown = 15,      // the time view's shown samples
  kChangeTimeEnable = 16,
  kChangeReference = 17,      // the reference curve's offset
  kChangeGraphLabels = 18,    // legends, callouts
  kChangeInputLevel = 19,     // the range set's input voltage
  kChangePolarMapMargin = 20,
  kChangeThermal = 21,
  kChangeVoltageProbe = 22,   // the voltage probe's nodes
};

// A bound control of the dialog changed its value and sent `code`: marks
// the design modified, keeps dependent values consistent (frequency limits
// 100 Hz apart, maxZ at least 1 ohm above minZ, the shown samples within
// the computed ones, the grid and the reference) and tells what to refresh
// and which update code to post.
SettingsCodeOutcome ApplySettingsCode(TGenFilter& design, int code);

// "%d %dpt %2.0f-%2.0fHz (%2.0f-%2.0fHz) %2.3fV" for range set k.
std::string RangeLabel(const TGenSettings& settings, int k);

// The dialog's check lists of components.
enum class SettingsList {
  ImpedanceShow,     // "Combined", then CL_IMPEDANCE by showz
  ImpedanceCombine,  // CL_IMPEDANCE without measured-data drivers, by combineZ
  SplShow,           // "Combined", "Reference", then the radiators by showh[0]
  SplCombine,        // the radiators by combineR
  PhaseShow,         // the radiators by showh[1]
  GDelayShow,        // the radiators by showh[2]
  XferShow,          // "Node difference", "Reference", then CL_LOUDSPEAKERS by showg[0]
  ConeExShow,        // T/S drivers, passive radiators, Klippel elements by their excursion flag
  CurrentShow,       // CL_GEN_OP_GAIN by showi
};

struct SettingsRow {
  std::string text;
  bool checked = false;
};

// One row per item of the list, in the list's order.
std::vector<SettingsRow> BindSettingsRows(TGenFilter& design, SettingsList list);

// A click on item k: the flag toggled, the design marked modified, and the
// update code; synchronous when the dialog must run it before it returns
// (the impedance list's "Combined"). Code 0 when k names no item.
struct SettingsToggle {
  int code = 0;
  bool synchronous = false;
};
SettingsToggle ToggleSettingsRow(TGenFilter& design, SettingsList list, int k);

// The ten choices of "Import settings", in the dialog's order.
enum ImportChoice : int {
  kImportGeneral,
  kImportRange,
  kImportSpl,
  kImportImpedance,
  kImportXfer,
  kImportGDelay,
  kImportOverlay,
  kImportPolar,
  kImportTimedomain,
  kImportReference,
  kImportChoices
};
using ImportChoices = std::array<bool, kImportChoices>;

struct ImportOutcome {
  bool found = false;        // the file holds a "GenSettings" block
  bool rangesTaken = false;  // the range sets were imported
  std::vector<std::string> refused;  // values that could not be used, "key=value"
};

// Takes the checked groups of the first settings block of a project file
// into settings: "General" the main keys infDist, mDist, snapType,
// showGroupBorders, showNodeNum; the range choice numSetting and the eight
// range sets; the others their records. The power record and the probes
// are never taken. Afterwards the values are checked as on reading, the
// active range set follows numSetting, mDist is at least 0.5 and the grid
// is rebuilt. Nothing changes when no block is found.
ImportOutcome ImportSettings(std::istream& in, const ImportChoices& choices, TGenSettings& settings);
