#pragma once
#include <span>
#include <string>
#include <vector>

#include "dcx2496.h"
#include "drive_rack_blocks.h"
#include "xta.h"

class TCurves;
class TGenSettings;
class TNaimDSPBiQuadComponent;

// The editing rules of the processor blocks' dialogs, kept apart from the
// widgets: how a frequency is shown, which snaps a committed field runs,
// the Q table's arrow keys, the coefficient text and the plots' window.

// A frequency edit's display: printf format, display scale, unit label.
struct FreqDisplay {
  const char* format;
  double scale;
  const char* unit;
  bool operator==(const FreqDisplay&) const = default;
};
// DriveRack: "%1.0f" from 99.9 Hz up, else "%1.1f"; always Hz.
FreqDisplay driveRackFreqDisplay(double f);
// XTA: Hz below 999.9 ("%1.1f" below 99.9, else "%1.0f"), kHz above
// ("%1.2f" below 9999.9, else "%1.1f").
FreqDisplay xtaFreqDisplay(double f);

// Bits of the codes the dialogs' fields send.
enum ProcessorEditCode {
  kEditHpFreq = 1,
  kEditLpFreq = 2,
  kEditBandGain = 4,
  kEditBandFreq = 8,
  kEditBandQ = 16,
  kEditGain = 32,
};

// Snaps what the code's bits name onto the device's grid: the filters'
// frequencies, the band's gain, frequency and Q, the output gain. The
// delay is never snapped. band indexes the block's bands (EQ: peq).
void applyEditCode(TDriveRackXOComponent& block, int code);
void applyEditCode(TDriveRackEQComponent& block, int band, int code);
void applyEditCode(TBehringerDCX2496Component& block, int band, int code);
void applyEditCode(TXTAXOComponent& block, int band, int code);

// The arrow keys of a DriveRack Q edit: n entries up or down the table from
// the entry nearest to q, clamped at the ends.
double qTableStep(std::span<const double> table, double q, bool up, int n);

// The coefficient lines of a normalised biquad: g, then b1 (b2), a1 (a2).
std::vector<std::string> biquadCoefficientLines(double g, double b1, double b2, double a1, double a2,
                                                int order);
// The Naim block's coefficients as its dialog shows them.
std::vector<std::string> naimCoefficientLines(const TNaimDSPBiQuadComponent& block);

// The grid indices a dialog's plot fits its levels over: from the last
// point below the displayed range's low end to the last below its high
// end, inside the grid.
struct PlotWindow {
  int from = 0;
  int to = 0;
};
PlotWindow dialogPlotWindow(const TGenSettings& settings);
// The level axis: the highest level over the window plus the head room at
// the top, the displayed span below; the phase axis −180..180.
void fitDialogPlot(TCurves& magnitude, TCurves& phase, const TGenSettings& settings, PlotWindow window);
