#pragma once
#include <iosfwd>
#include <string>
#include <vector>

class TGenFilter;

// A column added after the design's own: one value per grid index.
struct CsvColumn {
  std::string name;
  std::vector<double> values;
};

// "<n>-<nickname>.csv" with every character of the nickname other than a
// letter, a digit, '-' or '_' turned into '_'; n counts from 1.
std::string CsvFileName(int position, const std::string& nickName);
// The header line and one row per grid index (in steps of FreqStep):
// f, the total impedance, the total SPL, the transfer function, every
// valid shown probe as "probe<k>" with k its index in the file, then every
// shown listening position k as "lp<k>Mag,lp<k>Phase" (dB, degrees), then
// the extra columns.
void WriteDesignCsv(const TGenFilter& design, std::ostream& out,
                    const std::vector<CsvColumn>& extra = {});
// Shortest text that reads back to the same double, '.' as decimal point.
std::string ShortestNumber(double v);
// "<n>-<nickname>.curves.csv": f, then one column "<component>:<key>" per
// curve a component holds (impedance, voltage, SPL, group delay,
// excursion, air speed, in-box pressure).
std::string CurvesFileName(int position, const std::string& nickName);
void WriteCurvesCsv(const TGenFilter& design, std::ostream& out);
// "<n>-<nickname>.time.csv": the time-domain page's signal as the last
// simulation formed it, all N_ samples: "t" (ms), then one column named by
// the view's type ("impulse", "step", "energyTime", "squareWave"; "y" for
// an unknown one), normalised as the page shows it.
std::string TimeFileName(int position, const std::string& nickName);
void WriteTimeCsv(const TGenFilter& design, std::ostream& out);
// "<n>-<nickname>.polar.csv": angle (degrees), then one column "f<k>" per
// enabled polar slot k with its level (dB), one row per polar angle.
std::string PolarFileName(int position, const std::string& nickName);
void WritePolarCsv(const TGenFilter& design, std::ostream& out);
