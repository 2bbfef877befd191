#include "settings_checks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gen_settings.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"

namespace {

constexpr const char* kCaption = "Settings";

std::string NumberText(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) {
    return FmtInt(static_cast<long long>(v)).str();
  }
  return FmtE(v).str();
}

void Report(Prompter* prompter, const std::string& found, const std::string& used) {
  if (!prompter) return;
  prompter->warning("The settings hold an invalid value: " + found + ". " + used +
                        " is used instead.",
                    kCaption);
}

void RepairInt(Prompter* prompter, const std::string& key, int& value, int lowest, int highest) {
  if (value >= lowest && value <= highest) return;
  const int used = std::clamp(value, lowest, highest);
  Report(prompter, key + "=" + NumberText(value), NumberText(used));
  value = used;
}

bool ValidWorkingRange(const TGenSettings::RangeSettings& range) {
  if (!std::isfinite(range.fLowW) || !std::isfinite(range.fHighW)) return false;
  if (range.logFScale && range.fLowW <= 0) return false;
  return range.fHighW > range.fLowW;
}

void RepairRange(Prompter* prompter, TGenSettings::RangeSettings& range) {
  const std::string name = "RangeSettings" + FmtInt(range.index).str() + " ";
  // The grid arrays hold 1000 points and the spacing divides by n - 1.
  RepairInt(prompter, name + "nPoint", range.nPoint, 2, kMaxFreqPoints);
  if (!ValidWorkingRange(range)) {
    Report(prompter,
           name + "fLowW=" + NumberText(range.fLowW) + ", fHighW=" + NumberText(range.fHighW) +
               (range.logFScale ? " (logarithmic)" : " (linear)"),
           "The working range " + NumberText(TGenSettings::RangeSettings::kDefaultFLowW) + " to " +
               NumberText(TGenSettings::RangeSettings::kDefaultFHighW) + " Hz");
    range.fLowW = TGenSettings::RangeSettings::kDefaultFLowW;
    range.fHighW = TGenSettings::RangeSettings::kDefaultFHighW;
  }
}

void RepairTimeView(Prompter* prompter, TGenSettings::TimedomainSettings& time) {
  // The nearest usable value, so that a damaged file keeps as much of its
  // intent as it can; the view's computation applies the same clamps.
  using Time = TGenSettings::TimedomainSettings;
  const int n = Time::ClampSampleCount(time.N_);
  if (n != time.N_) {
    Report(prompter, "N_=" + NumberText(time.N_), NumberText(n));
    time.N_ = n;
  }
  RepairInt(prompter, "ND", time.ND, 1, std::min(Time::kMaxShown, time.N_));
  const int rate = Time::NearestSampleRate(time.fs);
  if (rate != time.fs) {
    Report(prompter, "fs=" + NumberText(time.fs), NumberText(rate));
    time.fs = rate;
  }
  RepairInt(prompter, "f_", time.f_, Time::kMinSquareWave, Time::kMaxSquareWave);
}

}  // namespace

void RepairLoadedSettings(TGenSettings& settings, Prompter* prompter) {
  if (settings.numSetting < 0 || settings.numSetting >= TGenSettings::kUsedRangeSets) {
    Report(prompter, "numSetting=" + NumberText(settings.numSetting), "0");
    settings.numSetting = 0;
  }
  for (int i = 0; i < TGenSettings::kUsedRangeSets; ++i) {
    RepairRange(prompter, settings.rangeSettings[static_cast<std::size_t>(i)]);
  }
  RepairTimeView(prompter, settings.timedomainSettings);
  if (settings.schemaPrintScale < 0 || settings.schemaPrintScale > TGenSettings::kMaxPrintScale) {
    Report(prompter, "schemaPrintScale=" + NumberText(settings.schemaPrintScale), "0");
    settings.schemaPrintScale = 0;
  }
}
