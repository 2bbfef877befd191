#pragma once
#include <array>
#include <string>
#include <vector>

class TCurve;
class TGenFilter;

// The 16 pages of the graph window (17 with the polar map, which the graph
// window computes itself).
enum GraphPage : int {
  GP_SPL = 0,
  GP_PHASE,
  GP_IMPEDANCE,
  GP_VOLTAGE,
  GP_CURRENT,
  GP_XFER,
  GP_GROUPDELAY,
  GP_CONEEX,
  GP_AIRSPEED,
  GP_TIME,
  GP_EQ,
  GP_OFFAXIS_OVERLAY,
  GP_OFFAXIS_SURFACE,
  GP_POLAR,
  GP_THROAT_Z,
  GP_PRESSURE,
  GP_COUNT
};

// The key prefixes of the graph pages in the project file, by page index,
// then the two polar maps. From page 3 on a prefix does not name its page
// ("P_XFER" carries the voltage page); files rely on this order.
inline constexpr std::array<const char*, 18> kGraphKeyNames = {
    "P_SPL",       "P_PHASE",          "P_IMPEDANCE",      "P_XFER",
    "P_GROUPDELAY", "P_CONEEX",        "P_AIRSPEED",       "P_IMPULSE",
    "P_EQ",        "P_OFFAXISOVERLAY", "P_OFFAXISSURFACE", "P_POLARPLOT",
    "P_ZTH",       "P_PRESSURE",       "P_VOLTAGE",        "P_CURRENT",
    "P_POLARMAP_H", "P_POLARMAP_V"};

// One curve group of a plot: left axis (0), right axis (1), no axis (2).
struct GraphGroup {
  std::vector<TCurve*> curves;  // in drawing order; not owned
  bool hasRange = false;        // false: the plot keeps its own range
  double yMin = 0;
  double yMax = 1;
  bool logScale = false;
};

struct GraphPageContent {
  std::string caption;
  bool hasXRange = false;       // the frequency pages
  double xMin = 0;
  double xMax = 0;
  const double* abscissa = nullptr;  // the polar page's angles
  std::array<GraphGroup, 3> groups;
};

struct GraphAssignment {
  int lo = 0;  // grid window of the displayed range
  int hi = 0;
  std::array<GraphPageContent, GP_COUNT> pages;
};

// Which curves every graph page shows, and its ranges, from the design's
// results and settings. Reads only, except that the polar group is filled
// by the settings' polar record.
GraphAssignment AssignGraphs(TGenFilter& design);

// The window of grid indices inside the displayed range: lo is the last
// index (in steps of step) below fLow (0 when none), hi the last below fHigh
// (count when none).
void DisplayedIndexWindow(const double* f, int count, int step, double fLow, double fHigh,
                          int* lo, int* hi);
