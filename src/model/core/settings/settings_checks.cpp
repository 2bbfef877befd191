#include "settings_checks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gen_settings.h"
#include "settings_choices.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "core/document/number_text.h"

namespace {

constexpr const char* kCaption = "Settings";

// The values mended while one block is read, reported together.
using Repairs = std::vector<std::string>;

// In the one form of a value refused: "key=<as held> (<details>, <used> is
// used)"; `details` name the other end of a pair.
void Report(Repairs& repairs, const std::string& key, double held, const std::string& used,
            const std::string& details = {}) {
  repairs.push_back(RefusedTextNote(key, HeldTextOr(key, NumberText(held)), used, details));
}

void RepairInt(Repairs& repairs, const std::string& key, int& value, int lowest, int highest) {
  if (value >= lowest && value <= highest) return;
  const int used = std::clamp(value, lowest, highest);
  Report(repairs, key, value, NumberText(used));
  value = used;
}

bool ValidWorkingRange(const TGenSettings::RangeSettings& range) {
  if (!std::isfinite(range.fLowW) || !std::isfinite(range.fHighW)) return false;
  if (range.logFScale && range.fLowW <= 0) return false;
  return range.fHighW > range.fLowW;
}

void RepairRange(Repairs& repairs, TGenSettings::RangeSettings& range) {
  const std::string name = "RangeSettings" + FmtInt(range.index).str() + " ";
  // The grid arrays hold 1000 points and the spacing divides by n - 1.
  RepairInt(repairs, name + "nPoint", range.nPoint, 2, kMaxFreqPoints);
  if (!ValidWorkingRange(range)) {
    Report(repairs, name + "fLowW", range.fLowW,
           "the working range " + NumberText(TGenSettings::RangeSettings::kDefaultFLowW) + " to " +
               NumberText(TGenSettings::RangeSettings::kDefaultFHighW) + " Hz",
           "fHighW=" + NumberText(range.fHighW) + (range.logFScale ? ", logarithmic" : ", linear"));
    range.fLowW = TGenSettings::RangeSettings::kDefaultFLowW;
    range.fHighW = TGenSettings::RangeSettings::kDefaultFHighW;
  }
  // Each end was checked on reading; a range that runs backwards shows nothing.
  if (!(range.fLow < range.fHigh)) {
    Report(repairs, name + "fLow", range.fLow,
           "the display range " + NumberText(TGenSettings::RangeSettings::kDefaultFLow) + " to " +
               NumberText(TGenSettings::RangeSettings::kDefaultFHigh) + " Hz",
           "fHigh=" + NumberText(range.fHigh));
    range.fLow = TGenSettings::RangeSettings::kDefaultFLow;
    range.fHigh = TGenSettings::RangeSettings::kDefaultFHigh;
  }
}

// Each end was checked on reading; an axis whose bottom is not below its
// top shows nothing. (The group-delay ends lie on either side of 0 and the
// SPL span is positive by their ranges.)
void RepairImpedanceAxis(Repairs& repairs, gensettings::ImpedanceSettings& z) {
  using Z = gensettings::ImpedanceSettings;
  // A logarithmic axis needs a positive bottom: one below the field's
  // lowest is raised to it.
  if (z.minZ < Z::kMinimumMinZ) {
    Report(repairs, "minZ", z.minZ, FmtE9(Z::kMinimumMinZ).str());
    z.minZ = Z::kMinimumMinZ;
  }
  if (z.minZ < z.maxZ) return;
  Report(repairs, "minZ", z.minZ,
         "the impedance range " + FmtGeneral(Z::kMinimumMinZ, 6).str() + " to " +
             FmtGeneral(Z::kDefaultMaxZ, 6).str() + " ohm",
         "maxZ=" + NumberText(z.maxZ));
  z.minZ = Z::kMinimumMinZ;
  z.maxZ = Z::kDefaultMaxZ;
}

void RepairTimeView(Repairs& repairs, TGenSettings::TimedomainSettings& time) {
  // The nearest usable value, so that a damaged file keeps as much of its
  // intent as it can; the view's computation applies the same clamps.
  using Time = TGenSettings::TimedomainSettings;
  const int n = Time::ClampSampleCount(time.N_);
  if (n != time.N_) {
    Report(repairs, "N_", time.N_, NumberText(n));
    time.N_ = n;
  }
  RepairInt(repairs, "ND", time.ND, 1, std::min(Time::kMaxShown, time.N_));
  const int rate = Time::NearestSampleRate(time.fs);
  if (rate != time.fs) {
    Report(repairs, "fs", time.fs, NumberText(rate));
    time.fs = rate;
  }
  RepairInt(repairs, "f_", time.f_, Time::kMinSquareWave, Time::kMaxSquareWave);
}

}  // namespace

void RepairLoadedSettings(TGenSettings& settings, Prompter* reportTo) {
  Repairs repairs;
  if (settings.numSetting < 0 || settings.numSetting >= TGenSettings::kUsedRangeSets) {
    Report(repairs, "numSetting", settings.numSetting, "0");
    settings.numSetting = 0;
  }
  for (int i = 0; i < TGenSettings::kUsedRangeSets; ++i) {
    RepairRange(repairs, settings.rangeSettings[static_cast<std::size_t>(i)]);
  }
  RepairImpedanceAxis(repairs, settings.impedanceSettings);
  // The piston and baffle models hold at half a metre and beyond.
  if (settings.mDist < TGenSettings::kMinDistance) {
    Report(repairs, "mDist", settings.mDist, FmtE9(TGenSettings::kMinDistance).str());
    settings.mDist = TGenSettings::kMinDistance;
  }
  RepairTimeView(repairs, settings.timedomainSettings);
  if (!kSchemaPrintScaleChoices.Holds(settings.schemaPrintScale)) {
    Report(repairs, "schemaPrintScale", settings.schemaPrintScale, "0");
    settings.schemaPrintScale = 0;
  }
  if (repairs.empty()) return;
  // Within the reading of a file, its one load warning names them with the
  // values refused on reading; otherwise they make one warning of their own.
  bool noted = false;
  for (const std::string& repair : repairs) noted = NoteRefusal(repair);
  if (noted || !reportTo) return;
  std::string list;
  for (const std::string& repair : repairs) list += (list.empty() ? "" : ", ") + repair;
  reportTo->warning("The settings hold invalid values: " + list + ".", kCaption);
}
