#pragma once
#include <string>

class TGenFilter;
class TPlotXYBase;

// Why a page of the graph window has no curve, in one line for its plot
// area: the page shows the reason instead of a blank, as the polar page
// does. Only asked for a page without curves.
std::string EmptyPageText(int page, const TGenFilter& design);

// Why the polar map page shows no map yet, in one line for its picture:
// nothing radiates, or the map is computed only when asked (it takes a
// while).
std::string PolarMapEmptyText(const TGenFilter& design);

// The polar map has something to sum: a driver or radiation element. A map
// of a design without one would only be the floor of the dB conversion, so
// it is not computed and the page keeps saying why.
bool PolarMapHasSound(const TGenFilter& design);

// Why a sound page (SPL, phase, group delay, time) shows nothing though it
// has curves: the design radiates, but every radiator's SPL and the total
// lie at the floor of the dB conversion (-240 dB) at every grid point, as
// when no generator drives a driver; or, for the time page, which always
// has its curve, nothing in the design radiates. Empty when there is
// sound, or for another page.
std::string SilentPageText(int page, const TGenFilter& design);

// Why the impedance page draws no line though it has curves: every point
// of its curves over the displayed frequencies lies above or below its
// range (or is no number), as the load of a generator that drives nothing
// or only the inputs of processor blocks; with what shows the drivers'
// impedance or the curves. Empty when a point is drawn, or for another
// page.
std::string OffScalePageText(int page, const TGenFilter& design, const TPlotXYBase& plot);

// Why a page draws nothing of its curves: the design was never simulated
// (made or opened in edit mode), so they hold no results yet. Empty once
// it was.
std::string NotSimulatedText(const TGenFilter& design);

// Why a run over the design (as the tolerance analysis) gives flat curves,
// in one line for a status bar: no generator drives it, or nothing
// radiates, or both. Empty when the design is driven and radiates.
std::string FlatRunText(const TGenFilter& design);
