// A lone brace three blanks in ("   }", "   {"), where a part's values and
// their inner blocks stand, put among the lines of a part of every kind the
// factory knows: the read names it, the keys around it are read as without
// it, and the save reads back to the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/braced_block.h"
#include "core/document/gen_filter.h"
#include "project_read_back.h"
#include "recording_context.h"
#include "sweep_sampling.h"

namespace {

constexpr const char* kClosing = "   }";
constexpr const char* kOpening = "   {";

// A design holding one part of the kind, as the program writes it.
std::string PartText(int type) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  TComponentBase* part = CreateComponent(type, &design);
  if (!part) return {};
  design.components.Append(part);
  design.components.Rebuild();
  return SavedWithSets(design);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// The text with `stray` put in as line `at` (1-based).
std::string WithLine(const std::string& text, std::size_t at, const std::string& stray) {
  std::size_t pos = 0;
  for (std::size_t line = 1; line < at; ++line) pos = text.find('\n', pos) + 1;
  return text.substr(0, pos) + stray + "\n" + text.substr(pos);
}

// The part's section: from the line after its opening line to its closing
// line (1-based), where a stray line goes before the line of its number.
std::pair<std::size_t, std::size_t> SectionLines(const std::vector<std::string>& lines) {
  const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.starts_with(" Component ");
  });
  const auto end = std::find(header, lines.end(), " }");
  return {static_cast<std::size_t>(header - lines.begin()) + 3, static_cast<std::size_t>(end - lines.begin()) + 1};
}

}  // namespace

// Every line of the section of a part of every kind, with a stray closing
// line and then a stray opening line before it: the read names it, saves
// what the file without it saves, and the save reads back the same without
// a word. A closing line among a driver's setup, unit or filter lines ends
// that block (its reader reads no further: a line of the block around it
// may follow its own closing line): the lines after it are named, or kept
// by the block around it, and not read as that block's.
TEST(StrayBraceInPart, EveryKindNamesItAndReadsTheKeysAroundIt) {
  const std::string path = MakeTestDir("stray_brace_kinds") + "/part.kav";
  for (const ComponentType type : kComponentTypes) {
    // A group's own lines are its group reader's (its members' sections).
    if (type == CT_GROUP) continue;
    SCOPED_TRACE("type " + std::to_string(type));
    const std::string text = PartText(type);
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> lines = Lines(text);
    const auto [first, last] = SectionLines(lines);
    RecordingContext ctx;
    const ProjectReadBack plain = ReadProjectTextBack(ctx, text, path);
    ASSERT_TRUE(plain.shown.empty()) << plain.shown.front();
    bool inText = false;  // a text's lines are no lines of a block
    for (std::size_t at = first; at <= last; ++at) {
      const std::string& before = lines[at - 1];
      const bool textLine = inText;
      inText = inText ? !EndsMultiLineValue(before) : StartsMultiLineValue(before);
      if (textLine || !SweepStepRuns(at, at == last)) continue;
      for (const std::string stray : {kClosing, kOpening}) {
        SCOPED_TRACE("line " + std::to_string(at) + " \"" + stray + "\" before \"" + before + "\"");
        const ProjectReadBack read = ReadProjectTextBack(ctx, WithLine(text, at, stray), path);
        EXPECT_GT(read.shown.size(), 0u);
        if (stray != kClosing || (type != CT_DRIVER && type != CT_TSDRIVER)) {
          EXPECT_EQ(read.saved, plain.saved);
        }
        const ProjectReadBack again = ReadProjectTextBack(ctx, read.saved, path);
        EXPECT_TRUE(again.shown.empty()) << again.shown.front();
        EXPECT_EQ(again.saved, read.saved);
      }
    }
  }
}

namespace {

// A stray line put before the first line of a part's section that is
// `anchor` (or after it, with `after`), and what the read names.
struct StrayCase {
  const char* what;
  int type;
  const char* anchor;
  bool after;
  const char* stray;
};

// What the read names for a stray line at line `at`.
std::string NoteFor(const StrayCase& c, std::size_t at) {
  return "line " + std::to_string(at) + " was not read (\"" + c.stray + "\"): " +
         (c.stray == std::string(kClosing) ? "a closing line that closes no block"
                                           : "an opening line that opens no block");
}

class StrayBraceAt : public ::testing::TestWithParam<StrayCase> {};

}  // namespace

TEST_P(StrayBraceAt, IsNamedAtItsLineAndTheKeysAroundItRead) {
  const StrayCase& c = GetParam();
  const std::string text = PartText(c.type);
  ASSERT_FALSE(text.empty());
  const std::vector<std::string> lines = Lines(text);
  const auto [first, last] = SectionLines(lines);
  std::size_t at = 0;
  for (std::size_t k = first; k <= last && at == 0; ++k)
    if (lines[k - 1] == c.anchor) at = c.after ? k + 1 : k;
  ASSERT_GT(at, 0u) << "no line \"" << c.anchor << "\" in\n" << text;
  const std::string path = MakeTestDir("stray_brace_at") + "/part.kav";
  RecordingContext ctx;
  const ProjectReadBack plain = ReadProjectTextBack(ctx, text, path);
  const ProjectReadBack read = ReadProjectTextBack(ctx, WithLine(text, at, c.stray), path);
  ASSERT_EQ(read.shown.size(), 1u) << ::testing::PrintToString(read.shown);
  EXPECT_NE(read.shown.front().find(NoteFor(c, at)), std::string::npos) << read.shown.front();
  EXPECT_EQ(read.saved, plain.saved);
  const ProjectReadBack again = ReadProjectTextBack(ctx, read.saved, path);
  EXPECT_TRUE(again.shown.empty()) << again.shown.front();
  EXPECT_EQ(again.saved, read.saved);
}

// Each place a kind passed over the line without a word, or lost what
// followed it; the first two rows were named before (the header's own
// reader, an opening line among a passive part's values).
INSTANTIATE_TEST_SUITE_P(
    Places, StrayBraceAt,
    ::testing::Values(
        StrayCase{"HeaderGuard", CT_RESISTOR, "  page=0", false, kClosing},
        StrayCase{"PassiveOpeningGuard", CT_CAPACITOR, "   maxVal=1.000000000e+01", false, kOpening},
        StrayCase{"PassiveAmongValues", CT_RESISTOR, "   minVal=1.000000000e-03", false, kClosing},
        StrayCase{"PassiveAfterValues", CT_INDUCTOR, "  }", false, kOpening},
        StrayCase{"SwitchBeforeSectionEnd", CT_SWITCH, " }", false, kClosing},
        StrayCase{"NoteBeforeText", CT_USERNOTE, "   text=", false, kClosing},
        StrayCase{"GroundAfterValues", CT_GND, "  }", false, kOpening},
        StrayCase{"ConnectorBeforeSectionEnd", CT_CONNECTOR, " }", false, kOpening},
        StrayCase{"WireAfterValues", CT_WIRE, "  }", false, kClosing},
        StrayCase{"TransformerAmongValues", CT_TRAFO, "   N2=2.000000000e+00", false, kOpening},
        StrayCase{"Transformer3AmongValues", CT_TRAFO3, "   N3=1.000000000e+00", false, kClosing},
        StrayCase{"ComplexZAmongValues", CT_COMPLEXZ, "   scale=1.000000000e+00", false, kClosing},
        StrayCase{"SummerAfterValues", CT_SUM2, "  }", false, kOpening},
        StrayCase{"Summer3BeforeSectionEnd", CT_SUM3, " }", false, kClosing},
        StrayCase{"DelayAmongValues", CT_DELAY, "   fs=1.000000000e+04", false, kOpening},
        StrayCase{"GeneratorAmongActiveKeys", CT_GENERATOR, "   showi=0", false, kClosing},
        StrayCase{"GeneratorAfterOwnBlock", CT_GENERATOR, "  }", false, kClosing},
        StrayCase{"OpAmpBeforeOwnBlock", CT_OPAMP, "   {", false, kClosing},
        StrayCase{"OpAmpAfterValues", CT_OPAMP, " }", false, kOpening},
        StrayCase{"GsAmongKindKeys", CT_GS, "    bypass=0", false, kOpening},
        StrayCase{"GainAmongKeys", CT_GAIN, "    Re.minVal=-1.000000000e+32", false, kOpening},
        StrayCase{"NaimAmongKeys", CT_NAIM_BIQUAD, "    bypass=0", false, kClosing},
        StrayCase{"Dcx2496AmongChannelKeys", CT_DCX2496, "    optGain=0", false, kClosing},
        StrayCase{"Dcx2496InFilter", CT_DCX2496, "     freq_=1.000000000e+03", false, kOpening},
        StrayCase{"XtaAmongChannelKeys", CT_XTA_XO, "    delay_=0.000000000e+00", false, kOpening},
        StrayCase{"DriveRackXoAmongKeys", CT_DRIVERACK_XO, "    optGain=0", false, kOpening},
        StrayCase{"DriveRackEqInBand", CT_DRIVERACK_EQ, "     freq.val=1.007936840e+03", false, kOpening},
        StrayCase{"TsDriverAmongValues", CT_TSDRIVER, "   showParam=0", false, kClosing},
        StrayCase{"TsDriverAmongKindKeys", CT_TSDRIVER, "    nUnits=1", false, kClosing},
        StrayCase{"TsDriverBeforeFilterBlock", CT_TSDRIVER, "   DFilter", true, kClosing},
        StrayCase{"TsDriverInFilter", CT_TSDRIVER, "    active=1", false, kOpening},
        StrayCase{"DriverAmongValues", CT_DRIVER, "   showz=0", false, kOpening},
        StrayCase{"DriverInSetup", CT_DRIVER, "    nDriverUnits=1", false, kOpening},
        StrayCase{"DriverBeforeSetupBlock", CT_DRIVER, "   Driver", true, kClosing},
        StrayCase{"DriverBeforeUnitBlock", CT_DRIVER, "     driver[0]=", true, kOpening},
        StrayCase{"BoxLoadAmongKindKeys", CT_BOXLOAD, "    showRef=0", false, kOpening},
        StrayCase{"RadiationAmongKindKeys", CT_RADIATION, "    refNum=-1", false, kClosing},
        StrayCase{"BoxAmongValues", CT_BOX, "   V.minVal=1.000000000e-07", false, kClosing},
        StrayCase{"PortAmongValues", CT_PORT, "   length.val=1.000000000e-01", false, kClosing},
        StrayCase{"RadiatorAmongValues", CT_ABR, "   Rmp.val=5.000000000e-01", false, kClosing},
        StrayCase{"HornAmongValues", CT_HORN, "   length.val=2.000000000e+00", false, kClosing},
        StrayCase{"KlippelAfterKindBlock", CT_KLIPPEL, "  }", false, kOpening},
        StrayCase{"BaffleAmongValues", CT_BAFFLE, "   H=1.000000000e+00", false, kOpening}),
    [](const ::testing::TestParamInfo<StrayCase>& param) { return std::string(param.param.what); });
