/*
 * Holds the optimizer's presets as text blocks and keeps the list of them. Read looks for header
 * lines and gives each block to a preset's Load, which passes every line to a PresetReader until
 * the closing brace; Write calls Save on each preset in turn. Values that cannot be used are
 * gathered as notes and returned instead of stopping the load. Save and the reader's tables name
 * the same keys, so a key added to one has to be added to the other.
 */
#include "net_opt_settings.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <istream>
#include <ostream>

#include "core/document/given_keys.h"
#include "core/document/key_value.h"
#include "core/document/unread_lines.h"
#include "core/document/loaded_values.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "core/document/user_file_guard.h"
#include "core/document/key_scalar_writers.h"

namespace {

constexpr std::string_view kHeader = kNetOptSettingsHeader;
// The optimizer window's frequency fields (Hz); a crossover point's from 10 Hz.
constexpr ValueRange kFrequencyRange{kNetOptLowestFrequency, kNetOptHighestFrequency};
constexpr ValueRange kCrossoverRange{10, 50000};

// The three names end with the end-of-string marker between two blanks.
void WriteName(std::ostream& out, std::string_view key, const std::string& text) {
  WriteKeyString(out, " " + std::string(key), text, " ");
}

// The value text of a key line names a non-finite number ("nan", "inf").
bool NonFiniteText(const std::string& line) {
  // Only the first three letters after blanks and signs count, in either case, so "= -Infinity" is
  // caught as "inf". A line without '=' is not.
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  std::size_t k = eq + 1;
  while (k < line.size() && (line[k] == ' ' || line[k] == '\t' || line[k] == '+' || line[k] == '-'))
    ++k;
  std::string word;
  for (; k < line.size() && word.size() < 3; ++k)
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(line[k])));
  return word == "nan" || word == "inf";
}

// The text before '=' after leading blanks.
std::string_view FullKey(std::string_view line) {
  // Only leading blanks are dropped; a blank before '=' stays in the result. A line without '=' is
  // returned whole, and a blank one gives an empty view.
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const std::size_t eq = line.find('=', start);
  return line.substr(start, eq == std::string_view::npos ? std::string_view::npos : eq - start);
}

// Reads every key of a preset through the key=value layer.
class PresetReader {
 public:
  // The tables point into s, so s must stay where it is for as long as the reader is used.
  explicit PresetReader(NetOptSettings& s) : s_(s) { Bind(); }

  // Tries the tables one after another, and the first key that matches takes the line. A line that
  // matches none changes nothing here.
  void Offer(std::string& line, std::istream& in) {
    // The value as the file holds it, for naming it when it is replaced
    // (the token readers cut the line).
    held_ = HeldValueText(line);
    // The one pair whose keys share a beginning is matched in full.
    if (FullKey(line) == "targetZOptPhase") {
      ReadKeyBool(line, "targetZOptPhase", s_.targetZOptPhase);
      return;
    }
    for (auto& [key, target, range] : doubles_) {
      double value = *target;
      if (!ReadKeyDouble(line, key, value)) continue;
      // A refused number is not clamped: the target keeps what it had, and the note gives that as
      // the value used. A slope of 3, outside -2 to 2, leaves the earlier slope standing.
      if (range.Holds(value) && !NonFiniteText(line)) *target = value;
      else Flag(key, FmtE9(*target).str());
      return;
    }
    for (auto& [key, target, lo, hi] : ints_) {
      int value = 0;
      if (!ReadKeyInt(line, key, value)) continue;
      *target = std::clamp(value, lo, hi);
      // Whole numbers are clamped, unlike the doubles above: an order of 12 becomes 8, and the
      // note tells both.
      if (value != *target) Flag(key, FmtInt(*target).str());
      return;
    }
    for (auto& [key, target] : bools_) {
      if (ReadKeyBool(line, key, *target)) return;
    }
    for (auto& [key, target, limit] : strings_) {
      if (!ReadKeyString(line, in, key, *target)) continue;
      // The full text is copied before the cut, so that the note can show what the file held
      // beside what is left of it.
      const std::string held = *target;
      CutText(*target, limit);
      if (held.size() > limit) Flag(key, held, CutTextUsed(*target));
      return;
    }
    // These fields are bytes or an enum, which the table of int pointers cannot hold, so they go
    // through local ints and are cast back only after clamping. A netOptTo of 5 becomes 2.
    int bytes[3] = {s_.hp.align, s_.lp.align, static_cast<int>(s_.netOptTo)};
    const struct { const char* key; int hi; } byteKeys[] = {{"hp.align", 4}, {"lp.align", 4},
                                                            {"netOptTo", 2}};
    for (int k = 0; k < 3; ++k) {
      if (!ReadKeyInt(line, byteKeys[k].key, bytes[k])) continue;
      const int clamped = std::clamp(bytes[k], 0, byteKeys[k].hi);
      if (clamped != bytes[k]) Flag(byteKeys[k].key, FmtInt(clamped).str());
      if (k == 0) s_.hp.align = static_cast<std::uint8_t>(clamped);
      if (k == 1) s_.lp.align = static_cast<std::uint8_t>(clamped);
      if (k == 2) s_.netOptTo = static_cast<NetOptTarget>(clamped);
      return;
    }
    // Read only to be held: Save puts the current release in its place.
    if (ReadKeyInts(line, "release", s_.release)) return;
  }

  std::vector<std::string> flagged;

 private:
  struct DoubleKey {
    std::string key;
    double* target;
    ValueRange range;  // any finite number unless the optimizer window's field limits it
  };
  struct IntKey {
    std::string key;
    int* target;
    int lo, hi;
  };
  struct StringKey {
    std::string key;
    std::string* target;
    std::size_t limit;
  };

  void Flag(const std::string& key, const std::string& used) { Flag(key, held_, used); }
  void Flag(const std::string& key, std::string_view value, const std::string& used) {
    const std::string named = RefusedTextNote(key, value, used);
    // The same note is listed once, however often the key and value come up.
    if (std::find(flagged.begin(), flagged.end(), named) == flagged.end()) flagged.push_back(named);
  }

  // Builds the tables with the full key names, such as "peq[0].f", and the limits of each value.
  // An empty range stands for any finite number.
  void Bind() {
    for (auto [prefix, f] : {std::pair{"hp.", &s_.hp}, std::pair{"lp.", &s_.lp}}) {
      const std::string p = prefix;
      doubles_.push_back({p + "fc", &f->fc, kFrequencyRange});
      doubles_.push_back({p + "Q", &f->Q, {}});
      doubles_.push_back({p + "slope", &f->slope, {}});
      ints_.push_back({p + "order", &f->order, 0, 8});
      bools_.push_back({p + "enable", &f->enable});
    }
    for (int k = 0; k < NetOptSettings::kStoredPeq; ++k) {
      const std::string p = "peq[" + std::to_string(k) + "].";
      // A reference into the preset, as the tables need the address of the stored field and not of
      // a copy.
      NetOptPeq& q = s_.peq[k];
      doubles_.push_back({p + "f", &q.f, kFrequencyRange});
      doubles_.push_back({p + "Q", &q.Q, {}});
      doubles_.push_back({p + "dB", &q.dB, {}});
      doubles_.push_back({p + "slope", &q.slope, {}});
      bools_.push_back({p + "on", &q.on});
      ints_.push_back({p + "peqType", &q.peqType, 0, 2});
    }
    for (int k = 0; k < NetOptSettings::kXoPoints; ++k) {
      const std::string p = "xoPoint[" + std::to_string(k) + "].";
      NetOptXoPoint& x = s_.xoPoint[k];
      doubles_.push_back({p + "f_", &x.f_, kCrossoverRange});
      doubles_.push_back({p + "fTol", &x.fTol, {}});
      doubles_.push_back({p + "gap_", &x.gap_, {}});
      doubles_.push_back({p + "gapTol", &x.gapTol, {}});
      bools_.push_back({p + "inUse", &x.inUse});
      bools_.push_back({p + "gapInUse", &x.gapInUse});
    }
    const DoubleKey doubles[] = {
        {"targetZOptPhasePrecedence", &s_.targetZOptPhasePrecedence, {}},
        {"slope", &s_.slope, {-2, 2}},
        // Typed within -200..200 dB, but fitted by the optimizer where it is
        // not locked: a design that makes no sound fits it near -634 dB.
        {"level_", &s_.level_, {}},
        {"incl.fl", &s_.incl.fl, kFrequencyRange},
        {"incl.fu", &s_.incl.fu, kFrequencyRange},
        {"excl.fl", &s_.excl.fl, kFrequencyRange},
        {"excl.fu", &s_.excl.fu, kFrequencyRange},
        {"zMin.val", &s_.zMin.val, {0, 1000}},
        {"zMin.fl", &s_.zMin.fl, kFrequencyRange},
        {"zMin.fu", &s_.zMin.fu, kFrequencyRange},
        {"phase.fl", &s_.phase.fl, kFrequencyRange},
        {"phase.fu", &s_.phase.fu, kFrequencyRange},
        {"phase.delay", &s_.phase.delay, {-0.01, 0.01}},
        {"phase.precedence", &s_.phase.precedence, {}}};
    for (const DoubleKey& key : doubles) doubles_.push_back(key);
    const std::pair<const char*, bool*> bools[] = {
        {"targetEnable", &s_.targetEnable},
        {"levelLock", &s_.levelLock},
        {"box.lockTotalVolume", &s_.box.lockTotalVolume},
        {"negInterference", &s_.negInterference},
        {"stepSizeAuto", &s_.stepSizeAuto},
        {"liveUpdate", &s_.liveUpdate},
        {"fast", &s_.fast},
        {"phase.enable_", &s_.phase.enable_},
        {"phase.enableImported", &s_.phase.enableImported}};
    for (auto [key, target] : bools) bools_.push_back({key, target});
    strings_.push_back({"targetFileName", &s_.targetFileName, NetOptSettings::kMaxFileName});
    strings_.push_back({"nickName", &s_.nickName, NetOptSettings::kMaxNickName});
    strings_.push_back({"phase.fileName", &s_.phase.fileName, NetOptSettings::kMaxFileName});
  }

  NetOptSettings& s_;
  // The value text of the line in hand, taken before a reader can cut it.
  std::string held_;
  std::vector<DoubleKey> doubles_;
  std::vector<IntKey> ints_;
  std::vector<std::pair<std::string, bool*>> bools_;
  std::vector<StringKey> strings_;
};

}  // namespace

// Keeps the two at least 1 Hz apart by moving the edited one. With lower edited to 500 and upper
// at 300, lower becomes 299; with upper edited to 200 and lower at 1000, upper becomes 1001. The
// other one moves only when the edited one would leave the allowed range, and then the pair sits 1
// Hz apart at that end.
void KeepFrequencyOrder(double& lower, double& upper, bool lowerEdited) {
  if (upper - lower >= 1) return;
  if (lowerEdited) {
    lower = upper - 1;
    if (lower < kNetOptLowestFrequency) {
      lower = kNetOptLowestFrequency;
      upper = lower + 1;
    }
  } else {
    upper = lower + 1;
    if (upper > kNetOptHighestFrequency) {
      upper = kNetOptHighestFrequency;
      lower = upper - 1;
    }
  }
}

// Not const, because the preset takes on the current release as it is written. The keys carry a
// leading blank, and the closing brace is what tells Load that the block is complete.
void NetOptSettings::Save(std::ostream& out) {
  release = kRelease;
  auto d = [&](const std::string& key, double v) { WriteKeyE9(out, ' ' + key, v); };
  auto i = [&](const std::string& key, long long v) { WriteKeyInt(out, ' ' + key, v); };
  out << kHeader << "\n{\n";
  WriteKeyInts(out, " release", release);
  for (auto [prefix, f] : {std::pair{"hp.", &hp}, std::pair{"lp.", &lp}}) {
    const std::string p = prefix;
    d(p + "fc", f->fc);
    i(p + "order", f->order);
    d(p + "Q", f->Q);
    i(p + "align", f->align);
    WriteKeyE(out, ' ' + p + "slope", f->slope);
    // Flags are written as 0 or 1 through the integer writer.
    i(p + "enable", f->enable);
  }
  for (int k = 0; k < kStoredPeq; ++k) {
    const std::string p = "peq[" + std::to_string(k) + "].";
    d(p + "f", peq[k].f);
    d(p + "Q", peq[k].Q);
    d(p + "dB", peq[k].dB);
    d(p + "slope", peq[k].slope);
    i(p + "on", peq[k].on);
    i(p + "peqType", peq[k].peqType);
  }
  i("targetEnable", targetEnable);
  WriteName(out, "targetFileName", targetFileName);
  d("slope", slope);
  d("level_", level_);
  i("levelLock", levelLock);
  d("incl.fl", incl.fl);
  d("incl.fu", incl.fu);
  d("excl.fl", excl.fl);
  d("excl.fu", excl.fu);
  for (int k = 0; k < kXoPoints; ++k) {
    const std::string p = "xoPoint[" + std::to_string(k) + "].";
    d(p + "f_", xoPoint[k].f_);
    d(p + "fTol", xoPoint[k].fTol);
    d(p + "gap_", xoPoint[k].gap_);
    d(p + "gapTol", xoPoint[k].gapTol);
    i(p + "inUse", xoPoint[k].inUse);
    i(p + "gapInUse", xoPoint[k].gapInUse);
  }
  d("zMin.val", zMin.val);
  d("zMin.fl", zMin.fl);
  d("zMin.fu", zMin.fu);
  i("box.lockTotalVolume", box.lockTotalVolume);
  i("negInterference", negInterference);
  i("stepSizeAuto", stepSizeAuto);
  i("liveUpdate", liveUpdate);
  i("netOptTo", static_cast<int>(netOptTo));
  i("fast", fast);
  WriteName(out, "nickName", nickName);
  i("phase.enable_", phase.enable_);
  i("phase.enableImported", phase.enableImported);
  WriteName(out, "phase.fileName", phase.fileName);
  d("phase.fl", phase.fl);
  d("phase.fu", phase.fu);
  d("phase.delay", phase.delay);
  d("phase.precedence", phase.precedence);
  d("targetZOptPhasePrecedence", targetZOptPhasePrecedence);
  i("targetZOptPhase", targetZOptPhase);
  out << "}\n";
}

// Expects the header line to have been read already and takes the stream up to and including the
// closing brace. Keys that do not appear leave their fields as they were, so the result depends on
// what the preset held before.
std::vector<std::string> NetOptSettings::Load(std::istream& in) {
  PresetReader reader(*this);
  // What the preset's keys cannot use is named in its own list, so that a
  // key given twice whose later value is replaced is named once.
  const RefusedValuesScope scope(reader.flagged);
  ForgetCutTrail();
  std::string line;
  bool closed = false;
  GivenKeys keys;
  while (ReadLine(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    // Worked out anew for each line, so it is still false after the loop if the stream ended
    // without a brace.
    closed = start != std::string::npos && line[start] == '}';
    if (closed) break;
    // Before Offer, whose readers may cut the line.
    keys.See(in, line);
    reader.Offer(line, in);
  }
  // Must come while scope is still in force, so that the notes land in this preset's list.
  keys.NoteAll();
  // A preset cut short (a partial copy, a full disk) holds only what came
  // before the cut; the rest keep their values, which the load warning says.
  if (!closed) NoteRefusal(EndsEarlyNote(kEndsEarlyNote, LinesRead(in)));
  return reader.flagged;
}

// An index outside the list is ignored and the current preset stays.
void NetOptPresetList::select(int k) {
  if (k >= 0 && k < count()) current_ = k;
}

// The preset lives on the heap behind its pointer, so the returned reference remains good when the
// vector grows.
NetOptSettings& NetOptPresetList::append(std::unique_ptr<NetOptSettings> preset) {
  presets_.push_back(std::move(preset));
  current_ = count() - 1;
  return *presets_.back();
}

// The copy is finished before append makes it the current one. The name is cut again because the
// added prefix can take it over the limit.
NetOptSettings& NetOptPresetList::cloneCurrent() {
  auto copy = std::make_unique<NetOptSettings>(current());
  copy->nickName = "Clone - " + current().nickName;
  CutText(copy->nickName, NetOptSettings::kMaxNickName);
  return append(std::move(copy));
}

bool NetOptPresetList::removeCurrent() {
  // The last preset cannot be removed: Read uses the front one without checking, so the list must
  // not become empty.
  if (count() <= 1) return false;
  presets_.erase(presets_.begin() + current_);
  // The one before becomes current; the first one's successor takes its place.
  if (current_ > 0) --current_;
  return true;
}

// The first block fills the preset already at the front, and each later one is appended. Input
// without a header therefore leaves the presets as they are and only makes the first one current.
std::vector<std::string> NetOptPresetList::Read(std::istream& in) {
  std::vector<std::string> flagged;
  UnreadLines outside = UnreadLines::Outside("not inside any preset");
  std::string line;
  bool first = true;
  while (ReadLine(in, line)) {
    if (line.find(kHeader) == std::string::npos) {
      // Blank lines between blocks are normal and pass without a note.
      if (!TrimmedBlanks(line).empty()) outside.Skip(in, line);
      continue;
    }
    outside.EndRun();
    NetOptSettings* target = presets_.front().get();
    if (!first) target = &append(std::make_unique<NetOptSettings>());
    first = false;
    // Load names a value once per preset; this check keeps the same note from repeating across
    // presets.
    for (std::string& named : target->Load(in))
      if (std::find(flagged.begin(), flagged.end(), named) == flagged.end()) flagged.push_back(named);
  }
  for (std::string& note : outside.Notes()) flagged.push_back(std::move(note));
  // append has moved the selection to the last preset read, so it is set back to the first.
  current_ = 0;
  return flagged;
}

void NetOptPresetList::Write(std::ostream& out) {
  for (auto& preset : presets_) preset->Save(out);
}
