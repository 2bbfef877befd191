// Every numeric value with one description (ValueDescription) is read from a file
// within the range its editors allow: a number outside is named with the
// file's text and the value used, and a save writes that value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/components/active_delay.h"
#include "core/components/active_generator.h"
#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/components/part_number.h"
#include "core/components/trafo.h"
#include "core/document/gen_filter.h"
#include "core/document/number_text.h"
#include "core/document/typed_number.h"
#include "dsp/dcx2496.h"
#include "dsp/drive_rack.h"
#include "dsp/drive_rack_blocks.h"
#include "dsp/gs_block.h"
#include "dsp/gs_values.h"
#include "dsp/naim_biquad.h"
#include "dsp/xta.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "recording_context.h"

namespace {

using Field = std::function<double(TComponentBase&)>;

struct Row {
  int typeId;
  const ValueDescription& description;
  Field field;
  int gsType = -1;  // a G(s) block's kind holding the key
};

template <class T>
Field Of(double (*get)(T&)) {
  return [get](TComponentBase& c) { return get(dynamic_cast<T&>(c)); };
}

std::vector<Row> Rows() {
  std::vector<Row> rows{
      {CT_PORT, TPortComponent::kLoss, Of<TPortComponent>([](TPortComponent& p) { return p.current().loss; })},
      {CT_PORT, TPortComponent::kEndCorrection,
       Of<TPortComponent>([](TPortComponent& p) { return p.current().ecm; })},
      {CT_ABR, TABRComponent::kXmax, Of<TABRComponent>([](TABRComponent& p) { return p.current().xmax; })},
      {CT_DCX2496, Dcx2496Traits::kGain,
       Of<TBehringerDCX2496Component>([](TBehringerDCX2496Component& b) { return b.data[0].gain_; })},
      {CT_DCX2496, Dcx2496Traits::kDelay,
       Of<TBehringerDCX2496Component>([](TBehringerDCX2496Component& b) { return b.data[0].delay_; })},
      {CT_DCX2496, Dcx2496Traits::kFreq,
       Of<TBehringerDCX2496Component>([](TBehringerDCX2496Component& b) { return b.lpFilter.data[0].freq_; })},
      {CT_DCX2496, Dcx2496Traits::kQ,
       Of<TBehringerDCX2496Component>([](TBehringerDCX2496Component& b) { return b.bands[0].data[0].Q_; })},
      {CT_XTA_XO, XtaTraits::kGain, Of<TXTAXOComponent>([](TXTAXOComponent& b) { return b.data[0].gain_; })},
      {CT_XTA_XO, XtaTraits::kDelay, Of<TXTAXOComponent>([](TXTAXOComponent& b) { return b.data[0].delay_; })},
      {CT_XTA_XO, XtaTraits::kFreq,
       Of<TXTAXOComponent>([](TXTAXOComponent& b) { return b.lpFilter.data[0].freq_; })},
      {CT_XTA_XO, XtaTraits::kQ, Of<TXTAXOComponent>([](TXTAXOComponent& b) { return b.bands[0].data[0].Q_; })},
      {CT_DRIVERACK_XO, DriveRackBlock::kGain,
       Of<DriveRackBlock>([](DriveRackBlock& b) { return b.current().gain_; })},
      {CT_DRIVERACK_XO, DriveRackBlock::kDelay,
       Of<DriveRackBlock>([](DriveRackBlock& b) { return b.current().delay_; })},
      {CT_DRIVERACK_EQ, DriveRackBlock::kGain,
       Of<DriveRackBlock>([](DriveRackBlock& b) { return b.current().gain_; })},
      {CT_DRIVERACK_EQ, DriveRackBlock::kDelay,
       Of<DriveRackBlock>([](DriveRackBlock& b) { return b.current().delay_; })},
      {CT_NAIM_BIQUAD, TNaimDSPBiQuadComponent::kSampleRate,
       Of<TNaimDSPBiQuadComponent>([](TNaimDSPBiQuadComponent& b) { return b.sampleRate; })},
      {CT_GENERATOR, TGeneratorComponent::kGain,
       Of<TGeneratorComponent>([](TGeneratorComponent& g) { return g.val; })},
      {CT_DELAY, TDelayComponent::kDelay, Of<TDelayComponent>([](TDelayComponent& d) { return d.values[0].delay; })},
      {CT_DELAY, TDelayComponent::kRate, Of<TDelayComponent>([](TDelayComponent& d) { return d.values[0].fs; })},
  };
  for (const BaffleValue& v : kBaffleValues) {
    const auto field = v.field;
    rows.push_back({CT_BAFFLE, v.description, [field](TComponentBase& c) {
                      return static_cast<BaffleParams&>(dynamic_cast<TBaffleComponent&>(c)).*field;
                    }});
  }
  // The G(s) values: read back through the saved section (each kind files
  // only its own keys).
  for (const ValueDescription* description : {&GsValues::kFs, &GsValues::kFo, &GsValues::kFcMult, &GsValues::kOffset,
                                &GsValues::kMinLevel, &GsValues::kDelay, &GsValues::kFirFcLp,
                                &GsValues::kFirFcHp})
    rows.push_back({CT_GS, *description, nullptr});
  // A DriveRack band's values (the first band of each block's section).
  for (const ValueDescription* description : {&DriveRackBandValues::kFreq, &DriveRackBandValues::kQ,
                                       &DriveRackBandValues::kGain})
    rows.push_back({CT_DRIVERACK_EQ, *description, nullptr});
  rows.push_back({CT_DRIVERACK_XO, DriveRackBandValues::kFreq, nullptr});
  // A radiation element's offsets and aims (the first unit's) and the
  // extra transfer function's offset.
  for (const ValueDescription* description :
       {&TRadiationComponent::kOffsetX, &TRadiationComponent::kOffsetY, &TRadiationComponent::kOffsetZ,
        &TRadiationComponent::kAimX, &TRadiationComponent::kAimY, &TRadiationComponent::kTFuncOffset})
    rows.push_back({CT_RADIATION, *description, nullptr});
  rows.push_back({CT_TSDRIVER, TTSDriverComponent::kAirLoadFactor,
                  Of<TTSDriverComponent>([](TTSDriverComponent& d) { return d.airLoadFactor; })});
  // A transformer's turns.
  for (std::size_t k = 0; k < 2; ++k)
    rows.push_back({CT_TRAFO, TwoWindings::kTurnsValues[k], [k](TComponentBase& c) {
                      return dynamic_cast<TTrafoComponent&>(c).values[0].*TwoWindings::kTurns[k];
                    }});
  for (std::size_t k = 0; k < 3; ++k)
    rows.push_back({CT_TRAFO3, ThreeWindings::kTurnsValues[k], [k](TComponentBase& c) {
                      return dynamic_cast<TTrafo3Component&>(c).values[0].*ThreeWindings::kTurns[k];
                    }});
  for (const ValueDescription* description : {&kPartNumber})
    for (int type : {CT_CONNECTOR, CT_PORT, CT_DELAY}) rows.push_back({type, *description, nullptr});
  return rows;
}

std::string SectionOf(TComponentBase& c) {
  std::ostringstream out;
  c.Save(out);
  return out.str();
}

// The first line of the section whose key is the value's: where it starts
// and ends, nullopt-like npos when none.
std::pair<std::size_t, std::size_t> KeyLine(const std::string& section, std::string_view key) {
  std::size_t at = 0;
  while (at < section.size()) {
    const std::size_t end = section.find('\n', at);
    const std::string_view line(section.data() + at, (end == std::string::npos ? section.size() : end) - at);
    const std::size_t start = line.find_first_not_of(' ');
    if (start != std::string_view::npos && line.substr(start, key.size()) == key &&
        line.substr(start + key.size(), 1) == "=")
      return {at + start, end};
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return {std::string::npos, std::string::npos};
}

// The first value after the key on its line in the section (a key that
// holds one value per unit: the first unit's).
std::string ValueIn(const std::string& section, std::string_view key) {
  const auto [from, to] = KeyLine(section, key);
  if (from == std::string::npos) return "(no key " + std::string(key) + ")";
  const std::string values = section.substr(from + key.size() + 1, to - from - key.size() - 1);
  return values.substr(0, values.find(' '));
}

struct Part {
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  TComponentBase* c = nullptr;

  explicit Part(const Row& row) {
    c = CreateComponent(row.typeId, &design);
    if (!c) return;
    design.components.Append(c);
    design.components.Rebuild();
    if (row.gsType >= 0) {
      auto& g = static_cast<TGsComponent&>(*c);
      g.data[0].gsType = row.gsType;
      g.SelectKind();
    }
  }
  void Load(const std::string& section) {
    std::istringstream in(section);
    std::string first;
    std::getline(in, first);
    LoadComponentSection(*c, in);
  }
};

// The G(s) rows take the first kind whose section holds their key.
std::vector<Row> ResolvedRows() {
  std::vector<Row> rows = Rows();
  for (Row& row : rows) {
    if (row.typeId != CT_GS) continue;
    for (int k = 0; k < TGsComponent::kKinds && row.gsType < 0; ++k) {
      Row probe = row;
      probe.gsType = k;
      Part part(probe);
      if (KeyLine(SectionOf(*part.c), row.description.key).first != std::string::npos) row.gsType = k;
    }
  }
  return rows;
}

std::string Name(const Row& row) {
  return "type " + FmtInt(row.typeId).str() + " key " + row.description.key +
         (row.gsType >= 0 ? " kind " + FmtInt(row.gsType).str() : "");
}

}  // namespace

TEST(ValueDescriptionTable, EveryKeyIsFiledAndTheDescriptionHoldsItsDefault) {
  for (const Row& row : ResolvedRows()) {
    SCOPED_TRACE(Name(row));
    Part part(row);
    const std::string saved = SectionOf(*part.c);
    ASSERT_NE(KeyLine(saved, row.description.key).first, std::string::npos) << saved;
    const std::optional<double> held = readFileNumber(ValueIn(saved, row.description.key));
    ASSERT_TRUE(held);
    EXPECT_TRUE(row.description.range.Holds(*held)) << *held;
    EXPECT_LE(row.description.range.lo, row.description.range.hi);
  }
}

TEST(ValueDescriptionTable, OutOfRangeFileValuesAreNamedKeptAtTheirDefaultAndSavedAsSaid) {
  for (const Row& row : ResolvedRows()) {
    for (const char* text : {"1e300", "-1e300", "nan"}) {
      SCOPED_TRACE(Name(row) + " text " + text);
      Part part(row);
      const std::string saved = SectionOf(*part.c);
      const std::string used = ValueIn(saved, row.description.key);
      const auto [from, to] = KeyLine(saved, row.description.key);
      ASSERT_NE(from, std::string::npos);
      std::string section = saved;
      section.replace(from, to - from, std::string(row.description.key) + "=" + text);
      part.Load(section);
      ASSERT_EQ(part.ctx.script().shown.size(), 1u);
      const std::string& warning = part.ctx.script().shown[0].text;
      const std::string named = std::string(row.description.key) + "=" + text + " (" + used + " is used)";
      EXPECT_NE(warning.find(named), std::string::npos) << warning;
      EXPECT_EQ(ValueIn(SectionOf(*part.c), row.description.key), used);
      if (row.field) {
        EXPECT_EQ(row.field(*part.c), *readFileNumber(used));
      }
    }
  }
}

TEST(ValueDescriptionTable, TheRangesEndsAreTaken) {
  for (const Row& row : ResolvedRows()) {
    if (&row.description == &kPartNumber) continue;  // a number moves references
    for (const double v : {row.description.range.lo, row.description.range.hi}) {
      SCOPED_TRACE(Name(row) + " value " + FmtE9(v).str());
      Part part(row);
      const std::string saved = SectionOf(*part.c);
      const auto [from, to] = KeyLine(saved, row.description.key);
      std::string section = saved;
      section.replace(from, to - from, std::string(row.description.key) + "=" + FmtE9(v).str());
      part.Load(section);
      EXPECT_TRUE(part.ctx.script().shown.empty()) << part.ctx.script().shown[0].text;
      if (row.field) {
        EXPECT_EQ(row.field(*part.c), v);
      }
    }
  }
}

// Every band of a DriveRack block holds the same keys: a refused one is
// named with its band.
TEST(ValueDescriptionTable, ADriveRackBandsRefusalNamesTheBand) {
  Part part({CT_DRIVERACK_EQ, DriveRackBandValues::kGain, nullptr});
  std::string section = SectionOf(*part.c);
  const std::size_t band = section.find("PEQ2");
  ASSERT_NE(band, std::string::npos);
  const std::size_t gain = section.find("gain.val=", band);
  section.replace(gain, section.find('\n', gain) - gain, "gain.val=99");
  part.Load(section);
  ASSERT_EQ(part.ctx.script().shown.size(), 1u);
  EXPECT_NE(part.ctx.script().shown[0].text.find("PEQ2 gain.val=99 (0.000000000e+00 is used)"), std::string::npos)
      << part.ctx.script().shown[0].text;
  EXPECT_EQ(dynamic_cast<TDriveRackEQComponent&>(*part.c).peq[1].data[0].gain.val, 0);
}

// --- Every number every registered kind files ---------------------------
//
// The walk over the kind list (kComponentTypes, and each G(s) kind): every
// line of a default part's section that holds one number is set to a
// number no value can take, and the part is read back. The reader must
// name the line's key with the text it held and the value used, and the
// part's next save must write that value. A key that takes any finite
// number says so in kAnyFinite.

namespace {

struct Walked {
  int typeId;
  int gsType = -1;
};

std::vector<Walked> RegisteredParts() {
  std::vector<Walked> parts;
  for (const ComponentType type : kComponentTypes) {
    if (type == CT_GS) {
      for (int k = 0; k < TGsComponent::kKinds; ++k) parts.push_back({type, k});
    } else {
      parts.push_back({type});
    }
  }
  return parts;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

// A line "<indent>key=<one number>": its key, else empty.
std::string NumberKey(const std::string& line) {
  const std::size_t equals = line.find('=');
  const std::size_t start = line.find_first_not_of(' ');
  if (equals == std::string::npos || start >= equals) return {};
  const std::string value = line.substr(equals + 1);
  if (value.find(' ') != std::string::npos || !readFileNumber(value)) return {};
  return line.substr(start, equals - start);
}

// Keys that take every finite number, and why: the kind, and the key or
// the start of the keys of a list ("aCoeff[" for aCoeff[0] to aCoeff[29]).
struct AnyFinite {
  int typeId;
  const char* key;
  const char* why;
};
constexpr const char* kFitResult = "a driver's digital filter's gain and coefficients: the fit's results, which no editor changes";
constexpr AnyFinite kAnyFinite[] = {
    {CT_DRIVER, "scale", kFitResult},   {CT_DRIVER, "aCoeff[", kFitResult},   {CT_DRIVER, "bCoeff[", kFitResult},
    {CT_TSDRIVER, "scale", kFitResult}, {CT_TSDRIVER, "aCoeff[", kFitResult}, {CT_TSDRIVER, "bCoeff[", kFitResult},
};

// An optimizer limit past the value's hard limit on its own side leaves
// the optimizer the same range: it is taken as that limit, without a
// note, and the save writes the limit (which a fresh part's line holds).
struct TakenAsLimit {
  const char* keyEnd;
  const char* text;
};
constexpr TakenAsLimit kTakenAsLimit[] = {{".minVal", "-1e300"}, {".maxVal", "1e300"}};

bool IsTakenAsLimit(std::string_view key, std::string_view text) {
  for (const TakenAsLimit& entry : kTakenAsLimit)
    if (key.ends_with(entry.keyEnd) && text == entry.text) return true;
  return false;
}

const AnyFinite* AnyFiniteEntry(int typeId, std::string_view key) {
  for (const AnyFinite& entry : kAnyFinite) {
    const std::string_view named(entry.key);
    if (entry.typeId == typeId && (named.ends_with('[') ? key.starts_with(named) : key == named)) return &entry;
  }
  return nullptr;
}

// The text of the n-th line (from 0) whose key is `key`, else nullopt.
std::optional<std::string> NthValue(const std::vector<std::string>& lines, const std::string& key, int n) {
  for (const std::string& line : lines) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.compare(start, key.size() + 1, key + "=") != 0) continue;
    if (n-- == 0) return line.substr(start + key.size() + 1);
  }
  return std::nullopt;
}

// The value the note of "key=text" says is used, else nullopt.
std::optional<std::string> UsedIn(const std::string& warnings, const std::string& key, const std::string& text) {
  const std::string named = key + "=" + text + " (";
  const std::size_t at = warnings.find(named);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t end = warnings.find(" is used)", at);
  if (end == std::string::npos) return std::nullopt;
  std::string used = warnings.substr(at + named.size(), end - at - named.size());
  const std::size_t comma = used.rfind(", ");
  if (comma != std::string::npos) used.erase(0, comma + 2);
  return used;
}

std::string WalkedName(const Walked& walked) {
  return "type " + FmtInt(walked.typeId).str() + (walked.gsType >= 0 ? " kind " + FmtInt(walked.gsType).str() : "");
}

}  // namespace

TEST(ValueDescriptionTable, EveryNumberOfEveryKindIsHeldToItsRangeNamedAndSavedAsSaid) {
  std::vector<std::string> unnamed;
  for (const Walked& walked : RegisteredParts()) {
    // One part per kind, read back to its own section after each case
    // (a design is slow to make).
    Part part({walked.typeId, kPartNumber, nullptr, walked.gsType});
    if (!part.c) continue;
    const std::string section = SectionOf(*part.c);
    const std::vector<std::string> lines = LinesOf(section);
    std::map<std::string, int> seen;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::string key = NumberKey(lines[i]);
      if (key.empty()) continue;
      const int occurrence = seen[key]++;
      for (const std::string text : {"1e300", "-1e300"}) {
        SCOPED_TRACE(WalkedName(walked) + " line " + lines[i] + " text " + text);
        std::vector<std::string> changed = lines;
        changed[i] = lines[i].substr(0, lines[i].find('=') + 1) + text;
        part.ctx.script().shown.clear();
        part.Load(JoinLines(changed));
        std::string warnings;
        for (const auto& shown : part.ctx.script().shown) warnings += shown.text + "\n";
        const std::vector<std::string> saved = LinesOf(SectionOf(*part.c));
        part.Load(section);
        part.ctx.script().shown.clear();
        const std::optional<std::string> used = UsedIn(warnings, key, text);
        if (IsTakenAsLimit(key, text)) {
          EXPECT_FALSE(used) << warnings;
          EXPECT_EQ(NthValue(saved, key, occurrence), lines[i].substr(lines[i].find('=') + 1));
          continue;
        }
        if (const AnyFinite* entry = AnyFiniteEntry(walked.typeId, key)) {
          EXPECT_FALSE(used) << entry->why << "\n" << warnings;
          continue;
        }
        if (!used) {
          unnamed.push_back(WalkedName(walked) + " " + key + "=" + text);
          continue;
        }
        const std::optional<std::string> savedText = NthValue(saved, key, occurrence);
        ASSERT_TRUE(savedText) << JoinLines(saved);
        const std::optional<double> usedValue = readFileNumber(*used);
        ASSERT_TRUE(usedValue) << *used;
        EXPECT_EQ(readFileNumber(*savedText), usedValue) << warnings;
      }
    }
  }
  std::string list;
  for (const std::string& u : unnamed) list += u + "\n";
  EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " values taken without a note:\n" << list;
}

// The parameter records of the kinds that list them (TComponentBase::
// Parameters): a value at each hard limit, as the file writes it, is taken
// without a note; one just past it is named, and the default is kept.
TEST(ValueDescriptionTable, EveryListedParameterTakesItsLimitsAndNamesAValueJustPast) {
  for (const Walked& walked : RegisteredParts()) {
    Part part({walked.typeId, kPartNumber, nullptr, walked.gsType});
    if (!part.c) continue;
    const std::string section = SectionOf(*part.c);
    const std::vector<std::string> lines = LinesOf(section);
    for (TComp* parameter : part.c->Parameters()) {
      const std::string key = parameter->KeyStem() + ".val";
      const double lo = parameter->hardMin, hi = parameter->hardMax;
      const double pastLo = lo == 0 ? -1e-9 : lo - std::fabs(lo) * 1e-6;
      const double pastHi = hi + std::fabs(hi) * 1e-6;
      const double kept = parameter->val;
      for (const auto& [value, named] : {std::pair{lo, false}, {hi, false}, {pastLo, true}, {pastHi, true}}) {
        const std::string text = FmtE9(value).str();
        SCOPED_TRACE(WalkedName(walked) + " " + key + "=" + text);
        std::vector<std::string> changed = lines;
        const auto line =
            std::find_if(changed.begin(), changed.end(), [&](const std::string& l) { return NumberKey(l) == key; });
        if (line == changed.end()) continue;  // a driver's unit: filed in the unit's own file
        *line = line->substr(0, line->find('=') + 1) + text;
        part.ctx.script().shown.clear();
        part.Load(JoinLines(changed));
        std::string warnings;
        for (const auto& shown : part.ctx.script().shown) warnings += shown.text;
        const double read = parameter->val;
        part.Load(section);
        const std::optional<std::string> used = UsedIn(warnings, key, text);
        EXPECT_EQ(used.has_value(), named) << warnings;
        EXPECT_EQ(read, named ? kept : value);
      }
    }
  }
}
