/*
 * Tests how settings are written to their text block and read back. Most tests save a settings
 * object with SaveText, swap one line of that text, load it into new settings and compare fields,
 * the text saved again or the complaints made. Complaints are caught in two ways: a
 * ScriptedPrompter handed to LoadText records the warnings shown, and a RefusedValuesScope gathers
 * the single notes. The point count from GetFreqPointCount belongs to no settings object and
 * follows the last grid built, so it has to be checked right after the load in question.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "core/settings/gen_settings.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/settings_block.h"
#include "gen_settings_test_support.h"
#include "scripted_prompter.h"
#include "sweep_sampling.h"

namespace {

// Matches a whole line, since the line end on both sides is part of the search. "
// OverlaySettings1" is therefore not found in "  OverlaySettings10". The first line of a text has
// no line end before it and can never match.
bool Has(const std::string& text, const std::string& line) {
  return text.find("\n" + line + "\n") != std::string::npos;
}

// A settings object with a non-default value in every record.
std::unique_ptr<TGenSettings> ChangedSettings() {
  // Each value has to stay within what the loader accepts, because the round trip below expects no
  // warning and the same bytes. A value that is refused or limited would break both.
  auto s = NewSettings();
  s->mDist = 2.5;
  s->infDist = false;
  s->excessPhase = true;
  s->_fs = 48000;
  s->snapType = 2;
  s->nonLinMod = 1;
  s->schemaPrintScale = 5;
  s->schemaPrecision = 4;
  // Selects range set 3, the one filled further down, so that a load which failed to follow the
  // selection would show the 500 points of a default set instead of 200.
  s->numSetting = 3;
  s->showPowerResponse = true;
  s->powerResponseOffset = -1.5;
  s->weightedSumCurve.pen = TPen{0x123456, 2, 4};
  s->splSettings.range = 50;
  s->splSettings._lock = true;
  s->splSettings.showIndividual = 2;
  s->impedanceSettings.minZ = 2;
  s->impedanceSettings.useLogScale = true;
  s->xferSettings.showRef = true;
  s->groupDelaySettings.maxGd = 25;
  s->overlaySettings[7].phiX = -30;
  s->overlaySettings[7].show = true;
  s->overlaySettings[7].powerResponseWeight = -6;
  s->overlaySettings[19].phiY = 15;
  auto& range = s->rangeSettings[3];
  range.nPoint = 200;
  range.logFScale = false;
  range.fLowW = 10;
  range.fHighW = 20000;
  range.vIn = 2.83;
  s->polarSettings.enableF[2] = true;
  // The block writes these frequencies with two decimals, so 500.25 survives the round trip
  // exactly, while a third decimal would be lost.
  s->polarSettings.freq[2] = 500.25;
  s->polarSettings.direction = 1;
  s->polarSettings.mapColor = 2;
  s->polarSettings.curve[9].pen.width = 2;
  auto& time = s->timedomainSettings;
  time.N_ = 4096;
  time.ND = 2000;
  time.fs = 48000;
  time.f_ = 250;
  time.type = 2;
  // The space in the name checks that the name is read as a whole line and not up to the first
  // blank.
  s->refSettings.fileName = "/data/ref curve.txt";
  s->refSettings.offset = -3;
  s->powerSettings.fileName = "/data/pink.txt";
  s->powerSettings.enable = true;
  s->voltageSettings[4].n1 = 3;
  s->voltageSettings[4].n2 = 7;
  s->voltageSettings[4].show = true;
  return s;
}

TEST(GenSettingsBlock, DefaultBlockAsTabled) {
  auto settings = NewSettings();
  const std::string text = SaveText(*settings);
  const auto lines = SplitLines(text);
  // Stops here on a short text, as the fixed indexes below would otherwise reach past the end of
  // the vector.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], " GenSettings");
  EXPECT_EQ(lines[1], " {");
  EXPECT_EQ(lines[2], "  release=6 34 0 20080813");
  EXPECT_EQ(lines[3], "  infDist=1");
  EXPECT_EQ(lines[4], "  excessPhase=0");
  EXPECT_EQ(lines[5], "  mDist=1.000000000e+00");
  // The records sit in a second pair of braces inside the block, so the text ends with two closing
  // lines: the inner one, then the outer one.
  EXPECT_EQ(lines[lines.size() - 2], "  }");
  EXPECT_EQ(lines.back(), " }");
  EXPECT_EQ(settings->release, kRelease);

  // The search covers the whole text, so a key that several records share is not tied to one of
  // them here. A file name takes three lines: the bare key, the name from the first column on, and
  // the end marker. That is why they appear as separate entries.
  for (const char* line : {"  hCurveMagPowerResponse=0 0 3", "  RangeSettings0",
                           "   fLow=2.000000000e+01", "   fHigh=2.000000000e+04",
                           "   fLowW=1.000000000e+00", "   fHighW=5.000000000e+04",
                           "   nPoint=500", "   vIn=1.000000000e+00", "   logFScale=1",
                           "   enableF= 0 0 0 0 0 0 0 0 0 0",
                           "   freq= 1000.00 1000.00 1000.00 1000.00 1000.00 1000.00 1000.00 "
                           "1000.00 1000.00 1000.00",
                           "  TimedomainSettings", "   N_=1024", "   ND=1024", "   f_=1000",
                           "   fs=44100", "   enable=1", "   type=0", "   fileName=", "*.txt",
                           " <##++--ENDOFSTRING--++##> ", "   minZ=1.000000000e-01"}) {
    EXPECT_TRUE(Has(text, line)) << line;
  }
  // Range sets 8 and 9 are never written.
  EXPECT_TRUE(Has(text, "  RangeSettings7"));
  EXPECT_FALSE(Has(text, "  RangeSettings8"));

  // Sub-blocks in their fixed order.
  std::size_t last = 0;
  // Each search starts at the top of the text, so a header written too early gives a smaller
  // position than the one before it and fails. Of the numbered records only the first and the last
  // are looked up.
  for (const char* header : {"  SplSettings", "  ImpedanceSettings", "  XferSettings",
                             "  GroupDelaySettings", "  OverlaySettings0", "  OverlaySettings19",
                             "  RangeSettings0", "  RangeSettings7", "  PolarSettings",
                             "  TimedomainSettings", "  RefSettings", "  PowerSettings",
                             "  VoltageSettings0", "  VoltageSettings9"}) {
    const std::size_t at = text.find("\n" + std::string(header) + "\n");
    ASSERT_NE(at, std::string::npos) << header;
    EXPECT_GT(at, last) << header;
    last = at;
  }
}

TEST(GenSettingsBlock, WriteReadWriteGivesTheSameBytes) {
  auto changed = ChangedSettings();
  const std::string first = SaveText(*changed);
  // Without this difference a loader that read nothing would pass the round trip, since both texts
  // would be the default block.
  EXPECT_NE(first, SaveText(*NewSettings()));

  ScriptedPrompter prompter;
  auto loaded = NewSettings();
  // The target starts from defaults, so each changed value in the second text must have come
  // through the first one.
  LoadText(*loaded, first, &prompter);
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(SaveText(*loaded), first);

  // The loaded design works on its selected range set.
  EXPECT_EQ(loaded->activeRange, &loaded->rangeSettings[3]);
  // Shows that the load ended by building the grid from set 3 and not from set 0, which still
  // holds 500 points.
  EXPECT_EQ(GetFreqPointCount(), 200);
  EXPECT_DOUBLE_EQ(loaded->f[0], 10);
  // Set 3 has linear spacing: 200 points from 10 to 20000 Hz make 199 equal steps of 19990 / 199,
  // about 100.45 Hz.
  EXPECT_NEAR(loaded->f[1] - loaded->f[0], 19990.0 / 199, 1e-9);
  // Curve names follow from the angles and node numbers, here phiX = -30 and nodes 3 and 7. After
  // a load they must agree with the values read, not with the defaults the object was created
  // with.
  EXPECT_EQ(loaded->overlaySettings[7].curve.name, "X: -30.0\t Y:  +0.0");
  EXPECT_EQ(loaded->voltageSettings[4].curve.name, "node 3 - node 7");
  EXPECT_EQ(loaded->refSettings.fileName, "/data/ref curve.txt");
  EXPECT_EQ(loaded->snapType, 2);

  // The same from a file with CR LF line ends.
  std::string crlf;
  // A carriage return left on any line would show in the comparison below, above all in the file
  // names, which are taken as text.
  for (const auto& line : SplitLines(first)) crlf += line + "\r\n";
  auto fromCrlf = NewSettings();
  LoadText(*fromCrlf, crlf);
  EXPECT_EQ(SaveText(*fromCrlf), first);
}

TEST(GenSettingsBlock, BlankLinesAreSkipped) {
  const std::string original = SaveText(*ChangedSettings());
  // A blank line after every line, but not inside the file names, whose
  // lines are text.
  std::string spaced;
  int textLines = 0;
  for (const auto& line : SplitLines(original)) {
    spaced += line + "\n";
    // The count goes down before it is set, so that the fileName line itself is not counted. For
    // one name it runs 2 at the key, 1 at the name and 0 at the end marker, where the first blank
    // line is allowed again. In the other order a blank line would fall between the name and its
    // marker.
    if (textLines > 0) --textLines;
    if (line.find("fileName=") != std::string::npos) textLines = 2;
    if (textLines == 0) spaced += "\n";
  }
  auto loaded = NewSettings();
  LoadText(*loaded, spaced);
  EXPECT_EQ(SaveText(*loaded), original);
}

TEST(GenSettingsBlock, MeasurementDistanceIsAtLeastHalfAMetre) {
  const std::string base = SaveText(*NewSettings());
  // A readable number below the limit is raised to 0.5, a negative one too. This differs from the
  // refused values further down, which leave the old distance of 1.0 in place.
  for (const char* value : {"0.3", "-2"}) {
    auto settings = NewSettings();
    LoadText(*settings, ReplaceLine(base, "  mDist=1.000000000e+00", std::string("  mDist=") + value));
    EXPECT_EQ(settings->mDist, 0.5) << value;
  }
  // No number, or beyond the field's 10 m: refused, the distance kept.
  for (const char* value : {"nan", "inf", "1e308", "abc"}) {
    // 1e308 is a finite number and so passes a mere test for NaN or infinity; only the upper limit
    // stops it.
    auto settings = NewSettings();
    LoadText(*settings, ReplaceLine(base, "  mDist=1.000000000e+00", std::string("  mDist=") + value));
    EXPECT_EQ(settings->mDist, 1.0) << value;
  }
  auto settings = NewSettings();
  // Between the limits the value is taken as it stands, neither rounded nor raised.
  LoadText(*settings, ReplaceLine(base, "  mDist=1.000000000e+00", "  mDist=0.75"));
  EXPECT_EQ(settings->mDist, 0.75);
}

TEST(GenSettingsBlock, ImpedanceBottomIsAtLeastPointOne) {
  const std::string base = SaveText(*NewSettings());
  auto settings = NewSettings();
  LoadText(*settings, ReplaceLine(base, "   minZ=1.000000000e-01", "   minZ=0.01"));
  EXPECT_EQ(settings->impedanceSettings.minZ, 0.1);
}

// A numbered choice or a flag outside its list is no other choice: the
// setting keeps its value, which the warning names and the save writes
// (a byte field once took the low byte: -1 became 255, 258 became 2).
TEST(GenSettingsBlock, ChoicesOutsideTheirListAreNamedAndKept) {
  // "from" is a line exactly as the default block writes it, "to" takes its place, and "note" is
  // the complete text expected. The number in brackets is the value kept, which is the default
  // because each case loads into new settings.
  struct Case {
    const char* from;
    const char* to;
    const char* note;
  };
  // Several values are picked for their low byte: 257 and 513 leave 1 and 258 leaves 2, which
  // would pass as listed choices if the number were cut before the check. Others lie just past an
  // accepted value: ChangedSettings loads schemaPrintScale=5 and showIndividual=2 without
  // complaint, so 6 and 3 are the next ones up. In the enableF row one bad entry among ten is
  // named alone.
  const Case cases[] = {
      {"  snapType=0", "  snapType=255", "snapType=255 (0 is used)"},
      {"  snapType=0", "  snapType=-1", "snapType=-1 (0 is used)"},
      {"  nonLinMod=0", "  nonLinMod=257", "nonLinMod=257 (0 is used)"},
      {"  schemaPrintScale=0", "  schemaPrintScale=-1", "schemaPrintScale=-1 (0 is used)"},
      {"  schemaPrintScale=0", "  schemaPrintScale=6", "schemaPrintScale=6 (0 is used)"},
      {"   mapNormalize=2", "   mapNormalize=99", "mapNormalize=99 (2 is used)"},
      {"   mapNormalize=2", "   mapNormalize=-1", "mapNormalize=-1 (2 is used)"},
      {"   mapColor=0", "   mapColor=7", "mapColor=7 (0 is used)"},
      {"   mapColor=0", "   mapColor=258", "mapColor=258 (0 is used)"},
      {"   direction=0", "   direction=513", "direction=513 (0 is used)"},
      {"   type=0", "   type=4", "type=4 (0 is used)"},
      {"   showIndividual=0", "   showIndividual=3", "showIndividual=3 (0 is used)"},
      {"  infDist=1", "  infDist=-1", "infDist=-1 (1 is used)"},
      {"  excessPhase=0", "  excessPhase=99", "excessPhase=99 (0 is used)"},
      {"   enableF= 0 0 0 0 0 0 0 0 0 0", "   enableF= 0 0 2 0 0 0 0 0 0 0", "enableF=2 (0 is used)"},
  };
  const std::string base = SaveText(*NewSettings());
  for (const Case& c : cases) {
    std::vector<std::string> notes;  // the file's load warning names them
    auto settings = NewSettings();
    {
      // The inner braces end the scope with this one load, so that the notes belong to a single
      // case.
      const RefusedValuesScope scope(notes);
      LoadText(*settings, ReplaceLine(base, c.from, c.to));
    }
    // Comparing the complete text also catches a refused value that disturbed some other key.
    EXPECT_EQ(SaveText(*settings), base) << c.to;
    EXPECT_EQ(notes, std::vector<std::string>{c.note});
  }
}

// "OverlaySettings1" is the beginning of "OverlaySettings10", so a search by prefix could hand the
// values of one position to another. Both line endings are tried, because a carriage return after
// the number must not count as part of the header.
TEST(GenSettingsBlock, NumberedHeadersTakeOnlyTheirOwnNumber) {
  // Positions 1 and 10, probes 1 and 10 with distinct values.
  auto source = NewSettings();
  source->overlaySettings[1].phiX = 11;
  source->overlaySettings[10].phiX = 110;
  source->voltageSettings[1].n1 = 1;
  // Probe 0 gets a value far from that of probe 1, so a mix-up of the two headers shows in either
  // check.
  source->voltageSettings[0].n1 = 99;
  const std::string text = SaveText(*source);
  std::string crlf;
  for (const auto& line : SplitLines(text)) crlf += line + "\r\n";
  for (const std::string& variant : {text, crlf}) {
    auto settings = NewSettings();
    LoadText(*settings, variant);
    EXPECT_EQ(settings->overlaySettings[1].phiX, 11);
    EXPECT_EQ(settings->overlaySettings[10].phiX, 110);
    EXPECT_EQ(settings->voltageSettings[1].n1, 1);
    EXPECT_EQ(settings->voltageSettings[0].n1, 99);
  }
  // Only position 10 in the block: position 1 keeps its values.
  auto settings = NewSettings();
  // A value other than the default, so that a reset of position 1 would be noticed as well as a
  // wrong assignment.
  settings->overlaySettings[1].phiX = 5;
  // A block may be this small: the header, the outer braces, no main keys, and the inner braces
  // with a single record.
  LoadText(*settings, " GenSettings\n {\n  {\n  OverlaySettings10\n  {\n   phiX=7\n  }\n  }\n }\n");
  EXPECT_EQ(settings->overlaySettings[1].phiX, 5);
  EXPECT_EQ(settings->overlaySettings[10].phiX, 7);

  // A header is two spaces, the name and the number, with nothing after it. The last two checks
  // fail for the missing indent and for the extra text.
  EXPECT_TRUE(IsNumberedHeader("  OverlaySettings1", "OverlaySettings", 1));
  EXPECT_FALSE(IsNumberedHeader("  OverlaySettings1", "OverlaySettings", 10));
  EXPECT_FALSE(IsNumberedHeader("  OverlaySettings10", "OverlaySettings", 1));
  EXPECT_FALSE(IsNumberedHeader("OverlaySettings1", "OverlaySettings", 1));
  EXPECT_FALSE(IsNumberedHeader("  OverlaySettings1 x", "OverlaySettings", 1));
}

TEST(GenSettingsBlock, RangeBlockResetsMissingKeysButKeepsTheSpacing) {
  auto settings = NewSettings();
  // All three values differ from their defaults, and the block loaded next gives none of them.
  // That separates what is reset from what is kept.
  settings->rangeSettings[2].nPoint = 1000;
  settings->rangeSettings[2].fLow = 50;
  settings->rangeSettings[2].logFScale = false;
  LoadText(*settings,
           " GenSettings\n {\n  {\n  RangeSettings2\n  {\n   fHigh=1.0e+04\n  }\n  }\n }\n");
  const auto& range = settings->rangeSettings[2];
  // The missing keys bring nPoint from 1000 back to 500 and fLow from 50 to 20. logFScale is
  // missing too but stays false, so a set read from such a block keeps the spacing it had before
  // the load.
  EXPECT_EQ(range.nPoint, 500);
  EXPECT_EQ(range.fLow, 20);
  EXPECT_EQ(range.fHigh, 10000);
  EXPECT_FALSE(range.logFScale);
}

TEST(GenSettingsBlock, RangeKeysCarryTheirEqualsSign) {
  auto settings = NewSettings();
  // fLow is the start of fLowW, and fHigh of fHighW. The longer key comes first here, so a search
  // without the equals sign would stop at the wrong line and read 5 for fLow.
  LoadText(*settings,
           " GenSettings\n {\n  {\n  RangeSettings0\n  {\n   fLowW=5\n   fLow=30\n"
           "   fHighW=30000\n   fHigh=15000\n  }\n  }\n }\n");
  const auto& range = settings->rangeSettings[0];
  EXPECT_EQ(range.fLowW, 5);
  EXPECT_EQ(range.fLow, 30);
  EXPECT_EQ(range.fHighW, 30000);
  EXPECT_EQ(range.fHigh, 15000);
}

TEST(GenSettingsBlock, MainKeysAloneLeaveTheRecords) {
  auto settings = NewSettings();
  // The block closes right after the main keys, without the inner braces. The SplSettings record
  // that follows lies outside it, so range stays at 30 instead of becoming 99.
  LoadText(*settings,
           " GenSettings\n {\n  infDist=0\n }\n  SplSettings\n  {\n   range=99\n  }\n");
  EXPECT_FALSE(settings->infDist);
  EXPECT_EQ(settings->splSettings.range, 30);

  // A line without the header reads nothing but still builds the grid.
  auto other = NewSettings();
  // Setting the field does not touch the grid. The count of 100 checked below can only come from
  // the load having built it.
  other->rangeSettings[0].nPoint = 100;
  LoadText(*other, " Component 3\n  infDist=0\n");
  EXPECT_TRUE(other->infDist);
  EXPECT_EQ(GetFreqPointCount(), 100);
}

TEST(GenSettingsBlock, ValuesNoDialogCouldGiveAreReplacedWithOneWarning) {
  // "holds" tests the repaired state, which may involve several fields, and "key" must appear in
  // the warning with its equals sign.
  struct Case {
    const char* from;
    const char* to;
    const char* key;
    std::function<bool(const TGenSettings&)> holds;
  };
  // Repairs come in three kinds. A set number, N_ or fs that is not allowed goes back to its
  // default. nPoint, ND and f_ move to the nearer limit: nPoint=100000 gives 1000 and nPoint=0
  // gives 2. Ends in the wrong order are both reset, so fLowW=6000 over fHighW=5000 ends as 1 and
  // 50000. The rows with two lines add a key the record already has, and the added value has to
  // count.
  const Case cases[] = {
      {"  numSetting=0", "  numSetting=9", "numSetting",
       [](const TGenSettings& s) { return s.numSetting == 0 && s.activeRange == &s.rangeSettings[0]; }},
      {"  numSetting=0", "  numSetting=-1", "numSetting",
       [](const TGenSettings& s) { return s.numSetting == 0; }},
      {"   nPoint=500", "   nPoint=100000", "nPoint",
       [](const TGenSettings& s) { return s.rangeSettings[0].nPoint == 1000 && GetFreqPointCount() == 1000; }},
      {"   nPoint=500", "   nPoint=1", "nPoint",
       [](const TGenSettings& s) { return s.rangeSettings[0].nPoint == 2; }},
      {"   nPoint=500", "   nPoint=0", "nPoint",
       [](const TGenSettings& s) { return s.rangeSettings[0].nPoint == 2; }},
      {"   fHighW=5.000000000e+04", "   fHighW=5.000000000e+03\n   fLowW=6000", "fLowW",
       [](const TGenSettings& s) { return s.rangeSettings[0].fLowW == 1 && s.rangeSettings[0].fHighW == 50000; }},
      {"   N_=1024", "   N_=1000", "N_",
       [](const TGenSettings& s) { return s.timedomainSettings.N_ == 1024; }},
      {"   ND=1024", "   ND=0", "ND",
       [](const TGenSettings& s) { return s.timedomainSettings.ND == 1; }},
      {"   ND=1024", "   ND=5000", "ND",
       [](const TGenSettings& s) { return s.timedomainSettings.ND == 1024; }},
      {"   fs=44100", "   fs=44000", "fs",
       [](const TGenSettings& s) { return s.timedomainSettings.fs == 44100; }},
      {"   f_=1000", "   f_=0", "f_",
       [](const TGenSettings& s) { return s.timedomainSettings.f_ == 1; }},
      {"   f_=1000", "   f_=300000", "f_",
       [](const TGenSettings& s) { return s.timedomainSettings.f_ == 200000; }},
      // Each end within its limits, but backwards: no graph would show.
      {"   fHigh=2.000000000e+04", "   fHigh=5.000000000e+02\n   fLow=9.000000000e+03", "fLow",
       [](const TGenSettings& s) { return s.rangeSettings[0].fLow == 20 && s.rangeSettings[0].fHigh == 20000; }},
  };
  const std::string base = SaveText(*NewSettings());
  for (const Case& c : cases) {
    ScriptedPrompter prompter;
    auto settings = NewSettings();
    LoadText(*settings, ReplaceLine(base, c.from, c.to), &prompter);
    EXPECT_TRUE(c.holds(*settings)) << c.to;
    // Has to stop the test when it fails, because the lines below read the first warning.
    ASSERT_EQ(prompter.shown.size(), 1u) << c.to;
    EXPECT_EQ(prompter.shown[0].caption, "Settings");
    EXPECT_FALSE(prompter.shown[0].isQuestion);
    EXPECT_NE(prompter.shown[0].text.find(std::string(c.key) + "="), std::string::npos)
        << prompter.shown[0].text;
  }
}

// The working range's ends and the polar frequencies are held to their
// fields' ranges as they are read: one outside is named with what is used,
// in the warning of the file being read.
TEST(GenSettingsBlock, WorkingRangeAndPolarFrequenciesOutsideTheirFieldsAreNamed) {
  const std::string base = SaveText(*NewSettings());
  // "named" keeps the refused number as the file spells it, such as 1e300, while the value used is
  // written in the format of the block. For range sets the note also starts with the record, since
  // the same key occurs in eight of them. fLowW=20000 is refused although it lies below the upper
  // end of 50000, so the limit is that of the field itself and not the order of the two ends.
  struct Case {
    const char* from;
    const char* to;
    const char* named;
  } cases[] = {
      {"   fHighW=5.000000000e+04", "   fHighW=1", "RangeSettings0 fHighW=1 (5.000000000e+04 is used)"},
      {"   fHighW=5.000000000e+04", "   fHighW=-1e308", "RangeSettings0 fHighW=-1e308 (5.000000000e+04 is used)"},
      {"   fHighW=5.000000000e+04", "   fHighW=1e300", "RangeSettings0 fHighW=1e300 (5.000000000e+04 is used)"},
      {"   fLowW=1.000000000e+00", "   fLowW=20000", "RangeSettings0 fLowW=20000 (1.000000000e+00 is used)"},
      {"   fLowW=1.000000000e+00", "   fLowW=-1", "RangeSettings0 fLowW=-1 (1.000000000e+00 is used)"},
      // 0 Hz leaves the grid's first point without a solution, on either scale.
      {"   fLowW=1.000000000e+00", "   fLowW=0", "RangeSettings0 fLowW=0 (1.000000000e+00 is used)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> refused;
    auto settings = NewSettings();
    {
      const RefusedValuesScope scope(refused);
      LoadText(*settings, ReplaceLine(base, c.from, c.to));
    }
    EXPECT_EQ(refused, std::vector<std::string>{c.named}) << c.to;
    // Both ends are checked in each case: refusing one must leave the other alone.
    EXPECT_EQ(settings->rangeSettings[0].fLowW, 1);
    EXPECT_EQ(settings->rangeSettings[0].fHighW, 50000);
  }
  const std::size_t at = base.find("   freq=");
  ASSERT_NE(at, std::string::npos);
  std::string polar = base;
  // Replaces from the key up to the line end but not the line end itself, so the next key stays on
  // its own line. Only three of the ten numbers are given.
  polar.replace(at, polar.find('\n', at) - at, "   freq=0 2000 60000");
  std::vector<std::string> refused;
  auto settings = NewSettings();
  {
    const RefusedValuesScope scope(refused);
    LoadText(*settings, polar);
  }
  // Just the two bad numbers are named; the seven that are missing cause no note. The checks below
  // show that 2000 stays in second place, so a refused number still uses up its position.
  EXPECT_EQ(refused, (std::vector<std::string>{"freq=0 (1.000000000e+03 is used)", "freq=60000 (1.000000000e+03 is used)"}));
  EXPECT_EQ(settings->polarSettings.freq[1], 2000);
  EXPECT_EQ(settings->polarSettings.freq[2], 1000);
}

TEST(GenSettingsBlock, ValidValuesGiveNoWarning) {
  std::string text = SaveText(*NewSettings());
  // A linear grid may start at the field's floor; ND may equal a smaller N_.
  text = ReplaceLine(text, "   fLowW=1.000000000e+00", "   fLowW=0.01");
  text = ReplaceLine(text, "   logFScale=1", "   logFScale=0");
  text = ReplaceLine(text, "   N_=1024", "   N_=128");
  // ND has to come down together with N_, as it may not exceed it. Left at 1024 over an N_ of 128
  // it would be limited with a warning.
  text = ReplaceLine(text, "   ND=1024", "   ND=128");
  text = ReplaceLine(text, "   fs=44100", "   fs=96000");
  // Two points is the fewest allowed, and such a grid consists of its two ends alone, which the
  // last two checks read.
  text = ReplaceLine(text, "   nPoint=500", "   nPoint=2");
  ScriptedPrompter prompter;
  auto settings = NewSettings();
  LoadText(*settings, text, &prompter);
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(settings->f[0], 0.01);
  EXPECT_EQ(settings->f[1], 50000);
}

TEST(GenSettingsBlock, ABlockCutAfterAnyLineLoads) {
  const std::string text = SaveText(*ChangedSettings());
  const auto lines = SplitLines(text);
  std::string cut;
  // At step k the text holds the first k lines, from nothing at all up to the whole block, which
  // is why the loop includes lines.size().
  for (std::size_t k = 0; k <= lines.size(); ++k) {
    // Each length is tried with and without its final line end. The empty text has no last
    // character to drop, and size() - 1 would wrap around, so it is used unchanged.
    for (const std::string& variant : {cut, cut.empty() ? cut : cut.substr(0, cut.size() - 1)}) {
      // Leaves only the inner loop, so the next line is still appended below. Skipping that too
      // would leave gaps in all longer texts.
      if (!SweepStepRuns(k, k == lines.size())) break;
      auto settings = NewSettings();
      LoadText(*settings, variant);
      // However little was read, a usable grid and distance must remain, from the file or from the
      // defaults.
      ASSERT_GE(GetFreqPointCount(), 2) << k;
      ASSERT_GE(settings->mDist, 0.5) << k;
    }
    if (k < lines.size()) cut += lines[k] + "\n";
  }
}

}  // namespace
