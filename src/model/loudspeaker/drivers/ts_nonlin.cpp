#include "ts_nonlin.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <tuple>

#include "core/document/key_scalar_writers.h"
#include "core/document/given_keys.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "core/document/typed_number.h"

namespace {

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r') ++pos;
    if (pos > start) out.push_back(line.substr(start, pos - start));
  }
  return out;
}

// Sorted by x; equal x after the first are dropped.
int KeepAscending(std::vector<TablePoint>& points, std::array<double, 1000>& xs,
                  std::array<double, 1000>& values) {
  std::stable_sort(points.begin(), points.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  int n = 0;
  for (const auto& p : points) {
    if (n > 0 && !(p.first > xs[n - 1])) continue;
    if (n >= 1000) break;
    xs[n] = p.first;
    values[n] = p.second;
    ++n;
  }
  return n;
}

// The limits of a table point, typed or read: excursion (mm) and value in
// the model's unit. NaN fits neither.
bool ExcursionFits(double x) { return x > -200 && x < 200; }
bool ValueFits(double v) { return v > 0 && v < 100; }

// A table's lines as a unit file holds them: for each index below the
// count, the text after "=" of its line when the file gave one.
using HeldTableLines = std::vector<std::optional<std::string>>;

// The points of a table read from a file that fit the limits, sorted as a
// typed table is. A point is taken only from a line of exactly two numbers
// (readFileNumber); the first point left out goes to `problems` as the file
// holds it, with the count of the others (a count above the lines given
// leaves points missing).
int KeepReadPoints(std::string_view key, const HeldTableLines& held, std::array<double, 1000>& xs,
                   std::array<double, 1000>& values, std::vector<std::string>& problems) {
  std::vector<TablePoint> points;
  std::string first;
  int refused = 0;
  for (std::size_t i = 0; i < held.size(); ++i) {
    std::optional<double> x, v;
    if (held[i]) {
      const auto t = Tokens(*held[i]);
      if (t.size() == 2) {
        x = readFileNumber(t[0]);
        v = readFileNumber(t[1]);
      }
    }
    if (x && v && ExcursionFits(*x) && ValueFits(*v)) {
      points.push_back({*x, *v});
    } else if (refused++ == 0) {
      const std::string name = std::string(key) + "[" + FmtInt(static_cast<long long>(i)).str() + "]";
      first = held[i] ? RefusedTextNote(name, *held[i], "no point") : name + " is not in the file (no point is used)";
    }
  }
  if (refused > 1) first += ", and " + FmtInt(refused - 1).str() + (refused == 2 ? " more point" : " more points");
  if (refused > 0) problems.push_back(first);
  return KeepAscending(points, xs, values);
}

// The "x value" lines of a typed table, the value scaled to the model's unit
// (`valueName` names it in a refusal), or nullopt with the refusal. An
// excursion typed twice with another value is refused: the table keeps
// one point for each excursion and the other would be dropped unseen.
template <class Scale>
std::optional<std::vector<TablePoint>> TypedPoints(const std::vector<std::string>& lines, Scale scale,
                                                   const ShownTableLines& shown,
                                                   std::string_view valueName, std::string& refusal) {
  std::vector<TablePoint> points;
  std::map<double, std::pair<std::size_t, double>> lineOfExcursion;  // x: its line, its value
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const auto t = Tokens(lines[k]);
    if (t.empty()) continue;
    const std::string at = "Line " + FmtInt(static_cast<long long>(k) + 1).str() + ": ";
    if (points.size() == TTSNonLinModel::kTable) {
      refusal = at + "a table holds at most " + FmtInt(TTSNonLinModel::kTable).str() + " points";
      return std::nullopt;
    }
    TablePoint point;
    if (const auto kept = shown.find(lines[k]); kept != shown.end()) {
      point = kept->second;
    } else {
      const std::optional<double> x = t.size() == 2 ? readTypedNumber(t[0]) : std::nullopt;
      const std::optional<double> raw = t.size() == 2 ? readTypedNumber(t[1]) : std::nullopt;
      if (!x || !raw) {
        refusal = at + "\"" + lines[k].substr(0, 30) + "\" is not two numbers";
        return std::nullopt;
      }
      point = {*x, *raw == 0 ? 0 : scale(*raw)};
    }
    // A line kept as shown is held to the limits too: it may stand for a
    // point that came from elsewhere.
    if (!ExcursionFits(point.first)) {
      refusal = at + "the excursion must lie between -200 and 200 mm";
      return std::nullopt;
    }
    if (!ValueFits(point.second)) {
      refusal = at + "the " + std::string(valueName) + " must lie above 0 and below 100";
      return std::nullopt;
    }
    const auto [earlier, first] = lineOfExcursion.try_emplace(point.first, k + 1, point.second);
    if (!first && earlier->second.second != point.second) {
      refusal = at + "the excursion of line " + FmtInt(static_cast<long long>(earlier->second.first)).str() +
                " is given another value";
      return std::nullopt;
    }
    points.push_back(point);
  }
  return points;
}

// The "x_Bl_user[i]=x value" lines of one table as the file gives them,
// by index, the later of two for one index kept. The count may come
// before or after them: which lines it leaves out is known at the end.
class TableLines {
 public:
  explicit TableLines(std::string_view key) : key_(key) {}

  // Takes the line when its key is the table's; an index that names no
  // point of any table is said at once.
  bool Read(std::string_view line, std::vector<std::string>& problems) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos || line.substr(start, key_.size()) != key_) return false;
    const std::size_t open = start + key_.size();
    if (open >= line.size() || line[open] != '[') return false;
    const std::size_t eq = line.find('=', open);
    const std::size_t close = line.find(']', open);
    const std::optional<int> index =
        eq == std::string_view::npos || close == std::string_view::npos || close > eq
            ? std::nullopt
            : readFileInteger(line.substr(open + 1, close - open - 1));
    if (!index || *index < 0 || *index >= TTSNonLinModel::kTable) {
      problems.push_back(RefusedLineNote(line, "no point", "the indexes run 0 to " +
                                                               FmtInt(TTSNonLinModel::kTable - 1).str()));
      return true;
    }
    given_.push_back({*index, std::string(TrimmedBlanks(line))});
    return true;
  }

  // The text after "=" for each index below `count`; a line past the
  // count is said with the count, its point not used.
  HeldTableLines Held(int count, std::vector<std::string>& problems) const {
    HeldTableLines held(static_cast<std::size_t>(count));
    for (const auto& [index, line] : given_) {
      if (index < count) {
        held[static_cast<std::size_t>(index)] = std::string(TrimmedBlanks(line.substr(line.find('=') + 1)));
      } else {
        problems.push_back(RefusedLineNote(line, "no point", "beyond n" + key_.substr(1) + "=" + FmtInt(count).str()));
      }
    }
    return held;
  }

  bool empty() const { return given_.empty(); }

 private:
  std::string key_;
  std::vector<std::pair<int, std::string>> given_;
};

}  // namespace

double InterpolateKnots(const std::vector<double>& xs, const std::vector<double>& ys, double x) {
  if (xs.empty() || x < xs.front() || x > xs.back()) return 0.0;
  const auto it = std::upper_bound(xs.begin(), xs.end(), x);
  if (it == xs.end()) return ys.back();
  const std::size_t k = static_cast<std::size_t>(it - xs.begin());
  if (k == 0) return ys.front();
  const double x0 = xs[k - 1], x1 = xs[k];
  if (!(x1 > x0)) return ys[k - 1];
  return ys[k - 1] + (ys[k] - ys[k - 1]) * (x - x0) / (x1 - x0);
}

TTSNonLinModel::TTSNonLinModel() {
  for (int i = 0; i < kGrid; ++i) xGrid[i] = -100 + 0.2 * i;
  blCurve.fill(1.0);
  cmsCurve.fill(1.0);
  meanBl.fill(1.0);
  meanCms.fill(1.0);
}

void TTSNonLinModel::Save(std::ostream& out) const {
  out << "  NonLinModel\n  {\n";
  WriteKeyInt(out, "   enable", enable ? 1 : 0);
  const int nb = std::clamp(n_Bl_user, 0, kTable);
  WriteKeyInt(out, "   n_Bl_user", n_Bl_user);
  for (int i = 0; i < nb; ++i)
    out << "   x_Bl_user[" << FmtInt(i) << "]=" << FmtE9(xBl[i]) << ' ' << FmtE9(blUser[i]) << '\n';
  const int nc = std::clamp(n_Cms_user, 0, kTable);
  WriteKeyInt(out, "   n_Cms_user", n_Cms_user);
  for (int i = 0; i < nc; ++i)
    out << "   x_Cms_user[" << FmtInt(i) << "]=" << FmtE9(xCms[i]) << ' ' << FmtE9(cmsUser[i])
        << '\n';
  out << "  }\n";
}

bool TTSNonLinModel::Load(const std::string& header, std::istream& in,
                          std::vector<std::string>& problems) {
  if (header.find("NonLinModel") == std::string::npos) return false;
  TableLines blLines("x_Bl_user"), cmsLines("x_Cms_user");
  std::string line;
  GivenKeys keys;
  while (ReadLine(in, line) && !line.starts_with("  }")) {
    keys.See(in, line);
    if (blLines.Read(line, problems) || cmsLines.Read(line, problems)) continue;
    if (ReadKeyBool(line, "enable", enable)) continue;
    for (auto [key, count] : {std::pair{"n_Bl_user", &n_Bl_user}, {"n_Cms_user", &n_Cms_user}}) {
      if (ReadKeyInt(line, key, *count)) {
        if (*count < 0 || *count > kTable) {
          const int used = std::clamp(*count, 0, kTable);
          problems.push_back(HeldValueNote(key, FmtInt(*count).str(), FmtInt(used).str()));
          *count = used;
        }
        break;
      }
    }
  }
  keys.NoteAll();
  blValid = !blLines.empty();
  cmsValid = !cmsLines.empty();
  n_Bl_user = KeepReadPoints("x_Bl_user", blLines.Held(std::clamp(n_Bl_user, 0, kTable), problems), xBl, blUser,
                             problems);
  n_Cms_user = KeepReadPoints("x_Cms_user", cmsLines.Held(std::clamp(n_Cms_user, 0, kTable), problems), xCms,
                              cmsUser, problems);
  if (n_Bl_user == 0) blValid = false;
  if (n_Cms_user == 0) cmsValid = false;
  FitBl();
  FitCms();
  ComputeMeans();
  return true;
}

bool TTSNonLinModel::ImportBl(const std::vector<std::string>& lines, std::string* refusal,
                              const ShownTableLines& shown) {
  std::string why;
  auto points = TypedPoints(
      lines, [&](double v) { return blRelative ? v * refBl : v; }, shown, "Bl (N/A)", why);
  if (!points) {
    if (refusal) *refusal = why;
    return false;
  }
  n_Bl_user = KeepAscending(*points, xBl, blUser);
  blValid = n_Bl_user > 0;
  FitBl();
  ComputeMeans();
  return true;
}

bool TTSNonLinModel::ImportCms(const std::vector<std::string>& lines, std::string* refusal,
                               const ShownTableLines& shown) {
  std::string why;
  auto points = TypedPoints(
      lines,
      [&](double v) {
        if (cmsAsStiffness) v = 1.0 / v;
        return v * (cmsRelative ? refCms : 0.001);
      },
      shown, "compliance (m/N)", why);
  if (!points) {
    if (refusal) *refusal = why;
    return false;
  }
  n_Cms_user = KeepAscending(*points, xCms, cmsUser);
  cmsValid = n_Cms_user > 0;
  FitCms();
  ComputeMeans();
  return true;
}

void TTSNonLinModel::FitBl() {
  const int n = std::clamp(n_Bl_user, 0, kTable);
  xMin = -1000;
  xMax = 1000;
  bool minSet = false, maxSet = false;
  if (n > 1) {
    const double first = (blUser[1] - blUser[0]) / (xBl[1] - xBl[0]);
    if (first > 0) {
      xMin = xBl[0] - blUser[0] / first;
      minSet = true;
    }
    const double last = (blUser[n - 1] - blUser[n - 2]) / (xBl[n - 1] - xBl[n - 2]);
    if (last < 0) {
      xMax = xBl[n - 1] - blUser[n - 1] / last;
      maxSet = true;
    }
  }
  if (maxSet && !minSet) {
    halfRange = xMax;
    xMin = -xMax;
  } else if (minSet && !maxSet) {
    halfRange = -xMin;
    xMax = -xMin;
  } else if (minSet && maxSet) {
    halfRange = (xMax - xMin) / 2;
  }
  if (n <= 0 || !blValid) {
    blCurve.fill(refBl);
    return;
  }
  // The knots sorted and clipped to [xMin, xMax], then interpolated exactly.
  std::vector<std::pair<double, double>> knots{{xMin, 0.0}, {xMax, 0.0}};
  for (int i = 0; i < n; ++i) {
    if (xBl[i] >= xMin && xBl[i] <= xMax) knots.push_back({xBl[i], blUser[i]});
  }
  std::stable_sort(knots.begin(), knots.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<double> xs, ys;
  for (const auto& k : knots) {
    xs.push_back(k.first);
    ys.push_back(k.second);
  }
  for (int i = 0; i < kGrid; ++i) blCurve[i] = InterpolateKnots(xs, ys, xGrid[i]);
}

void TTSNonLinModel::FitCms() {
  const int n = std::clamp(n_Cms_user, 0, kTable);
  if (n <= 0 || !cmsValid) {
    cmsCurve.fill(refCms + 1e-12);
    return;
  }
  std::vector<double> xs(xCms.begin(), xCms.begin() + n);
  std::vector<double> stiff(n);
  double minStiffness = 1e300;
  for (int i = 0; i < n; ++i) {
    stiff[i] = 1.0 / cmsUser[i];
    minStiffness = std::min(minStiffness, stiff[i]);
  }
  std::array<double, kGrid> s{};
  for (int i = 0; i < kGrid; ++i) {
    const double x = xGrid[i];
    if (x <= xs.front()) {
      s[i] = stiff.front();
    } else if (x >= xs.back()) {
      s[i] = stiff.back();
    } else {
      s[i] = InterpolateKnots(xs, stiff, x);
    }
  }
  // Beyond the table the stiffness continues its slope, never softer than
  // the softest measured point.
  for (int k = kZeroIndex; k < kGrid; ++k) {
    if (xGrid[k] > xs.back() && k >= 2) s[k] = std::max(minStiffness, 2 * s[k - 1] - s[k - 2]);
  }
  for (int k = kZeroIndex; k >= 0; --k) {
    if (xGrid[k] < xs.front() && k + 2 < kGrid)
      s[k] = std::max(minStiffness, 2 * s[k + 1] - s[k + 2]);
  }
  for (int i = 0; i < kGrid; ++i) cmsCurve[i] = 1.0 / s[i];
}

void TTSNonLinModel::ComputeMeans() {
  // The window grows by a point on each side per mean, so one running sum
  // serves them all; it is compensated (Neumaier), so that each mean is as
  // close to the exact one as a sum of its window taken afresh.
  auto means = [](const std::array<double, kGrid>& curve, std::array<double, kMeans>& out) {
    double sum = curve[kZeroIndex];
    double carry = 0;
    auto add = [&](double v) {
      const double t = sum + v;
      carry += std::abs(sum) >= std::abs(v) ? (sum - t) + v : (v - t) + sum;
      sum = t;
    };
    out[0] = curve[kZeroIndex];
    for (int i = 1; i < kMeans; ++i) {
      const int lo = kZeroIndex - i;
      const int hi = kZeroIndex + i;
      if (lo >= 0) add(curve[lo]);
      if (hi < kGrid) add(curve[hi]);
      out[i] = (sum + carry) / (std::min(kGrid - 1, hi) - std::max(0, lo) + 1);
    }
  };
  means(blCurve, meanBl);
  means(cmsCurve, meanCms);
}
