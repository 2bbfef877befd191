// settings_all_fixture <file.kav>: one design whose " GenSettings" block
// differs from a new design's in every main key and in every sub-block
// (tests/data/shell/settings_all.kav, the source of the settings import
// tests). It refuses to write a file when a key or sub-block came out equal.
#include <iostream>
#include <set>
#include <sstream>

#include "core/settings/gen_settings.h"
#include "dump_registry.h"
#include "fixture_builder.h"
#include "../support/settings_block_diff.h"

namespace {

void MakeEveryKeyDiffer(TGenSettings& s) {
  s.infDist = false;
  s.excessPhase = true;
  s.mDist = 0.3;  // below the importer's 0.5 floor on purpose
  s.snapType = 2;
  s.showGroupBorders = false;
  s.showNodeNum = false;
  s.showLegends = false;
  s.showCallouts = false;
  s.schemaPrintScale = 2;
  s.schemaPrecision = 5;
  s.numSetting = 2;
  s.powerResponseOffset = 2;
  s.showPowerResponse = true;
  s.showOffAxisOverlay = false;
  s.weightedSumCurve.pen = {0x123456, 2, 3};
  s.nonLinMod = 1;
  s.enableOffAxisDiffract = false;
  s._fs = 96000;
  s.powerRespRMS = false;
  for (int i = 0; i < TGenSettings::kUsedRangeSets; ++i) {
    auto& range = s.rangeSettings[static_cast<std::size_t>(i)];
    range.fLow = 50 + i;
    range.fHigh = 15000;
    range.fLowW = 10;
    range.fHighW = 30000;
    range.logFScale = i % 2 == 1;
    range.nPoint = 200;
    range.vIn = 2.83;
  }
  s.splSettings.range = 50;
  s.splSettings.headRoom = 4;
  s.splSettings.showIndividual = 2;
  s.splSettings.phiX = 10;
  s.impedanceSettings.maxZ = 60;
  s.impedanceSettings.minZ = 2;
  s.impedanceSettings.useLogScale = true;
  s.xferSettings.showRef = true;
  s.xferSettings.showPhase = false;
  s.groupDelaySettings.minGd = -2;
  s.groupDelaySettings.maxGd = 20;
  for (auto& position : s.overlaySettings) {
    position.phiX = 15;
    position.phiY = -5;
    position.show = true;
    position.powerResponseWeight = -3;
  }
  s.polarSettings.mapMargin = 6;
  s.polarSettings.mapNormalize = 1;
  s.polarSettings.direction = 1;
  s.polarSettings.polar180 = true;
  s.timedomainSettings.N_ = 4096;
  s.timedomainSettings.ND = 2048;
  s.timedomainSettings.fs = 48000;
  s.timedomainSettings.type = 1;
  s.refSettings.offset = 3;
  s.powerSettings.enable = true;
  for (auto& probe : s.voltageSettings) {
    probe.n1 = 4;
    probe.n2 = 1;
    probe.show = true;
  }
}

std::string BlockText(TGenSettings& s) {
  std::ostringstream out;
  s.Save(out);
  return out.str();
}

// The main keys and sub-block headers of a block that equal those of a new
// design's block: what the fixture failed to change.
std::set<std::string> UnchangedParts(const std::string& mine, const std::string& fresh) {
  std::istringstream lines(mine);
  std::string everyLineOther;
  for (std::string line; std::getline(lines, line);) {
    const bool keyOrSubLine = line.compare(0, 2, "  ") == 0 && line != "  {" && line != "  }";
    everyLineOther += line + (keyOrSubLine ? "#\n" : "\n");
  }
  std::set<std::string> unchanged = ChangedSettingsParts(mine, everyLineOther);
  unchanged.erase("release");
  for (const std::string& part : ChangedSettingsParts(mine, fresh)) unchanged.erase(part);
  return unchanged;
}

int MakeSettingsAllFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "settings_all_fixture <file.kav>")) return 2;
  FixtureSession session;
  auto fresh = NewFixtureDesign(session.context, "Fresh", {1, 50000, 500, true}, 1);
  auto design = NewFixtureDesign(session.context, "All settings", {1, 50000, 500, true}, 1);
  MakeEveryKeyDiffer(*design->settings);
  const std::set<std::string> unchanged = UnchangedParts(BlockText(*design->settings), BlockText(*fresh->settings));
  if (!unchanged.empty()) {
    for (const std::string& part : unchanged) std::cerr << "unchanged: " << part << '\n';
    return 1;
  }
  return WriteFixture(args[0], {design.get()}, session.context) ? 0 : 1;
}

const DumpRegistration kRegistration("settings_all_fixture", MakeSettingsAllFixture);

}  // namespace
