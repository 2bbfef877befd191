// The two off-axis file formats' readers. Every number is read by the files'
// number rule (readFileNumber, readFileInteger), every level held to the SPL
// curves' bounds and every angle to ±kMaxOffAxisAngle; a line that breaks a
// rule refuses the whole file, named with its line, as a curve file is; a
// plane's angles ascend. No line that holds data is passed over: one the
// format would leave unread breaks a rule as well, so what is used is all
// the file says.
#include <cmath>
#include <optional>
#include <unordered_map>

#include "core/curves/data_text.h"
#include "core/document/number_text.h"
#include "core/document/text_format.h"
#include "core/document/typed_number.h"
#include "offaxis.h"

namespace {

constexpr float kNoLevel = -640;  // dB, what a zero magnitude gives

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next blank-separated token of text, which is advanced past it.
std::string_view NextToken(std::string_view& text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  std::size_t e = i;
  while (e < text.size() && !IsBlank(text[e])) ++e;
  std::string_view token = text.substr(i, e - i);
  text.remove_prefix(e);
  return token;
}

bool AngleFits(double angle) { return std::fabs(angle) <= kMaxOffAxisAngle; }
bool LevelFits(double level) { return level >= kMinSplLevelDb && level <= kMaxSplLevelDb; }

std::string AngleRule() {
  return ": an angle must lie between " + FmtGeneral(-kMaxOffAxisAngle, 6).str() + " and " +
         FmtGeneral(kMaxOffAxisAngle, 6).str() + " degrees";
}

constexpr const char* kNotPairs = " is not \"angle:level\" pairs of numbers (a point for decimals)";
constexpr const char* kNotFrequency = " is not \"F:\" and a frequency in Hz as a number (a point for decimals)";
constexpr const char* kPairsBeforeRecords = " holds pairs before the first \"F:\" line: they belong to no frequency";
constexpr const char* kDataOutsideLines =
    " holds off-axis data outside an \"F:\", \"H:\" or \"V:\" line (each starts its line, in capitals)";
constexpr const char* kAfterMagnitudes =
    " follows the last magnitude: the counts of frequencies and angles leave it unread";

// The records' frequency range, both bounds outside it.
constexpr double kLowestRecordHz = 1;
constexpr double kHighestRecordHz = 100000;

std::string FrequencyRule() {
  return ": a frequency must lie above " + FmtGeneral(kLowestRecordHz, 6).str() + " and below " +
         FmtGeneral(kHighestRecordHz, 6).str() + " Hz";
}
std::string RecordsRule() {
  return ": a file holds at most " + FmtInt(TOffAxis::kMaxRecords).str() + " frequencies";
}
constexpr const char* kAnglesNotAscending = ": a plane's angles must ascend, each above the one before it";

std::string PairsRule() {
  return ": a plane holds at most " + FmtInt(TOffAxisFreq::kMaxTextPairs).str() +
         " \"angle:level\" pairs (0:0 is put first when its first angle is above 0)";
}
std::string TooManyRule(const char* what, int most) {
  return " counts more " + std::string(what) + " than the " + FmtInt(most).str() + " a file holds";
}

// A frequency given again would have two records stand at one frequency,
// the lookup taking one below it and the other above.
std::string GivenAgainRule(int earlierLine) {
  return ": the frequency of line " + FmtInt(earlierLine).str() + " is given again";
}

// A line the text format's comments never hold: one that starts with a
// number or a pair, or with "F:", "H:" or "V:" written another way.
bool LooksLikeData(std::string_view line) {
  std::string_view rest = line;
  const std::string_view first = NextToken(rest);
  if (first.size() >= 2 && first[1] == ':' && std::string_view("FHVfhv").find(first[0]) != std::string_view::npos)
    return true;
  return readFileNumber(first.substr(0, first.find(':'))).has_value();
}

}  // namespace

TOffAxisFreq::PairFault TOffAxisFreq::ParseLine(std::string_view line) {
  const bool vertical = line.substr(0, 2) == "V:";
  float* angles = vertical ? angleV : angleH;
  float* levels = vertical ? levelV : levelH;
  int& count = vertical ? countV : countH;
  line.remove_prefix(2);  // the "H:" or "V:" prefix; a pair may follow it unspaced
  for (std::string_view token = NextToken(line); !token.empty(); token = NextToken(line)) {
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos) return PairFault::NotAPair;
    const std::optional<double> angle = readFileNumber(token.substr(0, colon));
    const std::optional<double> level = readFileNumber(token.substr(colon + 1));
    if (!angle || !level) return PairFault::NotAPair;
    if (!AngleFits(*angle)) return PairFault::AngleOutOfRange;
    if (!LevelFits(*level)) return PairFault::LevelOutOfRange;
    if (count == 0 && *angle > 0) {
      angles[0] = 0;
      levels[0] = 0;
      count = 1;
    }
    if (count >= kMaxTextPairs) return PairFault::TooManyPairs;
    if (count > 0 && !(*angle > angles[count - 1])) return PairFault::AngleNotAscending;
    angles[count] = static_cast<float>(*angle);
    levels[count] = static_cast<float>(*level);
    ++count;
  }
  return PairFault::None;
}

void TOffAxis::Refuse(CurveFileProblem::Kind kind, int line, std::string_view text, std::string rule) {
  records.clear();
  loadProblem = {kind, line, ShownLine(text)};
  loadRule = std::move(rule);
}

void TOffAxis::ReadText(std::string_view text) {
  using Kind = CurveFileProblem::Kind;
  TOffAxisFreq* current = nullptr;
  int lineNumber = 0;
  // Data outside the format's lines before its first record: refused when
  // records follow; a file without any (a measured curve, say) is named as
  // holding no off-axis data.
  int strayLine = 0;
  std::string strayText;
  std::unordered_map<double, int> recordLines;  // each record's frequency: its "F:" line
  ForEachTextLine(text, [&](std::string_view line) {
    ++lineNumber;
    const auto refuse = [&](Kind kind, std::string rule) {
      Refuse(kind, lineNumber, line, std::move(rule));
      return false;
    };
    const std::string_view head = line.substr(0, 2);
    if (head == "F:") {
      const std::optional<double> f = readFileNumber(TrimmedBlanks(line.substr(2)));
      if (!f) return refuse(Kind::NotNumbers, kNotFrequency);
      if (!(*f > kLowestRecordHz && *f < kHighestRecordHz)) return refuse(Kind::NotNumbers, FrequencyRule());
      if (static_cast<int>(records.size()) >= kMaxRecords) return refuse(Kind::NotNumbers, RecordsRule());
      if (const auto [earlier, first] = recordLines.try_emplace(*f, lineNumber); !first)
        return refuse(Kind::NotNumbers, GivenAgainRule(earlier->second));
      records.emplace_back();
      records.back().freq = *f;
      current = &records.back();
    } else if (head == "H:" || head == "V:") {
      if (!current) return refuse(Kind::NotNumbers, kPairsBeforeRecords);
      switch (current->ParseLine(line)) {
        case TOffAxisFreq::PairFault::None: break;
        case TOffAxisFreq::PairFault::NotAPair: return refuse(Kind::NotNumbers, kNotPairs);
        case TOffAxisFreq::PairFault::AngleOutOfRange: return refuse(Kind::NotNumbers, AngleRule());
        case TOffAxisFreq::PairFault::LevelOutOfRange: return refuse(Kind::LevelOutOfRange, {});
        case TOffAxisFreq::PairFault::TooManyPairs: return refuse(Kind::NotNumbers, PairsRule());
        case TOffAxisFreq::PairFault::AngleNotAscending: return refuse(Kind::NotNumbers, kAnglesNotAscending);
      }
    } else if (LooksLikeData(line)) {
      if (current) return refuse(Kind::NotNumbers, kDataOutsideLines);
      if (strayLine == 0) {
        strayLine = lineNumber;
        strayText = line;
      }
    }
    return true;
  });
  if (!loadProblem.refused() && !records.empty() && strayLine > 0)
    Refuse(Kind::NotNumbers, strayLine, strayText, kDataOutsideLines);
  if (loadProblem.refused() || records.empty()) return;
  // A file of one plane alone would have that plane stand for the other
  // everywhere: every level counted twice, without a word.
  bool planes[2] = {false, false};
  for (const TOffAxisFreq& r : records) {
    planes[0] = planes[0] || r.countH > 0;
    planes[1] = planes[1] || r.countV > 0;
  }
  if (!planes[0]) Refuse(Kind::NotNumbers, 0, {}, " holds no \"H:\" pairs: each plane needs its own line");
  else if (!planes[1]) Refuse(Kind::NotNumbers, 0, {}, " holds no \"V:\" pairs: each plane needs its own line");
}

namespace {

// The Praxis polar text format's lines, read in order, each numbered.
class PraxisLines {
 public:
  explicit PraxisLines(std::string_view text) {
    ForEachTextLine(text, [this](std::string_view line) {
      lines_.push_back(line);
      return true;
    });
  }
  bool Next(std::string_view& line) {
    if (at_ >= lines_.size()) return false;
    line = lines_[at_++];
    return true;
  }
  bool Skip(int count) {
    std::string_view line;
    for (int k = 0; k < count; ++k)
      if (!Next(line)) return false;
    return true;
  }
  int Number() const { return static_cast<int>(at_); }  // of the line last read

 private:
  std::vector<std::string_view> lines_;
  std::size_t at_ = 0;
};

std::string_view FirstToken(std::string_view line) {
  std::string_view tokens[1];
  return SplitDataTokens(line, tokens, 1) > 0 ? tokens[0] : std::string_view();
}

}  // namespace

void TOffAxis::ReadPraxis(std::string_view text) {
  using Kind = CurveFileProblem::Kind;
  PraxisLines lines(text);
  std::string_view line;
  const auto endsEarly = [&](const char* before) { Refuse(Kind::NotNumbers, 0, {}, std::string(" ends before ") + before); };
  const auto refuseLine = [&](const std::string& rule) { Refuse(Kind::NotNumbers, lines.Number(), line, rule); };
  // A file of fewer lines than the count's is no Praxis file: no data.
  if (!lines.Skip(3) || !lines.Next(line)) return;
  const std::optional<int> n = readFileInteger(FirstToken(line));
  if (!n || *n < 0) return refuseLine(" does not begin with the count of frequencies (a whole number)");
  if (*n > kMaxRecords) return refuseLine(TooManyRule("frequencies", kMaxRecords));
  records.assign(static_cast<std::size_t>(*n), TOffAxisFreq{});
  std::vector<double> reference(static_cast<std::size_t>(*n), 0.0);

  do {
    if (!lines.Next(line)) return endsEarly("its \"****Measured Data****\" line");
  } while (line.find("****Measured Data****") == std::string_view::npos);
  if (!lines.Skip(1)) return endsEarly("its frequency rows");
  std::unordered_map<double, int> rowLines;  // each row's frequency: its line
  for (int row = 0; row < *n; ++row) {
    if (!lines.Next(line)) return endsEarly("all its frequency rows");
    std::string_view tokens[2];
    const int t = SplitDataTokens(line, tokens, 2);
    const std::optional<double> f = t == 2 ? readFileNumber(tokens[0]) : std::nullopt;
    const std::optional<double> r = t == 2 ? readFileNumber(tokens[1]) : std::nullopt;
    if (!f || !r || !(*f > 0)) return refuseLine(" is not a frequency above 0 and a magnitude as numbers (a point for decimals)");
    if (const auto [earlier, first] = rowLines.try_emplace(*f, lines.Number()); !first)
      return refuseLine(GivenAgainRule(earlier->second));
    records[static_cast<std::size_t>(row)].freq = *f;
    reference[static_cast<std::size_t>(row)] = std::fabs(*r);
  }
  if (!lines.Next(line)) return endsEarly("its angles");
  if (readFileInteger(FirstToken(line)) != 3) return refuseLine(" is not the line \"3\" that opens the angles");
  if (!lines.Skip(32) || !lines.Next(line)) return endsEarly("its count of angles");
  const std::optional<int> a = readFileInteger(FirstToken(line));
  if (!a || *a < 1) return refuseLine(" does not begin with the count of angles (a whole number above 0)");
  if (*a > TOffAxisFreq::kSlots) return refuseLine(TooManyRule("angles", TOffAxisFreq::kSlots));
  for (TOffAxisFreq& rec : records) rec.countH = rec.countV = *a;
  if (!lines.Skip(3)) return endsEarly("its angles");
  double previousAngle = 0;
  for (int c = 0; c < *a; ++c) {
    if (!lines.Next(line)) return endsEarly("all its angles");
    const std::optional<double> angle = readFileNumber(FirstToken(line));
    if (!angle) return refuseLine(" is not an angle as a number (a point for decimals)");
    if (!AngleFits(*angle)) return refuseLine(AngleRule());
    if (c > 0 && !(*angle > previousAngle)) return refuseLine(kAnglesNotAscending);
    previousAngle = *angle;
    for (TOffAxisFreq& rec : records) rec.angleH[c] = rec.angleV[c] = static_cast<float>(*angle);
  }
  if (records.empty()) return;
  for (int c = 0; c < *a; ++c) {
    for (int k = 0; k < *n; ++k) {
      if (!lines.Next(line)) return endsEarly("all its magnitudes");
      const std::optional<double> read = readFileNumber(FirstToken(line));
      if (!read) return refuseLine(" is not a magnitude as a number (a point for decimals)");
      const double m = std::fabs(*read);
      TOffAxisFreq& rec = records[static_cast<std::size_t>(k)];
      double& ref = reference[static_cast<std::size_t>(k)];
      if (records[0].angleH[c] == 0) ref = m;
      // A zero magnitude is silence, its own floor; any other level is held
      // to the SPL curves' bounds.
      const double level = 20 * std::log10(m / (ref + 1e-32) + 1e-32);
      if (m != 0 && !LevelFits(level)) return Refuse(Kind::LevelOutOfRange, lines.Number(), line, {});
      rec.levelH[c] = rec.levelV[c] = m == 0 ? kNoLevel : static_cast<float>(level);
    }
  }
  // A line past the counts' end would be a row, angle or magnitude they
  // miscount: what was read would then be shifted.
  while (lines.Next(line))
    if (!TrimmedBlanks(line).empty()) return refuseLine(kAfterMagnitudes);
}
