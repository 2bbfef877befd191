#pragma once
#include <array>

#include "graph_assignment.h"

// The pages of the graph window: the plots (GraphPage), then the polar map,
// which the graph window computes itself.
inline constexpr int kGraphMapPage = GP_COUNT;
inline constexpr int kGraphPageCount = GP_COUNT + 1;

// What the windows show of a page.
struct GraphPageInfo {
  const char* tab;        // the tab's caption
  const char* window;     // the title of the plot's detached window
  const char* leftUnit;   // nullptr: the group comes from elsewhere
  const char* rightUnit;  // nullptr: no right axis
  bool shownAtStart;      // shown before the first redraw
};

// The one table of the pages, read by the model's plots and both windows.
// The time and polar pages get their groups from the settings; the
// equalizer and surface pages show nothing.
inline constexpr std::array<GraphPageInfo, kGraphPageCount> kGraphPageTable = {{
    {"SPL mag", "Sound pressure level", "dB", "deg", true},
    {"SPL phase", "Phase", "deg", nullptr, true},
    {"Impedance", "Impedance", "Ohm", "deg", true},
    {"Voltage", "Voltage", "Veff", nullptr, false},
    {"Current", "Current", "A", nullptr, false},
    {"Xfer func", "Transfer function", "dB", "deg", true},
    {"Group delay", "Group delay", "ms", nullptr, true},
    {"Cone excursion", "Cone excursion", "mm p-p", nullptr, false},
    {"Air speed", "Air speed", "m/s", nullptr, false},
    {"Time domain", "Impulse/step (time domain response)", nullptr, nullptr, true},
    {"Equalizer", " ", "", nullptr, false},
    {"Off axis, overlay", "Off axis response (overlay)", "dB", nullptr, true},
    {"Off axis, surface", " ", "", nullptr, false},
    {"Polar plot", "Polar plot", nullptr, nullptr, false},
    {"Throat Z", "Horn throat impedance", "", nullptr, false},
    {"In-box pressure", "In-box pressure", "dB Pa", nullptr, false},
    {"Polar map", "Polar map", nullptr, nullptr, false},
}};

// A row left out would leave the last pages without captions.
constexpr bool EveryGraphPageNamed() {
  for (const GraphPageInfo& page : kGraphPageTable)
    if (!page.tab || !page.window) return false;
  return true;
}
static_assert(EveryGraphPageNamed(), "kGraphPageTable needs one row per page");
