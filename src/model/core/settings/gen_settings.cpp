/*
 * Keeps a design's settings in step with one frequency grid: the active range set gives its limits
 * and point count, and each rebuild also refreshes the reference and power curves. The constructor
 * sets indices, colours and back pointers before it builds the first grid. Save writes the main
 * keys and then a nested block of records, and Load reads the same layout. Load then repairs the
 * values, selects the range set and rebuilds the grid last, so that the arrays follow the loaded
 * values.
 */
#include "gen_settings.h"

#include <algorithm>
#include <cmath>

#include "core/document/app_context.h"
#include "core/document/app_paths.h"
#include "core/support/helpers.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "settings_choices.h"
#include "settings_ranges.h"
#include "core/document/program_values.h"
#include "core/document/settings_block.h"
#include "settings_checks.h"
#include "core/document/number_text.h"
#include "core/support/angles.h"

TGenSettings::TGenSettings(AppContext* ownerContext, bool privateGrid)
    : f(kMaxFreqPoints, 0.0),
      s(kMaxFreqPoints),
      owner(ownerContext),
      powerResponse(kMaxFreqPoints, 1.0),
      privateGrid_(privateGrid) {
  // The range sets from kUsedRangeSets on get no index here, and Save and Load pass them over too.
  for (int i = 0; i < kUsedRangeSets; ++i) rangeSettings[static_cast<std::size_t>(i)].index = i;
  // This has to be set before BuildFrequencyGrid, which dereferences it.
  activeRange = &rangeSettings[0];
  // Colours are drawn in a fixed order so that a seeded run is repeatable.
  for (TCurve& c : polarSettings.curve) c.pen.color = RandomColor();
  timedomainSettings.curve.pen.color = RandomColor();
  for (int i = 0; i < kPositions; ++i) {
    OverlaySettings& position = overlaySettings[static_cast<std::size_t>(i)];
    position.index = i;
    // Only the first listening position is shown in a new design.
    position.show = i == 0;
    position.curve.pen.color = RandomColor();
  }
  for (int i = 0; i < kProbes; ++i) {
    VoltageSettings& probe = voltageSettings[static_cast<std::size_t>(i)];
    probe.index = i;
    probe.curve.pen.color = RandomColor();
  }
  // PowerSettings::Normalize reads the grid frequencies through this pointer and leaves the
  // weights alone while it is null.
  powerSettings.owner = this;
  // The curve draws straight from powerResponse, so that vector must keep the size it got above.
  weightedSumCurve.SetValues(powerResponse.data());
  weightedSumCurve.pen = TPen{COLOR_BLACK, PS_SOLID, 3};
  weightedSumCurve.layer = 3;
  weightedSumCurve.SetName("Weighted sum");
  // Without an owner programDir stays empty, and ProgramPath then returns the bare name.
  if (owner) programDir = owner->paths().resourceDir() + "/";
  BuildFrequencyGrid();
  // Equal weights over this design's own grid, so that they sum to 1.
  powerSettings.SetFlatWeights();
}

// Both limits are grid points, hence n - 1 intervals. From 10 to 1000 Hz with 3 points, the
// logarithmic grid is 10, 100, 1000 and the linear one 10, 505, 1000. Entries of f and s from n on
// keep what they held before, so readers must stop at the point count.
void TGenSettings::BuildFrequencyGrid() {
  const RangeSettings& range = *activeRange;
  // Loaded files are repaired and the dialog offers only valid counts; the
  // clamp only keeps a stray caller inside the arrays.
  const int n = std::clamp(range.nPoint, 2, kMaxFreqPoints);
  const double fL = range.fLowW;
  const double fH = range.fHighW;
  if (range.logFScale) {
    // The logarithm needs both limits above zero; the lower clamp of 2 keeps the divisor from
    // being zero.
    const double a = std::log10(fH / fL) / (n - 1);
    for (int i = 0; i < n; ++i) f[static_cast<std::size_t>(i)] = std::pow(10.0, i * a) * fL;
  } else {
    const double d = (fH - fL) / (n - 1);
    for (int i = 0; i < n; ++i) f[static_cast<std::size_t>(i)] = i * d + fL;
  }
  for (int i = 0; i < n; ++i) {
    s[static_cast<std::size_t>(i)] = TComplex(0, kTwoPiRounded * f[static_cast<std::size_t>(i)]);
  }
  // The count has to be set before the two refreshes, because both read it through
  // GetFreqPointCount. With a private grid they work with the count already in force.
  if (!privateGrid_) SetFreqPointCount(n);
  refSettings.Refresh();
  powerSettings.Refresh();
}

std::string TGenSettings::ProgramPath(std::string_view name) const {
  return programDir + std::string(name);
}

std::string TGenSettings::WorkingPath(std::string_view name) const {
  std::string dir = AppPaths::workingDir();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir + std::string(name);
}

// Not const, because release is stamped before it is written.
void TGenSettings::Save(std::ostream& out) {
  release = kRelease;
  out << " GenSettings\n {\n";
  WriteKeyInts(out, "  release", release);
  WriteKeyInt(out, "  infDist", infDist);
  WriteKeyInt(out, "  excessPhase", excessPhase);
  WriteKeyE9(out, "  mDist", mDist);
  WriteKeyInt(out, "  snapType", snapType);
  WriteKeyInt(out, "  showGroupBorders", showGroupBorders);
  WriteKeyInt(out, "  showNodeNum", showNodeNum);
  WriteKeyInt(out, "  showLegends", showLegends);
  WriteKeyInt(out, "  showCallouts", showCallouts);
  WriteKeyInt(out, "  schemaPrintScale", schemaPrintScale);
  WriteKeyInt(out, "  schemaPrecision", schemaPrecision);
  WriteKeyInt(out, "  numSetting", numSetting);
  WriteKeyE9(out, "  powerResponseOffset", powerResponseOffset);
  WriteKeyInt(out, "  showPowerResponse", showPowerResponse);
  WriteKeyInt(out, "  showOffAxisOverlay", showOffAxisOverlay);
  WriteKeyPen(out, "  hCurveMagPowerResponse", weightedSumCurve.pen);
  WriteKeyInt(out, "  nonLinMod", nonLinMod);
  WriteKeyInt(out, "  enableOffAxisDiffract", enableOffAxisDiffract);
  WriteKeyE9(out, "  _fs", _fs);
  WriteKeyInt(out, "  powerRespRMS", powerRespRMS);
  // Untaken lines go between the block's own keys and the nested records, which is where Load
  // collects them.
  keptLines.Write(out);
  // The leading blanks matter: Load recognises the start of the records by two blanks and a brace,
  // and the end of the whole block by one blank and a brace.
  out << "  {\n";
  splSettings.Save(out);
  impedanceSettings.Save(out);
  xferSettings.Save(out);
  groupDelaySettings.Save(out);
  for (const OverlaySettings& position : overlaySettings) position.Save(out);
  for (int i = 0; i < kUsedRangeSets; ++i) rangeSettings[static_cast<std::size_t>(i)].Save(out);
  polarSettings.Save(out);
  timedomainSettings.Save(out);
  refSettings.Save(out);
  powerSettings.Save(out);
  for (const VoltageSettings& probe : voltageSettings) probe.Save(out);
  out << "  }\n }\n";
}

// Each line is offered to every key in turn, so nothing here relies on the order of the keys in
// the file. A name changed here has to change in Save as well.
void TGenSettings::LoadMainKeys(std::string& line) {
  ReadKeyInts(line, "release", release);
  ReadKeyBool(line, "infDist", infDist);
  ReadKeyBool(line, "excessPhase", excessPhase);
  ReadKeyChecked(line, "mDist", mDist, kDistanceRange);
  ReadKeyChoice(line, "snapType", snapType, kSnapTypeChoices);
  ReadKeyBool(line, "showGroupBorders", showGroupBorders);
  ReadKeyBool(line, "showNodeNum", showNodeNum);
  ReadKeyBool(line, "showLegends", showLegends);
  ReadKeyBool(line, "showCallouts", showCallouts);
  ReadKeyChoice(line, "schemaPrintScale", schemaPrintScale, kSchemaPrintScaleChoices);
  ReadKeyInt(line, "schemaPrecision", schemaPrecision);
  ReadKeyInt(line, "numSetting", numSetting);
  ReadKeyChecked(line, "powerResponseOffset", powerResponseOffset, kPowerResponseOffsetRange);
  ReadKeyBool(line, "showPowerResponse", showPowerResponse);
  ReadKeyBool(line, "showOffAxisOverlay", showOffAxisOverlay);
  ReadKeyPen(line, "hCurveMagPowerResponse", weightedSumCurve.pen);
  ReadKeyChoice(line, "nonLinMod", nonLinMod, kNonLinModChoices);
  ReadKeyBool(line, "enableOffAxisDiffract", enableOffAxisDiffract);
  ReadKeyChecked(line, "_fs", _fs, kDigitalRateRange);
  ReadKeyBool(line, "powerRespRMS", powerRespRMS);
}

void TGenSettings::OfferToSubBlocks(std::string& line, std::istream& in) {
  // Every reader sees the line in turn; one that recognises its header reads
  // its block, and the readers after it then see its closing line.
  splSettings.Load(line, in);
  impedanceSettings.Load(line, in);
  xferSettings.Load(line, in);
  groupDelaySettings.Load(line, in);
  for (OverlaySettings& position : overlaySettings) position.Load(line, in);
  for (int i = 0; i < kUsedRangeSets; ++i) rangeSettings[static_cast<std::size_t>(i)].Load(line, in);
  polarSettings.Load(line, in);
  timedomainSettings.Load(line, in);
  refSettings.Load(line, in);
  powerSettings.Load(line, in);
  for (VoltageSettings& probe : voltageSettings) probe.Load(line, in);
}

// When the line is not the header nothing is read, but the repair, the range selection and the
// grid rebuild still run.
void TGenSettings::Load(std::string& line, std::istream& in, Prompter* prompter) {
  if (Contains(line, "GenSettings")) {
    bool more = ReadLine(in, line);
    GivenKeys keys;
    keptLines.clear();
    // The block's opening brace has one blank before it and so does not end the loop; the records'
    // brace with two blanks does, as does the block's own closing line.
    while (more && !BeginsWith(line, "  {") && !BeginsWith(line, " }")) {
      keys.See(in, line);
      keptLines.KeepUntaken(in, line, [this](std::string& l) { LoadMainKeys(l); });
      more = ReadLine(in, line);
    }
    keys.NoteAll();
    // A block that closes right after its keys has no records, and these then keep their present
    // values.
    if (more && !BeginsWith(line, " }"))
      ReadSubBlocks(line, in, [this](std::string& header, std::istream& block) { OfferToSubBlocks(header, block); });
  }
  // The repair has to come before numSetting is used as an index below, since LoadMainKeys reads
  // it without giving a range.
  RepairLoadedSettings(*this, prompter);
  activeRange = &rangeSettings[static_cast<std::size_t>(numSetting)];
  // The curve files are read here, once, onto the grid the block sets.
  BuildFrequencyGrid();
}

// Only the start of f is passed on, so phaseDeg and gdMs must cover the same grid points as f.
void GroupDelayFromPhase(const TGenSettings& settings, const double* phaseDeg, double* gdMs) {
  GroupDelayFromPhase(settings.f.data(), phaseDeg, gdMs);
}
