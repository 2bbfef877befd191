// The settings dialog's work on the model: control codes, check lists,
// range labels and the import of settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "loudspeaker/common/box_base.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "part_appender.h"
#include "recording_context.h"
#include "settings_block_diff.h"
#include "shell/settings_actions.h"

namespace {

class settings_actions : public testing::Test {
 protected:
  TGenSettings& S() { return *design.settings; }
  TComponentBase* Add(int type, const char* nick) { return parts.Add(type, nick); }
  // The order of these three members matters: the design is built on the context and the appender
  // on the design, so each must exist before the next one.
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  PartAppender parts{design};
};

}  // namespace

TEST_F(settings_actions, EveryControlCodeGivesItsUpdateCode) {
  // Codes without a case of their own, here 0, 1 and 23, give the plain update code 2.
  const std::map<int, int> expected = {
      {kChangeGraphLook, 2},      {kChangeImpedanceRange, 2}, {kChangeListening, 19},
      {kChangeOverlay, 18},       {kChangeTransferNodes, 26}, {kChangeSchematic, 3},
      {kChangeSampleRate, 31},    {kChangePolar, 18},         {kChangeDisplayLow, 3},
      {kChangeDisplayHigh, 3},    {kChangeWorkingLow, 31},    {kChangeWorkingHigh, 31},
      {kChangeTimeFrequency, 18}, {kChangeTimeShown, 18},     {kChangeTimeEnable, 18},
      {kChangeReference, 2},      {kChangeGraphLabels, 2},    {kChangeInputLevel, 31},
      {kChangePolarMapMargin, 2}, {kChangeThermal, 31},       {kChangeVoltageProbe, 31},
      {0, 2},                     {1, 2},                     {23, 2}};
  for (const auto& [code, update] : expected) {
    // The flag is cleared before each code, so that a code which fails to mark the design as
    // modified is not hidden by the one before it.
    design.modified = false;
    EXPECT_EQ(ApplySettingsCode(design, code).update, update) << "code " << code;
    EXPECT_TRUE(design.modified) << "code " << code;
  }
}

TEST_F(settings_actions, LimitsKeepTheirDistances) {
  auto& range = *S().activeRange;
  // The display limits keep 100 Hz between them, and the limit that was edited gives way: with the
  // high limit at 10000, a low limit of 9950 goes back to 9900.
  range.fLow = 9950;
  range.fHigh = 10000;
  SettingsCodeOutcome out = ApplySettingsCode(design, kChangeDisplayLow);
  EXPECT_EQ(range.fLow, 9900);
  // The range list has to be redrawn because its labels contain the limits.
  EXPECT_TRUE(out.rangeList);
  EXPECT_EQ(RangeLabel(S(), 0), "1 500pt 9900-10000Hz ( 1-50000Hz) 1.000V");

  // Here the high limit is the edited one, so it moves up from 150 to 200 and the low one stays at
  // 100.
  range.fLowW = 100;
  range.fHighW = 150;
  out = ApplySettingsCode(design, kChangeWorkingHigh);
  EXPECT_EQ(range.fHighW, 200);
  EXPECT_TRUE(out.reloadData);
  // The frequency grid is worked out again from the corrected working limits, with its first and
  // last points on them. That is why the data must be reloaded.
  EXPECT_DOUBLE_EQ(S().f[0], 100);
  EXPECT_NEAR(S().f[static_cast<std::size_t>(range.nPoint - 1)], 200, 1e-9);

  // A low limit pushed down by a high one at its lowest stays usable.
  range.fHighW = 100;
  range.fLowW = 50;
  ApplySettingsCode(design, kChangeWorkingLow);
  EXPECT_EQ(range.fLowW, 0.01);
  EXPECT_EQ(range.fHighW, 100.01);
  for (int i = 0; i < range.nPoint; ++i) ASSERT_TRUE(std::isfinite(S().f[static_cast<std::size_t>(i)]));

  // The impedance maximum is kept at least 1 above the minimum: 0.1 + 1 = 1.1 replaces the 0.5
  // given.
  S().impedanceSettings.minZ = 0.1;
  S().impedanceSettings.maxZ = 0.5;
  ApplySettingsCode(design, kChangeImpedanceRange);
  EXPECT_DOUBLE_EQ(S().impedanceSettings.maxZ, 1.1);

  // The number of points shown cannot exceed the number calculated, so 1024 is cut to 256.
  S().timedomainSettings.N_ = 256;
  S().timedomainSettings.ND = 1024;
  ApplySettingsCode(design, kChangeTimeShown);
  EXPECT_EQ(S().timedomainSettings.ND, 256);
}

TEST_F(settings_actions, DefaultRangeLabels) {
  EXPECT_EQ(RangeLabel(S(), 0), "1 500pt 20-20000Hz ( 1-50000Hz) 1.000V");
  // The index counts from 0 and the label from 1.
  EXPECT_EQ(RangeLabel(S(), 7), "8 500pt 20-20000Hz ( 1-50000Hz) 1.000V");
}

TEST_F(settings_actions, ListsFollowTheCategoryLists) {
  Add(CT_GENERATOR, "V1");
  Add(CT_OPAMP, "U1");
  Add(CT_GAIN, "G1");
  Add(CT_DRIVER, "M1");
  TComponentBase* t1 = Add(CT_TSDRIVER, "T1");
  auto* rad1 = static_cast<TRadiationComponent*>(Add(CT_RADIATION, "Rad1"));
  TComponentBase* port = Add(CT_PORT, "Port1");
  auto* rad2 = static_cast<TRadiationComponent*>(Add(CT_RADIATION, "Rad2"));
  Add(CT_ABR, "ABR1");
  // A radiation element refers to its partner by number, so the references can be set only once
  // the partners have been added. The lists are rebuilt before the references are resolved and
  // again afterwards, so that the rows read below are built with the links in place.
  rad1->refNum = t1->num;
  rad2->refNum = port->num;
  design.components.Rebuild();
  rad1->ResolveOwnReference();
  rad2->ResolveOwnReference();
  design.components.Rebuild();

  const auto texts = [&](SettingsList list) {
    std::vector<std::string> out;
    for (const SettingsRow& row : BindSettingsRows(design, list)) out.push_back(row.text);
    return out;
  };
  // Row 0 is the "Combined" entry, which is no component; the component at position i of the
  // category list is therefore found in row i + 1.
  std::vector<std::string> impedance = {"Combined"};
  for (TComponentBase* c : design.components.list(CL_IMPEDANCE)) impedance.push_back(c->nickName);
  EXPECT_EQ(texts(SettingsList::ImpedanceShow), impedance);
  std::vector<std::string> combine;
  // The combine list has no "Combined" row, hence the start at 1, and it leaves out the driver M1.
  for (std::size_t i = 1; i < impedance.size(); ++i) {
    if (impedance[i] != "M1") combine.push_back(impedance[i]);
  }
  EXPECT_EQ(texts(SettingsList::ImpedanceCombine), combine);
  // An element that refers to the driver T1 is listed under both names, while one that refers to a
  // port shows the port's name alone.
  EXPECT_EQ(texts(SettingsList::SplShow),
            (std::vector<std::string>{"Combined", "Reference", "M1", "T1:Rad1", "Port1"}));
  EXPECT_EQ(texts(SettingsList::ConeExShow), (std::vector<std::string>{"T1", "ABR1"}));

  // "Combined" of the impedance list runs at once.
  const bool total = S().impedanceSettings.showTotal;
  design.modified = false;
  SettingsToggle click = ToggleSettingsRow(design, SettingsList::ImpedanceShow, 0);
  EXPECT_EQ(click.code, 26);
  // A synchronous outcome tells the caller to run the update at once; the component rows below do
  // not ask for that.
  EXPECT_TRUE(click.synchronous);
  EXPECT_NE(S().impedanceSettings.showTotal, total);
  EXPECT_TRUE(design.modified);

  // Row 1 is the first component of the category list, because "Combined" takes row 0.
  TComponentBase* first = design.components.list(CL_IMPEDANCE)[0];
  const bool showz = first->showz;
  click = ToggleSettingsRow(design, SettingsList::ImpedanceShow, 1);
  EXPECT_EQ(click.code, 2);
  EXPECT_FALSE(click.synchronous);
  EXPECT_NE(first->showz, showz);

  // Item 1 of the combine list is T1's entry: its radiation element's flag.
  const bool combineR = rad1->combineR;
  EXPECT_EQ(ToggleSettingsRow(design, SettingsList::SplCombine, 1).code, 26);
  EXPECT_NE(rad1->combineR, combineR);
  // Binding the rows again must show the new state, since the check mark is read from the
  // component's flag.
  EXPECT_EQ(BindSettingsRows(design, SettingsList::SplCombine)[1].checked, rad1->combineR);

  // The current list has no "Combined" row, so row 0 is already the first component.
  TComponentBase* generator = design.components.list(CL_GEN_OP_GAIN)[0];
  const bool showi = generator->showi;
  EXPECT_EQ(ToggleSettingsRow(design, SettingsList::CurrentShow, 0).code, 2);
  EXPECT_NE(generator->showi, showi);

  // ABR1 was added last and so ends the full list; in the excursion list it is row 1, after T1.
  auto* abr = dynamic_cast<TBoxComponentBase*>(design.components.list(CL_ALL).back());
  ASSERT_NE(abr, nullptr);
  const bool excursion = abr->showExcursion;
  EXPECT_EQ(ToggleSettingsRow(design, SettingsList::ConeExShow, 1).code, 2);
  EXPECT_NE(abr->showExcursion, excursion);

  // Rows before the start or past the end give code 0 and leave the design unmodified, so a stray
  // click causes no update and no question about saving.
  design.modified = false;
  EXPECT_EQ(ToggleSettingsRow(design, SettingsList::CurrentShow, 99).code, 0);
  EXPECT_EQ(ToggleSettingsRow(design, SettingsList::SplShow, -1).code, 0);
  EXPECT_FALSE(design.modified);
}

namespace {

// Settings that differ from the defaults in every key the import may take.
void MakeAllDifferent(TGenSettings& s) {
  s.infDist = false;
  s.mDist = 3.5;
  s.snapType = 2;
  s.showGroupBorders = false;
  s.showNodeNum = false;
  s.showLegends = false;
  s.schemaPrecision = 5;
  // Set 2 is made the active one, and the loop below gives it 200 points; the import of everything
  // checks both at its end.
  s.numSetting = 2;
  // The sets are changed alike, so the import of the ranges shows up in whichever set is compared.
  for (auto& range : s.rangeSettings) {
    range.fLow = 50;
    range.nPoint = 200;
    range.vIn = 2.83;
  }
  s.splSettings.range = 50;
  s.impedanceSettings.maxZ = 60;
  s.xferSettings.showRef = true;
  s.groupDelaySettings.maxGd = 20;
  for (auto& position : s.overlaySettings) position.phiX = 15;
  s.polarSettings.mapMargin = 6;
  s.timedomainSettings.N_ = 4096;
  s.refSettings.offset = 3;
  s.powerSettings.enable = true;
  for (auto& probe : s.voltageSettings) probe.n1 = 4;
  s.powerResponseOffset = 2;
}

// Settings are compared through the text that Save writes, and the same text serves as the file to
// import. A value that Save leaves out would go unnoticed by these tests.
std::string SaveText(TGenSettings& s) {
  std::ostringstream out;
  s.Save(out);
  return out.str();
}

}  // namespace

TEST_F(settings_actions, ImportTakesExactlyTheCheckedGroups) {
  TGenFilter source(ctx, false);
  MakeAllDifferent(*source.settings);
  // The settings block is wrapped as it stands in a project file, so the import has to find it
  // inside the design's block.
  const std::string file = "GenFilter\n{\n" + SaveText(*source.settings) + "}\n";

  const std::vector<std::set<std::string>> expected = ImportChoiceParts();
  std::set<std::string> all;
  for (int choice = 0; choice < kImportChoices; ++choice) {
    // A fresh target for each choice keeps the changes of one group from counting towards the
    // next.
    TGenFilter target(ctx, false);
    const std::string before = SaveText(*target.settings);
    ImportChoices choices{};
    choices[static_cast<std::size_t>(choice)] = true;
    // The stream is made anew because the import before it has read from the old one.
    std::istringstream in(file);
    const ImportOutcome outcome = ImportSettings(in, choices, *target.settings);
    EXPECT_TRUE(outcome.found);
    // Only the range group may report that ranges were taken.
    EXPECT_EQ(outcome.rangesTaken, choice == kImportRange);
    EXPECT_EQ(ChangedSettingsParts(before, SaveText(*target.settings)), expected[static_cast<std::size_t>(choice)])
        << "choice " << choice;
    // The parts of the single choices are gathered here, so that the import with every box checked
    // can be held against their union.
    all.insert(expected[static_cast<std::size_t>(choice)].begin(), expected[static_cast<std::size_t>(choice)].end());
  }
  TGenFilter target(ctx, false);
  const std::string before = SaveText(*target.settings);
  ImportChoices choices;
  choices.fill(true);
  std::istringstream in(file);
  ImportSettings(in, choices, *target.settings);
  EXPECT_EQ(ChangedSettingsParts(before, SaveText(*target.settings)), all);
  // The active range must point into the target's own array; a pointer taken over from the source
  // would refer to another design's settings.
  EXPECT_EQ(target.settings->activeRange, &target.settings->rangeSettings[2]);
  // Index 199 is the last of 200 points and lies on the working range's upper limit, 50000 Hz,
  // which the import leaves at its default.
  EXPECT_DOUBLE_EQ(target.settings->f[199], 50000);  // the grid follows set 2's 200 points
}

TEST_F(settings_actions, ImportRepairsAndRefusesGracefully) {
  TGenFilter source(ctx, false);
  // 0.3 lies below the lowest distance allowed, so imports of this block raise it to 0.5. In the
  // cases below that compare the refused values, it is therefore the last entry.
  source.settings->mDist = 0.3;
  source.settings->numSetting = 7;
  const std::string block = SaveText(*source.settings);
  ImportChoices choices;
  choices.fill(true);
  {
    std::string text = block;
    // The 12 characters replaced are "numSetting=7". There is no set 42, so the import falls back
    // to set 0 and points the active range there.
    text.replace(text.find("numSetting=7"), 12, "numSetting=42");
    std::istringstream in(text);
    ImportSettings(in, choices, S());
    EXPECT_DOUBLE_EQ(S().mDist, 0.5);
    EXPECT_EQ(S().numSetting, 0);
    EXPECT_EQ(S().activeRange, &S().rangeSettings[0]);
  }
  {
    // Numbers that cannot be used keep the defaults and are handed back
    // for the warning that names the file.
    std::string text = block;
    // The key phiX occurs in several blocks, so the search starts at SplSettings. The lengths
    // cover the key and a saved number of 15 characters: 5 + 15 = 20 here, and 4 + 15 = 19 for
    // vIn, whose first occurrence belongs to range set 0.
    text.replace(text.find("phiX=", text.find("SplSettings")), 20, "phiX=nan");
    text.replace(text.find("vIn="), 19, "vIn=-1");
    TGenFilter target(ctx, false);
    std::istringstream in(text);
    const ImportOutcome outcome = ImportSettings(in, choices, *target.settings);
    EXPECT_EQ(outcome.refused, (std::vector<std::string>{"phiX=nan (0.000000000e+00 is used)", "RangeSettings0 vIn=-1 (1.000000000e+00 is used)",
                                                            // below the field's lowest: raised to it
                                                            "mDist=3.000000000e-01 (5.000000000e-01 is used)"}));
    EXPECT_EQ(target.settings->splSettings.phiX, 0.0);
    // The default is read from a new design, so the test does not depend on its value.
    EXPECT_EQ(target.settings->rangeSettings[0].vIn, TGenFilter(ctx, false).settings->rangeSettings[0].vIn);
  }
  {
    // A key given twice: the later value is taken, the earlier line named.
    std::string text = block;
    const std::size_t at = text.find("  showNodeNum=1\n");
    ASSERT_NE(at, std::string::npos);
    // The found line is 16 characters long with its line break, so the second one lands directly
    // below it.
    text.insert(at + 16, "  showNodeNum=0\n");
    // Lines count from 1: the line breaks before the position, plus one.
    const long long line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
    TGenFilter target(ctx, false);
    std::istringstream in(text);
    const ImportOutcome outcome = ImportSettings(in, choices, *target.settings);
    EXPECT_EQ(outcome.refused, (std::vector<std::string>{"showNodeNum=1 (line " + std::to_string(line) +
                                                              ", given again at line " + std::to_string(line + 1) +
                                                              ", 0 is used)",
                                                          "mDist=3.000000000e-01 (5.000000000e-01 is used)"}));
    EXPECT_FALSE(target.settings->showNodeNum);
  }
  // A design without settings, an empty file and a bare pair of braces are reported as not found.
  // The target must then save the same text as before, even though every group is checked.
  for (const std::string& text : {std::string("GenFilter\n{\n}\n"), std::string(), std::string("  {\n  }\n")}) {
    TGenFilter target(ctx, false);
    const std::string before = SaveText(*target.settings);
    std::istringstream in(text);
    EXPECT_FALSE(ImportSettings(in, choices, *target.settings).found);
    EXPECT_EQ(SaveText(*target.settings), before);
  }
}
