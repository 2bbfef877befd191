/*
 * Turns a unit's imported off-axis table into a complex gain for a direction and frequency, and
 * words the reasons a table was refused. Loading picks one of two format readers, which fill the
 * records or leave a problem and rule behind; the message functions later read those two fields. A
 * gain lookup first settles whose table applies, then blends in dB, over angle within a record and
 * over log frequency between records.
 */
#include "offaxis.h"

#include <algorithm>
#include <cmath>

#include "core/curves/data.h"
#include "core/curves/data_text.h"
#include "core/document/number_text.h"
#include "core/document/text_format.h"
#include "core/support/angles.h"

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
    // A plane whose first angle is not negative covers one side only, so the direction's sign is
    // dropped and both sides share its levels.
    if (angles[p][0] >= 0) a = std::fabs(a);
    int idx = 0;
    for (int i = 0; i < n; ++i)
      if (a > angles[p][i]) idx = i;
    // Past the last angle j equals idx, which holds the last level instead of extending the slope.
    const int j = std::min(idx + 1, n - 1);
    const double span = static_cast<double>(angles[p][j]) - angles[p][idx];
    if (j == idx || span == 0) {
      slot[p] = levels[p][idx];
    } else {
      // With pairs 0:0 and 30:-6, a direction of 10 degrees gives w = 1/3 and a level of -2 dB.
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
  loadRule.clear();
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
    // A reader can end without records and without refusing, so this gives the failure a kind; a
    // refusal keeps its own.
    if (records.empty() && !loadProblem.refused()) loadProblem.kind = CurveFileProblem::Kind::NoData;
  } else {
    loadProblem = {CurveFileProblem::Kind::NotOpened, 0, why};
  }
  loaded = !records.empty();
  ascending = true;
  for (std::size_t k = 1; k < records.size() && ascending; ++k)
    ascending = records[k - 1].freq <= records[k].freq;
  return loaded;
}

// A loaded set answers for itself unless its unit is told to follow unit 1. Otherwise, also when
// nothing is loaded here, unit 1's set is used if it is loaded.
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
  // Outside the records' range i and j coincide, so the end record's level holds.
  const std::size_t j = f > r[i].freq ? i : (i > 0 ? i - 1 : 0);
  double level;
  if (i != j && f >= r[j].freq) {
    // Between records at 1000 and 4000 Hz, 2000 Hz gives w = 0.5. A lower frequency of zero or
    // less has no usable logarithm, so the upper record counts alone.
    const double w = r[j].freq <= 0 ? 1.0 : std::log(f / r[j].freq) / std::log(r[i].freq / r[j].freq);
    level = (1 - w) * r[j].GetLevel(h, v) + w * r[i].GetLevel(h, v);
  } else {
    level = r[j].GetLevel(h, v);
  }
  const double x = std::fabs(level) / 3;
  // Up to 3 dB the lag grows linearly to 45 degrees, then more slowly; -3 dB gives about
  // 0.50-0.50j.
  const double y = x > 1 ? std::pow(x, 0.4) : x;
  const double theta = 45 * y * kPiRounded / 180;
  const double g = std::pow(10.0, level / 20);
  return {g * std::cos(theta), -g * std::sin(theta)};
}

namespace {

// What the set's file was looked for as, for a file without data.
std::string NoDataText(bool praxis) {
  return std::string("no off-axis data ") +
         (praxis ? "in the Praxis polar format" : "(\"F:\" lines, each with its \"H:\" and \"V:\" angle:level pairs)");
}

std::string AtLine(int line) { return line > 0 ? ", line " + FmtInt(line).str() : std::string(); }

}  // namespace

std::string OffAxisLoadReason(const TOffAxis& set, bool praxis) {
  const CurveFileProblem& p = set.loadProblem;
  // The rule comes first because its kind alone would yield the curve files' wording.
  if (!set.loadRule.empty()) {
    return (p.line > 0 ? "line " + FmtInt(p.line).str() : std::string("the file")) + set.loadRule +
           (p.text.empty() ? "" : ": " + p.text);
  }
  if (p.kind == CurveFileProblem::Kind::NoData) return NoDataText(praxis);
  return CurveLoadReason(p);
}

std::string OffAxisLoadFailureText(const TOffAxis& set, bool praxis) {
  const CurveFileProblem& p = set.loadProblem;
  const std::string name = "\"" + DisplayText(set.fName) + "\"";
  if (!set.loadRule.empty())
    return name + AtLine(p.line) + set.loadRule + (p.text.empty() ? "" : ":\n" + p.text) + "\nThe file is not used.";
  if (p.kind != CurveFileProblem::Kind::NoData) return CurveFileFailureText(set.fName, p);
  return name + " holds " + NoDataText(praxis) + ": the file is not used.";
}
