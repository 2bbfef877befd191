#include "gs_coeff.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "biquad_cookbook.h"
#include "coefficient_text.h"
#include "core/document/gen_filter.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "gs_block.h"
#include "core/curves/data.h"
#include "core/support/angles.h"
#include "core/components/param_text.h"
#include "gs_values.h"

namespace {

// FNV-1a over the grid's bits: a moved point reads the curve again.
std::uint64_t GridHash(const double* f, int n) {
  std::uint64_t h = 14695981039346656037ull;
  for (int i = 0; i < n; ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, &f[i], sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  }
  return h;
}

template <typename Visit>
void ForVisited(Visit visit) {
  const int n = GetFreqPointCount(), step = GetFreqStep();
  for (int i = 0; i < n; i += step) visit(i);
}

// A polynomial's value by Horner's rule, with the sum of its terms'
// magnitudes: the scale its rounding is measured against.
struct PolyValue {
  TComplex value = 0;
  double terms = 0;
};
template <class Coefficients>
PolyValue Horner(Coefficients first, Coefficients last, TComplex x, double scale = 1) {
  PolyValue p;
  const double r = std::abs(x);
  for (; first != last; ++first) {
    p.value = p.value * x + *first / scale;
    p.terms = p.terms * r + std::fabs(*first / scale);
  }
  return p;
}

// B / A. Only the denominator is guarded, and only where it vanishes within
// the rounding of its own terms (a pole on the grid point): a small filter is
// not a vanishing one, its scale divides out. (A denominator of zeros alone
// never comes here: such a block passes the signal unchanged.)
TComplex Ratio(const PolyValue& b, const PolyValue& a) {
  const double floor = a.terms > 0 ? std::numeric_limits<double>::epsilon() * a.terms : 1e-12;
  return b.value / (std::abs(a.value) <= floor ? TComplex(floor, 0) : a.value);
}

// The power of two at or just above a polynomial's largest coefficient:
// dividing by it is exact, so a direct form that cancels in its sums (a
// sixth-order digital band-pass) keeps every bit it had.
double LargestMagnitude(const std::vector<double>& c) {
  double m = 0;
  for (double v : c) m = std::max(m, std::fabs(v));
  if (!(m > 0)) return 1;
  int exponent = 0;
  std::frexp(m, &exponent);
  return std::ldexp(1.0, exponent);
}

// B(x) / A(x), first coefficient of the highest power (or, `inPowersOfX`,
// of x^0: the digital form in z^-1), evaluated so that no
// step overflows where the ratio itself is finite: each polynomial is divided
// by the power of two above its largest coefficient, and beyond |x| = 1 both run in 1/x from their
// last coefficient, the powers and scales joined at the end in logarithms.
// (Straight, "1e300 1e300 1e300" over itself overflowed to inf / inf above
// 20 Hz, and the solver took the NaN for a singular design.)
TComplex ScaledRatio(const std::vector<double>& B, const std::vector<double>& A, TComplex x, bool inPowersOfX = false) {
  const double bScale = LargestMagnitude(B), aScale = LargestMagnitude(A);
  const double r = std::abs(x);
  if (inPowersOfX)  // |z^-1| = 1: only the scales can overflow
    return Ratio(Horner(B.rbegin(), B.rend(), x, bScale), Horner(A.rbegin(), A.rend(), x, aScale)) * (bScale / aScale);
  if (r <= 1) {
    return Ratio(Horner(B.begin(), B.end(), x, bScale), Horner(A.begin(), A.end(), x, aScale)) * (bScale / aScale);
  }
  const TComplex y = 1.0 / x;
  const TComplex head = Ratio(Horner(B.rbegin(), B.rend(), y, bScale), Horner(A.rbegin(), A.rend(), y, aScale));
  // Horner from the last coefficient gives x^-(n-1) P(x): the powers' ratio
  // is x^((nB-1)-(nA-1)).
  const double powers = static_cast<double>(B.size()) - static_cast<double>(A.size());
  const double logMagnitude = powers * std::log(r) + std::log(bScale) - std::log(aScale);
  return head * std::polar(std::exp(logMagnitude), powers * std::arg(x));
}

void WriteText(std::ostream& out, std::string_view key, const std::string& text) {
  WriteKeyString(out, std::string("    ") + std::string(key), text, "    ");
}

}  // namespace

// --- BAMatlab ------------------------------------------------------------

BAMatlab::BAMatlab(TGsComponent& block) : GsStoredSetKind(block) {}

void BAMatlab::ParseCoefficients() {
  const CoefficientText a = ReadCoefficientText(data[0].aCoeffsS);
  B = ReadCoefficientText(data[0].bCoeffsS).numbers;
  A = a.onlyZeros() ? std::vector<double>() : a.numbers;
  if (B.size() > kMaxCoefficients) B.resize(kMaxCoefficients);
  if (A.size() > kMaxCoefficients) A.resize(kMaxCoefficients);
}

void BAMatlab::Compute(const TComplex* s) {
  ParseCoefficients();
  if (A.empty() || B.empty()) {
    ForVisited([&](int i) { owner.response[static_cast<std::size_t>(i)] = 1.0; });
    return;
  }
  const TCData& d = data[0];
  if (owner.data[0].gsType == TGsComponent::kDigitalCoefficients) {
    const double fs = EffectiveFs(d.useGlobalFs, d._fs);
    const double* f = owner.GridF();
    ForVisited([&](int i) {
      const double fi = f ? f[i] : s[i].imag() / kTwoPiRounded;
      const double theta = fi / fs * kTwoPiRounded;
      const TComplex z1(std::cos(theta), -std::sin(theta));
      // Horner in z⁻¹ from the last coefficient.
      owner.response[static_cast<std::size_t>(i)] = ScaledRatio(B, A, z1, true);
    });
    return;
  }
  ForVisited([&](int i) {
    const TComplex u = s[i] / d._fo;
    owner.response[static_cast<std::size_t>(i)] = ScaledRatio(B, A, u);
  });
}

void BAMatlab::Describe(std::vector<std::string>& lines) {
  ParseCoefficients();
  const TCData& d = data[0];
  if (owner.data[0].gsType == TGsComponent::kDigitalCoefficients)
    lines.push_back(" fs = " + PatternText("%2.0f", EffectiveFs(d.useGlobalFs, d._fs)) + "Hz");
  else
    lines.push_back(" fo = " + PatternText("%2.1f", d._fo) + "rad/s");
  if (!B.empty()) {
    lines.push_back(" B polynomial coefficients");
    for (double b : B) lines.push_back("  " + FmtE9(b).str());
  }
  if (!A.empty()) {
    lines.push_back(" A polynomial coefficients");
    for (double a : A) lines.push_back("  " + FmtE9(a).str());
  }
}

void BAMatlab::Save(std::ostream& out) {
  const TCData& d = data[0];
  WriteKeyInt(out, "    useGlobalFs", d.useGlobalFs);
  WriteKeyE9(out, "    _fs", d._fs);
  WriteKeyE9(out, "    _fo", d._fo);
  WriteText(out, "aCoeffsS", d.aCoeffsS);
  WriteText(out, "bCoeffsS", d.bCoeffsS);
}

bool BAMatlab::Load(std::string& line, std::istream& in) {
  TCData& d = data[0];
  return ReadKeyBool(line, "useGlobalFs", d.useGlobalFs) || ReadKeyChecked(line, GsValues::kFs, d._fs) ||
         ReadKeyChecked(line, GsValues::kFo, d._fo) || ReadKeyString(line, in, "aCoeffsS", d.aCoeffsS) ||
         ReadKeyString(line, in, "bCoeffsS", d.bCoeffsS);
}

void BAMatlab::Repair(GsLoadNotes& notes) {
  // A block of this kind starts with both texts empty and is saved so until
  // the user types one: that untouched block passes the signal unchanged by
  // design. Only a text missing beside one that was given is named.
  const auto blank = [](const std::string& text) {
    const CoefficientText read = ReadCoefficientText(text);
    return read.numbers.empty() && !read.refused();
  };
  const bool untouched = blank(data[0].aCoeffsS) && blank(data[0].bCoeffsS);
  for (auto [key, text] : {std::pair{"aCoeffsS", &data[0].aCoeffsS}, std::pair{"bCoeffsS", &data[0].bCoeffsS}}) {
    const CoefficientText read = ReadCoefficientText(*text);
    const std::size_t n = read.numbers.size();
    constexpr const char* kUnchanged = "a block passing the signal unchanged";
    if (read.refused())
      notes.push_back(RefusedTextNote(key, *text, kUnchanged, QuotedToken(read.badToken) + " is not a number"));
    else if (n == 0 && !untouched)
      notes.push_back(RefusedTextNote(key, *text, kUnchanged, "no number"));
    else if (text == &data[0].aCoeffsS && read.onlyZeros())
      notes.push_back(RefusedTextNote(key, *text, kUnchanged, "only zeros"));
    else if (n > kMaxCoefficients)
      notes.push_back(RefusedTextNote(key, *text,
                                      "a filter of the first " + FmtInt(static_cast<long long>(kMaxCoefficients)).str(),
                                      FmtInt(static_cast<long long>(n)).str() + " numbers"));
  }
}

void BAMatlab::RestoreValues(int index) {
  GsStoredSetKind::RestoreValues(index);
  if (index == 1) ParseCoefficients();
}

// --- TFuncImported ---------------------------------------------------------

TFuncImported::TCData::TCData(DataContext* context)
    : curve(std::make_unique<TData>(context, TDataKind::Spl)) {}

TFuncImported::TFuncImported(TGsComponent& block)
    : GsStoredSetKind(block),
      data{TCData(block.owner ? &block.owner->dataContext() : nullptr),
           TCData(block.owner ? &block.owner->dataContext() : nullptr)} {}

TFuncImported::~TFuncImported() = default;

TFuncImported::LoadKey TFuncImported::KeyNow() const {
  LoadKey key;
  const TData& c = *data[0].curve;
  key.name = c.fName;
  if (const DataContext* ctx = c.Context()) {
    key.name += '\n' + ctx->ProjectDirectory();
    key.grid = ctx->GridFrequencies();
    key.points = ctx->GridPointCount();
    if (key.points > 0 && key.grid) key.gridHash = GridHash(key.grid, key.points);
  }
  std::error_code ec;
  const std::filesystem::path path(c.fName);
  if (c.fName.find('*') == std::string::npos && std::filesystem::is_regular_file(path, ec)) {
    key.size = std::filesystem::file_size(path, ec);
    key.time = std::filesystem::last_write_time(path, ec);
  }
  return key;
}

void TFuncImported::ReloadIfChanged() {
  const LoadKey now = KeyNow();
  if (loaded_ && now == loadedKey_) return;
  loaded_ = true;
  loadedKey_ = now;
  TData& c = *data[0].curve;
  ++loadCount;
  if (!c.LoadFromFile("") && owner.owner && c.fName.find('*') == std::string::npos)
    owner.context().addMissingFile(c.fName);
}

void TFuncImported::Compute(const TComplex*) {
  ReloadIfChanged();
  const TCData& d = data[0];
  const TData& c = *d.curve;
  const double delay = d.subtract ? -d.delay : d.delay;
  const double g = std::pow(10.0, 0.05 * d.offset);
  const double m = std::pow(10.0, 0.05 * d.minLevel);
  const double* f = owner.GridF();
  ForVisited([&](int i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const double phi = -delay * (f ? f[i] : 0.0) * 2 * kPiRounded;
    const TComplex curve = k < c.data.size() ? c.data[k] : TComplex(1.0, 0.0);
    TComplex h = g * TComplex(std::cos(phi), std::sin(phi)) * curve;
    if (!(std::abs(h) >= m)) h = m;
    if (d.subtract) h = 1.0 / h;
    if (d.magPhase == 1) h = std::abs(h);
    if (d.magPhase == 2) h /= std::abs(h);
    owner.response[k] = h;
  });
}

void TFuncImported::Describe(std::vector<std::string>& lines) {
  const TCData& d = data[0];
  const std::string& name = d.curve->fName;
  if (name.find("*.txt") == std::string::npos)
    lines.push_back(" " + (name.size() > 100 ? name.substr(name.size() - 100) : name));
  lines.push_back(" offset    = " + PatternText("%2.1f", d.offset) + "dB");
  lines.push_back(" min level = " + PatternText("%2.1f", d.minLevel) + "dB");
  lines.push_back(d.subtract ? " subtract mode" : " add mode");
  lines.push_back(d.magPhase == 1   ? "  magnitude only"
                  : d.magPhase == 2 ? "  phase only"
                                    : "  magnitude and phase");
}

void TFuncImported::Save(std::ostream& out) {
  const TCData& d = data[0];
  WriteKeyE9(out, "    offset", d.offset);
  WriteKeyE9(out, "    minLevel", d.minLevel);
  WriteKeyInt(out, "    subtract", d.subtract);
  WriteKeyInt(out, "    magPhase", d.magPhase);
  WriteKeyE9(out, "    delay", d.delay);
  std::string name = d.curve->fName;
  if (owner.owner && name.find('*') == std::string::npos) owner.owner->MakeRelativePath(name);
  WriteText(out, "tFunc", name);
}

bool TFuncImported::Load(std::string& line, std::istream& in) {
  TCData& d = data[0];
  if (ReadKeyBool(line, "subtract", d.subtract)) return true;
  std::string name;
  if (ReadKeyString(line, in, "tFunc", name)) {
    if (owner.owner && name.find('*') == std::string::npos) owner.owner->MakeAbsolutePath(name);
    d.curve->fName = name;
    Invalidate();
    return true;
  }
  return ReadKeyChecked(line, GsValues::kOffset, d.offset) ||
         ReadKeyChecked(line, GsValues::kMinLevel, d.minLevel) ||
         ReadKeyChoice(line, "magPhase", d.magPhase, ChoiceRange{0, 2}) || ReadKeyChecked(line, GsValues::kDelay, d.delay);
}

void TFuncImported::Repair(GsLoadNotes& notes) {
  TCData& d = data[0];
  for (auto [key, v] : {std::pair{"offset", &d.offset}, std::pair{"minLevel", &d.minLevel},
                        std::pair{"delay", &d.delay}}) {
    if (std::isfinite(*v)) continue;
    const double used = std::string_view(key) == "minLevel" ? -200.0 : 0.0;
    notes.push_back(HeldValueNote(key, FmtE9(*v).str(), FmtE9(used).str()));
    *v = used;
  }
}

void TFuncImported::CopyRecord(TCData& t, const TCData& f) {
  t.curve->fName = f.curve->fName;
  t.offset = f.offset;
  t.minLevel = f.minLevel;
  t.subtract = f.subtract;
  t.delay = f.delay;
  t.magPhase = f.magPhase;
}

void TFuncImported::RestoreValues(int index) {
  GsStoredSetKind::RestoreValues(index);
  if (index != 1) return;
  Invalidate();
  ReloadIfChanged();
}
