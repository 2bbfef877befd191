#include "offaxis.h"

#include <algorithm>
#include <cmath>

#include "core/document/text_format.h"
#include "core/curves/data.h"
#include "core/curves/data_text.h"
#include "core/support/angles.h"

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

// Lines of a text with the byte-order mark and CRs gone.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachTextLine(text, [&lines](std::string_view line) {
    lines.push_back(line);
    return true;
  });
  return lines;
}

}  // namespace

void TOffAxisFreq::ParseLine(std::string_view line) {
  const bool vertical = line.substr(0, 2) == "V:";
  float* angles = vertical ? angleV : angleH;
  float* levels = vertical ? levelV : levelH;
  int& count = vertical ? countV : countH;
  NextToken(line);  // the "H:" or "V:" prefix
  for (std::string_view token = NextToken(line); !token.empty(); token = NextToken(line)) {
    const std::size_t colon = token.find(':');
    // "30:" without a level (or a token without a colon) is no pair.
    if (colon == std::string_view::npos || colon + 1 >= token.size()) continue;
    const double angle = ParseDouble(token.substr(0, colon));
    const double level = ParseDouble(token.substr(colon + 1));
    if (!std::isfinite(angle) || !std::isfinite(level)) continue;
    if (count == 0 && angle > 0) {
      angles[0] = 0;
      levels[0] = 0;
      count = 1;
    }
    if (count >= kMaxTextPairs) continue;
    angles[count] = static_cast<float>(angle);
    levels[count] = static_cast<float>(level);
    ++count;
  }
}

double TOffAxisFreq::GetLevel(double h, double v) const {
  constexpr double kNotComputed = -1000;
  double slot[2] = {kNotComputed, kNotComputed};
  const int counts[2] = {std::clamp(countH, 0, kSlots), std::clamp(countV, 0, kSlots)};
  const float* angles[2] = {angleH, angleV};
  const float* levels[2] = {levelH, levelV};
  for (int k = 0; k < 2; ++k) {
    // A plane holding a single pair stands for the other plane.
    const int p = counts[k] == 1 ? 1 - k : k;
    const int n = counts[p];
    if (n == 0) continue;
    double a = p == 0 ? h : v;
    if (angles[p][0] >= 0) a = std::fabs(a);
    int idx = 0;
    for (int i = 0; i < n; ++i)
      if (a > angles[p][i]) idx = i;
    const int j = std::min(idx + 1, n - 1);
    const double span = static_cast<double>(angles[p][j]) - angles[p][idx];
    if (j == idx || span == 0) {
      slot[p] = levels[p][idx];
    } else {
      const double w = (a - angles[p][idx]) / span;
      slot[p] = w * levels[p][j] + (1 - w) * levels[p][idx];
    }
  }
  if (slot[0] == kNotComputed) slot[0] = slot[1];
  if (slot[1] == kNotComputed) slot[1] = slot[0];
  for (double& s : slot)
    if (s == kNotComputed) s = 0;
  return slot[0] + slot[1];
}

bool TOffAxis::LoadFromFile() {
  records.clear();
  ascending = false;
  loaded = false;
  loadProblem = {};
  DataContext* context = owner_ ? owner_->Context() : nullptr;
  const std::string projectDir = context ? context->ProjectDirectory() : std::string();
  std::string opened, text, why;
  if (ReadDataFileText(fName, projectDir, opened, text, &why)) {
    fName = opened;
    if (!owner_ || owner_->OffAxisModel() == 1) {
      ReadText(text);
    } else {
      ReadPraxis(text);
    }
    if (records.empty()) loadProblem.kind = CurveFileProblem::Kind::NoData;
  } else {
    loadProblem = {CurveFileProblem::Kind::NotOpened, 0, why};
  }
  loaded = !records.empty();
  ascending = true;
  for (std::size_t k = 1; k < records.size() && ascending; ++k)
    ascending = records[k - 1].freq <= records[k].freq;
  return loaded;
}

void TOffAxis::ReadText(std::string_view text) {
  TOffAxisFreq* current = nullptr;
  ForEachTextLine(text, [&](std::string_view line) {
    const std::string_view head = line.substr(0, 2);
    if (head == "F:" && line.size() > 2) {
      const double f = ParseDouble(line.substr(2));
      if (f > 1 && f < 100000) {
        // Beyond the last record slot the records and their pairs are dropped.
        if (static_cast<int>(records.size()) >= kMaxRecords) {
          current = nullptr;
        } else {
          records.emplace_back();
          records.back().freq = f;
          current = &records.back();
        }
      }
    } else if ((head == "H:" || head == "V:") && current) {
      current->ParseLine(line);
    }
    return true;
  });
}

void TOffAxis::ReadPraxis(std::string_view text) {
  const std::vector<std::string_view> lines = SplitLines(text);
  std::size_t at = 0;
  auto next = [&](std::string_view& line) {
    if (at >= lines.size()) return false;
    line = lines[at++];
    return true;
  };
  std::string_view line;
  for (int k = 0; k < 3; ++k)
    if (!next(line)) return;
  if (!next(line)) return;
  const int n = ParseInt(line);
  const int records0 = std::clamp(n, 0, kMaxRecords);
  records.assign(static_cast<std::size_t>(records0), TOffAxisFreq{});
  std::vector<double> reference(static_cast<std::size_t>(records0), 0.0);

  do {
    if (!next(line)) return;
  } while (line.find("****Measured Data****") == std::string_view::npos);
  if (!next(line)) return;
  for (int row = 0; row < n; ++row) {
    if (!next(line)) return;
    if (row >= records0) continue;
    std::string_view tokens[2];
    const int t = SplitDataTokens(line, tokens, 2);
    records[static_cast<std::size_t>(row)].freq = t > 0 ? ParseDouble(tokens[0]) : 0;
    reference[static_cast<std::size_t>(row)] = t > 1 ? std::fabs(ParseDouble(tokens[1])) : 0;
  }
  if (!next(line) || ParseInt(line) != 3) return;
  for (int k = 0; k < 32; ++k)
    if (!next(line)) return;
  if (!next(line)) return;
  const int a = std::max(0, ParseInt(line));
  const int used = std::min(a, TOffAxisFreq::kSlots);
  for (TOffAxisFreq& r : records) r.countH = r.countV = used;
  for (int k = 0; k < 3; ++k)
    if (!next(line)) return;
  for (int c = 0; c < a; ++c) {
    if (!next(line)) return;
    if (c >= TOffAxisFreq::kSlots) continue;
    const float angle = static_cast<float>(ParseDouble(line));
    for (TOffAxisFreq& r : records) r.angleH[c] = r.angleV[c] = angle;
  }
  if (records.empty()) return;
  for (int c = 0; c < a; ++c) {
    for (int k = 0; k < records0; ++k) {
      if (!next(line)) return;
      if (c >= TOffAxisFreq::kSlots) continue;
      const double m = std::fabs(ParseDouble(line));
      TOffAxisFreq& r = records[static_cast<std::size_t>(k)];
      double& ref = reference[static_cast<std::size_t>(k)];
      if (records[0].angleH[c] == 0) ref = m;
      float level = static_cast<float>(20 * std::log10(m / (ref + 1e-32) + 1e-32));
      // A magnitude or reference read as nan or inf, or a quotient past the
      // float range, takes the level of a zero magnitude.
      if (!std::isfinite(level)) level = kNoLevel;
      r.levelH[c] = r.levelV[c] = level;
    }
  }
}

const TOffAxis* TOffAxis::SetInUse() const {
  if (!owner_) return loaded ? this : nullptr;
  if (loaded && (owner_->IsUnit1() || !owner_->SplAs1())) return this;
  const TOffAxis* first = owner_->Unit1Set();
  return first && first->loaded ? first : nullptr;
}

TComplex TOffAxis::Interpolate(double f, double h, double v) const {
  const TOffAxis* set = SetInUse();
  if (!set || set->records.empty()) return {1, 0};
  const std::vector<TOffAxisFreq>& r = set->records;
  h *= kDegreesPerRadian;
  v *= kDegreesPerRadian;
  // The first record at or above f; a binary search finds the same one
  // when the frequencies ascend.
  std::size_t i = 0;
  if (set->ascending && !std::isnan(f)) {
    i = static_cast<std::size_t>(
        std::lower_bound(r.begin(), r.end(), f, [](const TOffAxisFreq& a, double x) { return a.freq < x; }) -
        r.begin());
  } else {
    while (i < r.size() && !(f <= r[i].freq)) ++i;
  }
  if (i == r.size()) i = r.size() - 1;
  const std::size_t j = f > r[i].freq ? i : (i > 0 ? i - 1 : 0);
  double level;
  if (i != j && f >= r[j].freq) {
    const double w = r[j].freq <= 0 ? 1.0 : std::log(f / r[j].freq) / std::log(r[i].freq / r[j].freq);
    level = (1 - w) * r[j].GetLevel(h, v) + w * r[i].GetLevel(h, v);
  } else {
    level = r[j].GetLevel(h, v);
  }
  const double x = std::fabs(level) / 3;
  const double y = x > 1 ? std::pow(x, 0.4) : x;
  const double theta = 45 * y * kPiRounded / 180;
  const double g = std::pow(10.0, level / 20);
  return {g * std::cos(theta), -g * std::sin(theta)};
}

std::string OffAxisLoadFailureText(const TOffAxis& set, bool praxis) {
  if (set.loadProblem.kind != CurveFileProblem::Kind::NoData) return CurveFileFailureText(set.fName, set.loadProblem);
  return "\"" + DisplayText(set.fName) + "\" holds no off-axis data " +
         (praxis ? "in the Praxis polar format" : "(\"F:\" lines, each with its \"H:\" and \"V:\" angle:level pairs)") +
         ": the file is not used.";
}
