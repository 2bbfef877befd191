/*
 * Reads a driver's parameters from one of four file formats and puts them into a TTSSpeaker in two
 * stages. A parser first turns the bytes into an ImportResult holding assignments in file order,
 * names, values it could not use, or a refusal; the unit is not touched yet. The three text
 * parsers share one path: lines, lower-cased key, table lookup, scaled value, then the check for
 * repeated keys. applyImport then checks each value against the unit's limits and stores it. It
 * does not look at the refusal, so callers must test that first.
 */
#include "ts_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/curves/data_text.h"
#include "loudspeaker/common/acoustics.h"
#include "core/document/key_value.h"
#include "core/document/project_paths.h"
#include "core/document/number_text.h"
#include "core/document/text_format.h"
#include "core/document/user_file_guard.h"
#include "core/document/typed_number.h"
#include "ts_speaker.h"
#include "ts_speaker_binary.h"
#include "core/support/angles.h"

namespace {

using S = TTSSpeaker;

// One row ties a file's key to a unit parameter. Keys must be written in lower case, because each
// line is lower-cased before the lookup.
struct KeyRule {
  const char* key;
  int parameter;
  double factor;      // applied to the value read
  bool diameter;      // the value is a diameter: store the area
  // Marks the total Q: applyImport then also raises Qes and Qms so that both stay above it.
  bool qRule;
};

// The factor here comes on top of the suffix's: "45l" for vas gives 45 * 1 * 0.001 = 0.045. Mms
// has factor 1 because parsePraxis scales by the word "gram" in the line.
constexpr KeyRule kPraxisKeys[] = {
    {"qts", S::kQts, 1, false, true},   {"qes", S::kQes, 1, false, false},
    {"qms", S::kQms, 1, false, false},  {"fs", S::kFs, 1, false, false},
    {"re", S::kRe, 1, false, false},    {"ls", S::kLe, 1, false, false},
    {"lp", S::kLeb, 1, false, false},   {"rp", S::kReb, 1, false, false},
    {"dia", S::kSd, 1, true, false},    {"vas", S::kVas, 0.001, false, false},
    {"mms", S::kMms, 1, false, false},  {"cms", S::kCms, 1, false, false},
    {"bl", S::kBl, 1, false, false},
};

constexpr KeyRule kKlippelKeys[] = {
    {"qts", S::kQts, 1, false, true},      {"qes", S::kQes, 1, false, false},
    {"q_ms", S::kQms, 1, false, false},    {"f_s", S::kFs, 1, false, false},
    {"r_e", S::kRe, 1, false, false},      {"l_e_0", S::kLe, 1, false, false},
    {"l_2", S::kLeb, 1, false, false},     {"r_2", S::kReb, 1, false, false},
    {"mmd", S::kMmd, 1, false, false},     {"rms", S::kRms, 1, false, false},
    {"c_ms_0", S::kCms, 1, false, false},  {"b_0", S::kBl, 1, false, false},
    {"sd", S::kSd, 1, false, false},       {"vas", S::kVas, 1, false, false},
    {"lambdas", S::kLambdaS, 1, false, false}, {"mms", S::kMms, 1, false, false},
};

// Two keys may lead to one parameter, as ms and mms or d and sd do. They do not count as a
// repeated key, so both are applied and the later line wins.
constexpr KeyRule kClioKeys[] = {
    {"qts", S::kQts, 1, false, true},       {"qes", S::kQes, 1, false, false},
    {"qms", S::kQms, 1, false, false},      {"fs", S::kFs, 1, false, false},
    {"re", S::kRe, 1, false, false},        {"l1k", S::kLe, 0.001, false, false},
    {"ms", S::kMms, 0.001, false, false},   {"mms", S::kMms, 0.001, false, false},
    {"vas", S::kVas, 0.001, false, false},  {"cms", S::kCms, 0.001, false, false},
    {"rms", S::kRms, 1, false, false},      {"bl", S::kBl, 1, false, false},
    {"d", S::kSd, 0.001, true, false},      {"sd", S::kSd, 1, false, false},
};

constexpr std::string_view kKeySeparators = " =\t";
// The colon separates only the value, not the key: "qts : 0.4" gives the key "qts" and then "0.4",
// while "qts: 0.4" gives the key "qts:", which matches no row.
constexpr std::string_view kClioValueSeparators = " :\t";
constexpr std::size_t kNameBytes = 99;

// The file's lines, each whole, without its line end.
struct Lines {
  std::vector<std::string> text;
  // Index of the next line to take, and so also the one-based number of the line last taken.
  std::size_t next = 0;
  bool more() const { return next < text.size(); }
  // Call only while more() is true; there is no bounds check here.
  const std::string& take() { return text[next++]; }
  int number() const { return static_cast<int>(next); }  // of the line last taken
  // Stops at the end, so a file shorter than its header just leaves more() false.
  void skip(std::size_t n) { next = std::min(text.size(), next + n); }
};

// A refusal for a file that is not text, else the file's lines.
ImportResult SplitText(std::string_view bytes, Lines& lines) {
  ImportResult result;
  if (bytes.size() > kMaxImportTextBytes) {
    result.refusal = ImportResult::Refusal::TooLarge;
    return result;
  }
  // A byte-order mark would stand in the first line's columns (CLIO's names).
  ForEachTextLine(bytes, [&](std::string_view line) {
    if (line.find('\0') != std::string_view::npos) {
      result.refusal = ImportResult::Refusal::NotText;
      // The lines before this one are already stored, so their count plus one is its number; it
      // has to be taken before the clear below.
      result.refusalLine = static_cast<int>(lines.text.size()) + 1;
      lines.text.clear();
      return false;
    }
    lines.text.emplace_back(line);
    return true;
  });
  return result;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values other than EOF, hence the cast for bytes above
  // 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// strtok: skips leading separators, ends at the next one, and moves past it.
std::string_view NextToken(std::string_view text, std::size_t& pos, std::string_view separators) {
  while (pos < text.size() && separators.find(text[pos]) != std::string_view::npos) ++pos;
  const std::size_t start = pos;
  while (pos < text.size() && separators.find(text[pos]) == std::string_view::npos) ++pos;
  // A view into the caller's text, which must outlive it; the parsers keep the lowered line in a
  // local for this. It is empty when only separators were left.
  std::string_view token = text.substr(start, pos - start);
  if (pos < text.size()) ++pos;
  return token;
}

// The unit written after a Praxis value ("0.45mH", "626um", "38hz"): an
// optional prefix, "u" micro or "m" milli, and the letters of the quantity's
// unit (henry, metre, metre per newton, hertz, ohm, litre, tesla metre). The
// factor of the prefix, or nullopt for a suffix that is no such unit.
std::optional<double> PraxisSuffixFactor(std::string_view suffix) {
  static constexpr std::string_view kUnits[] = {"", "h", "m", "m/n", "hz", "ohm", "ohms", "l", "tm"};
  const auto isUnit = [](std::string_view unit) {
    return std::find(std::begin(kUnits), std::end(kUnits), unit) != std::end(kUnits);
  };
  // A lone "m" could be metre or milli. It is held back here and taken below as the prefix with no
  // unit, so "5m" is 0.005, whereas "m/n" matches whole and gives 1.
  if (isUnit(suffix) && suffix != "m") return 1.0;
  if (!suffix.empty() && (suffix[0] == 'u' || suffix[0] == 'm') && isUnit(suffix.substr(1)))
    return suffix[0] == 'u' ? 1e-6 : 1e-3;
  return std::nullopt;
}

template <std::size_t N>
const KeyRule* FindKey(const KeyRule (&rules)[N], std::string_view key) {
  // Compares the whole key, so "fs2" does not match "fs". The result points into the static table
  // and is null for an unknown key.
  for (const KeyRule& rule : rules) {
    if (key == rule.key) return &rule;
  }
  return nullptr;
}

// Stores a matched key's value token read by the typed-number rule, the
// suffix a Praxis file may write after it included, or lists why it is not
// used.
void Take(ImportResult& result, const KeyRule& rule, std::string_view key, std::string_view token,
          double scale, int line, bool praxisSuffix = false) {
  const std::optional<TypedNumber> number = readNumberAndSuffix(token);
  // Without praxisSuffix anything left after the number refuses the value, so a unit is never
  // silently ignored. With it, the rest must be a known suffix.
  const std::optional<double> suffix =
      !number ? std::nullopt
              : praxisSuffix ? PraxisSuffixFactor(number->rest)
                             : (number->rest.empty() ? std::optional<double>(1.0) : std::nullopt);
  if (!suffix) {
    result.notImported.push_back(
        {std::string(key), line, "not a number: \"" + std::string(token.substr(0, 20)) + "\""});
    return;
  }
  // Praxis "0.45mh" for ls gives 0.45 * 0.001 * 1 * 1 = 0.00045. A finite number can still
  // overflow in this product, hence the check after it.
  double value = number->value * *suffix * scale * rule.factor;
  if (!std::isfinite(value)) {
    result.notImported.push_back({std::string(key), line, "not a finite number"});
    return;
  }
  // Runs after scaling, so the length factor is squared along with the diameter: CLIO's d of 130
  // becomes 0.13 and then an area of about 0.01327.
  if (rule.diameter) value = kPiExact * (value / 2) * (value / 2);
  result.assignments.push_back({rule.parameter, value, line, rule.qRule, std::string(key)});
}

// A key the file gives again: its last value is stored, as the values are
// in file order, and each earlier one is named rather than overwritten unseen.
void NameKeysGivenAgain(ImportResult& result) {
  std::unordered_map<std::string, int> lastLine;
  // Later entries overwrite earlier ones, leaving each key's last line. Only values that were read
  // take part: if the repeat is not a number, the earlier value stays in use.
  for (const ImportAssignment& a : result.assignments) lastLine[a.key] = a.line;
  std::vector<ImportAssignment> kept;
  for (ImportAssignment& a : result.assignments) {
    const int last = lastLine[a.key];
    // The line number identifies the entry, as the text parsers take at most one value per line.
    if (last == a.line) {
      kept.push_back(std::move(a));
    } else {
      result.notImported.push_back({a.key, a.line, "given again on line " + FmtInt(last).str()});
    }
  }
  result.assignments = std::move(kept);
}

// The name in the slice [from, to) of line `number`, empty when it lies
// outside; one longer than a unit's name field is cut at a character and
// named.
std::string Name(ImportResult& result, std::string_view key, const std::string& line, int number,
                 std::size_t from, std::size_t to) {
  // Short header lines are normal input here: the test keeps substr from throwing when the column
  // lies past the end.
  if (from >= line.size() || to <= from) return {};
  std::string out = line.substr(from, std::min(to, line.size()) - from);
  if (out.size() <= kNameBytes) return out;
  CutText(out, kNameBytes);
  result.notImported.push_back({std::string(key), number, "longer than its field, " + CutTextUsed(out) + " is used"});
  return out;
}

}  // namespace

ImportResult parsePraxis(std::string_view bytes) {
  Lines lines;
  ImportResult result = SplitText(bytes, lines);
  if (result.refused()) return result;
  lines.skip(1);
  // The second line must contain "praxis" in any case; a file with fewer lines is refused the same
  // way.
  if (!lines.more() || Lower(lines.take()).find("praxis") == std::string::npos) {
    result.refusal = ImportResult::Refusal::NotPraxis;
    return result;
  }
  lines.skip(4);
  while (lines.more()) {
    const std::string line = Lower(lines.take());
    // The word may stand anywhere in the line: "mms = 25 grams" reads the token "25" and stores
    // 0.025.
    const bool grams = line.find("gram") != std::string::npos;
    std::size_t pos = 0;
    const std::string_view key = NextToken(line, pos, kKeySeparators);
    const KeyRule* rule = FindKey(kPraxisKeys, key);
    // Lines with an unknown key are dropped without a note; only a known key with an unusable
    // value is listed.
    if (!rule) continue;
    const std::string_view token = NextToken(line, pos, kKeySeparators);
    Take(result, *rule, key, token, grams ? 0.001 : 1.0, lines.number(), true);
  }
  NameKeysGivenAgain(result);
  return result;
}

ImportResult parseKlippel(std::string_view bytes) {
  Lines lines;
  ImportResult result = SplitText(bytes, lines);
  if (result.refused()) return result;
  // Only the first line is passed over, and no signature is checked. Text of another kind is not
  // refused but yields no assignments, which ImportReadsNothing detects.
  lines.skip(1);
  while (lines.more()) {
    const std::string line = Lower(lines.take());
    std::size_t pos = 0;
    const std::string_view key = NextToken(line, pos, kKeySeparators);
    const KeyRule* rule = FindKey(kKlippelKeys, key);
    if (!rule) continue;
    Take(result, *rule, key, NextToken(line, pos, kKeySeparators), 1, lines.number());
  }
  NameKeysGivenAgain(result);
  return result;
}

ImportResult parseClio(std::string_view bytes) {
  Lines lines;
  ImportResult result = SplitText(bytes, lines);
  if (result.refused()) return result;
  result.hasNames = true;
  const std::string first = lines.more() ? lines.take() : std::string();
  // Case matters here, as the header line is not lower-cased. The mark decides between both names
  // on one line and one name on each of two lines.
  const std::size_t modelAt = first.find("MODEL :");
  if (modelAt != std::string::npos) {
    result.manufacturer = modelAt >= 15 ? Name(result, "manufacturer", first, 1, 15, modelAt) : std::string();
    // The mark has seven characters; the eighth skipped is the one after the colon.
    result.model = Name(result, "model", first, 1, modelAt + 8, first.size());
  } else {
    result.manufacturer = Name(result, "manufacturer", first, 1, 16, first.size());
    const std::string second = lines.more() ? lines.take() : std::string();
    result.model = Name(result, "model", second, 2, 16, second.size());
  }
  lines.skip(4);
  static constexpr KeyRule kOneKiloHertz = {"l 1khz", S::kLe, 0.001, false, false};
  while (lines.more()) {
    const std::string line = Lower(lines.take());
    std::size_t pos = 0;
    const std::string_view key = NextToken(line, pos, kKeySeparators);
    // This key contains a blank, so the tokenizer would return only "l" and no table row could
    // match; it is tested on the whole line instead.
    if (line.rfind("l 1khz", 0) == 0) {
      // Drops the "1khz" part, since the key token above ended at the blank. The next token is the
      // value.
      NextToken(line, pos, kClioValueSeparators);
      Take(result, kOneKiloHertz, "l 1khz", NextToken(line, pos, kClioValueSeparators), 1,
           lines.number());
      continue;
    }
    const KeyRule* rule = FindKey(kClioKeys, key);
    if (!rule) continue;
    Take(result, *rule, key, NextToken(line, pos, kClioValueSeparators), 1, lines.number());
  }
  NameKeysGivenAgain(result);
  return result;
}

ImportResult parseOldBinary(std::string_view bytes) {
  ImportResult result;
  BinaryUnit unit;
  const std::vector<unsigned char> buffer(bytes.begin(), bytes.end());
  if (!ParseBinaryUnit(buffer, unit)) {
    result.refusal = ImportResult::Refusal::NotOldUnit;
    return result;
  }
  result.hasNames = true;
  result.manufacturer = unit.manufacturer;
  result.model = unit.model;
  for (const auto& [index, value] : unit.values) result.assignments.push_back({index, value, 0, false, {}});
  return result;
}

ImportResult parseImport(ImportKind kind, std::string_view bytes) {
  switch (kind) {
    case ImportKind::Praxis: return parsePraxis(bytes);
    case ImportKind::Klippel: return parseKlippel(bytes);
    case ImportKind::Clio: return parseClio(bytes);
    case ImportKind::OldBinary: return parseOldBinary(bytes);
  }
  return {};
}

std::string ImportCaption(ImportKind kind) {
  return kind == ImportKind::OldBinary ? "Import old .unt file" : "TS parameter import";
}

std::string ImportRefusalText(const ImportResult& result, const std::string& sourceName) {
  using R = ImportResult::Refusal;
  switch (result.refusal) {
    case R::None: return {};
    case R::NotPraxis: return "This is not a valid Praxis TS parameterfile";
    case R::NotOldUnit: return "This is not a valid Quenor <= 5.25 file";
    case R::NotText:
      return "Cannot import \"" + sourceName + "\": line " + FmtInt(result.refusalLine).str() +
             " is not text";
    // The size is written out in the text, so it must be changed together with
    // kMaxImportTextBytes.
    case R::TooLarge: return "Cannot import \"" + sourceName + "\": the file is larger than 1 MB";
  }
  return {};
}

std::string ImportedUnitName(const std::string& sourcePath, std::string_view suffix) {
  const std::string dir = DirectoryOfPath(sourcePath);
  std::string base = sourcePath.substr(dir.size());
  const std::size_t dot = base.rfind('.');
  // The dot is searched in the file name only, so a dotted folder is not cut, and a leading dot is
  // kept as part of the name: "a.b/woofer.txt" becomes "a.b/woofer" before the suffix.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return dir + base + std::string(suffix);
}

std::vector<ImportSkipped> applyImport(TTSSpeaker& unit, ImportKind kind, const ImportResult& result,
                                       const std::string& sourcePath,
                                       const std::function<void(int)>& parameterChanged) {
  std::vector<ImportSkipped> skipped = result.notImported;
  const bool binary = kind == ImportKind::OldBinary;
  // A binary unit has all its parameters fixed. For text imports all are released first, and only
  // those the file supplies are fixed again below.
  for (auto& p : unit.params) p->fixed = binary;
  for (const ImportAssignment& a : result.assignments) {
    TComp& p = unit.P(a.parameter);
    // Must come before the limits, since comparisons with NaN are false and would let it through.
    // It also catches an area that overflowed when the diameter was squared, and binary values,
    // which never pass through Take.
    if (!std::isfinite(a.value)) {
      skipped.push_back({p.name, a.line, "not a finite number"});
      continue;
    }
    if (a.value < p.hardMin || a.value > p.hardMax) {
      skipped.push_back({p.name, a.line, "outside its limits"});
      continue;
    }
    p.val = a.value;
    if (binary) continue;
    if (a.qRule) {
      // Qts = Qes * Qms / (Qes + Qms), so both must be larger than it. For a Qts of 0.4 they are
      // raised to at least 0.404 and 0.48; larger values stay, and a qes or qms line further down
      // still replaces them.
      unit.P(S::kQes).val = std::max(unit.V(S::kQes), 1.01 * a.value);
      unit.P(S::kQms).val = std::max(unit.V(S::kQms), 1.2 * a.value);
    }
    p.fixed = true;
    // Called after each stored value, with the value and its fixed flag already set, so the
    // callback sees the unit as filled up to this line.
    if (parameterChanged) parameterChanged(a.parameter);
  }
  if (result.hasNames) {
    unit.manufacturer = result.manufacturer;
    unit.model = result.model;
  }
  if (binary) {
    // An old file may itself end in .unt; "_r6" keeps the new unit's name different from its
    // source, as in woofer.unt and woofer_r6.unt.
    unit.fileName = ImportedUnitName(sourcePath, "_r6.unt");
  } else {
    // The CLIO table has no row for these two, so the unit's previous values would remain. This
    // runs after the loop, so it also overrides whatever the callback set.
    if (kind == ImportKind::Clio) {
      unit.P(S::kReb).val = 1e-9;
      unit.P(S::kLeb).val = 1e-9;
    }
    // No text format's table supplies these, so they are cleared rather than left over from the
    // unit's earlier contents.
    for (int i : {S::kPmax, S::kXmax, S::kHg, S::kLvc}) unit.P(i).val = 0;
    unit.fileName = ImportedUnitName(sourcePath, ".unt");
  }
  unit.modified = true;
  // Parsing, repeated keys and limits each add their entries separately; sorting restores file
  // order, and stability keeps entries of the same line in the order they were found.
  std::stable_sort(skipped.begin(), skipped.end(),
                   [](const ImportSkipped& a, const ImportSkipped& b) { return a.line < b.line; });
  return skipped;
}

bool ImportReadsNothing(const ImportResult& result) {
  // A name alone counts as something read, so a CLIO file with only a header is not reported as
  // empty.
  const bool names = result.hasNames && (!result.manufacturer.empty() || !result.model.empty());
  return result.assignments.empty() && !names;
}

std::string NothingImportedText(const ImportResult& result, const std::string& sourceName) {
  std::string text = "No parameter was imported from \"" + sourceName + "\".";
  if (!result.notImported.empty()) text += "\n" + NotImportedText(result.notImported);
  return text;
}

std::string NotImportedText(const std::vector<ImportSkipped>& skipped) {
  if (skipped.empty()) return {};
  std::string text = "These values were not imported:";
  for (const ImportSkipped& s : skipped) {
    text += "\n" + s.key;
    if (s.line > 0) text += " (line " + FmtInt(s.line).str() + ")";
    text += ": " + s.reason;
  }
  return text;
}
