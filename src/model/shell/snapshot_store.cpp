#include "snapshot_store.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

#include "core/components/component_types.h"
#include "core/document/data_file.h"
#include "core/document/given_keys.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "core/document/unread_lines.h"
#include "core/document/user_file_guard.h"
#include "core/support/helpers.h"
#include "core/document/release_stamp.h"

const std::array<const char*, SnapshotStore::kGroups> SnapshotStore::kUnits = {
    "dB", "deg", "ohm", "deg", "dB", "ms", "mm", "m/s"};

namespace {

constexpr int kN = SnapshotItem::kPoints;

// Reads one item block; false when the file or the store's block ended in it.
// The offset's text is kept as the file holds it, for naming it when it is
// replaced.
bool ReadItem(std::istream& in, SnapshotItem& item, std::vector<double>& data, std::string& offsetText) {
  std::string line;
  GivenKeys keys;
  bool closed = false;
  while (ReadLine(in, line)) {
    if ((closed = BeginsWith(line, "  }")) || BeginsWith(line, " }") || BeginsWith(line, "}")) break;
    keys.See(in, line);
    ReadKeyBool(line, "   show", item.show);
    ReadKeyPen(line, "   pen", item.curve.pen);
    if (KeyMatches(line, "   offset")) offsetText = HeldValueText(line);
    ReadKeyDouble(line, "   offset", item.offset);
    ReadKeyString(line, in, "   author", item.author);
    ReadKeyString(line, in, "   description", item.description);
    ReadKeyString(line, in, "   nickName", item.nickName);
    ReadKeyString(line, in, "   fileName", item.fileName);
    ReadKeyData(line, in, "   data", data);
  }
  keys.NoteAll();
  return closed;
}

// Keeps a read item's offset and texts within their fields, naming each
// value replaced as the file holds it.
void FitReadItem(SnapshotItem& item, const std::string& offsetText, const std::string& where,
                 std::vector<std::string>& replaced) {
  // The offset edit's limits.
  const double offset = std::isfinite(item.offset) ? std::clamp(item.offset, -200.0, 200.0) : 0.0;
  if (offset != item.offset || !std::isfinite(item.offset))
    replaced.push_back(where + RefusedTextNote("offset", offsetText.empty() ? FmtE9(item.offset).str() : offsetText,
                                               FmtE9(offset).str()));
  item.offset = offset;
  const struct {
    const char* key;
    std::string& text;
  } texts[] = {{"author", item.author},
               {"description", item.description},
               {"nickName", item.nickName},
               {"fileName", item.fileName}};
  std::vector<std::string> before;
  for (const auto& t : texts) before.push_back(t.text);
  item.FitTexts();
  for (std::size_t k = 0; k < std::size(texts); ++k)
    if (texts[k].text != before[k])
      replaced.push_back(where + RefusedTextNote(texts[k].key, before[k], CutTextUsed(texts[k].text)));
}

// Reads one group block into the group, whose items it replaces. False
// when the store's block ended in it.
bool ReadGroup(std::istream& in, SnapshotGroup& group, SnapshotReadReport& report) {
  group.items.clear();
  group.selected = 0;
  std::string line;
  // One buffer for every item's values, with room for an item's from the
  // start rather than grown value by value.
  std::vector<double> data;
  int dropped = 0;
  auto drop = [&](const char* why) {
    ++dropped;
    report.dropped.push_back("Snapshot group " + std::to_string(group.kind + 1) + ": an item " +
                             why + " was left out");
  };
  // The group's lines stand two blanks in: a deeper one is the rest of an
  // item a stray closing line ended.
  UnreadLines unread;
  const auto noteUnread = [&] {
    for (std::string& note : unread.Notes())
      report.dropped.push_back("Snapshot group " + std::to_string(group.kind + 1) + ": " + note);
  };
  while (ReadLine(in, line)) {
    if (BeginsWith(line, " }") || BeginsWith(line, "}")) {
      noteUnread();
      return BeginsWith(line, " }");
    }
    if (IsDeeperLine(line, 2)) {
      unread.Skip(in, line);
      continue;
    }
    unread.EndRun();
    // "N" is ignored: only the items read count.
    if (line.find("SnapShotItem") == std::string::npos) continue;
    auto item = std::make_unique<SnapshotItem>();
    data.clear();
    data.reserve(kN);
    std::string offsetText;
    const bool complete = ReadItem(in, *item, data, offsetText);
    if (!complete) {
      drop("cut short");
      return false;
    }
    if (data.size() < static_cast<std::size_t>(kN)) {
      drop("with fewer than 1000 values");
      continue;
    }
    if (group.count() >= SnapshotGroup::kMaxItems) {
      drop("beyond the 99th");
      continue;
    }
    std::copy_n(data.begin(), kN, item->data.begin());
    FitReadItem(*item, offsetText,
                "Snapshot group " + std::to_string(group.kind + 1) + ", item " + std::to_string(group.count() + 1) + ": ",
                report.replaced);
    item->UpdateDisplay();
    group.items.push_back(std::move(item));
  }
  noteUnread();
  return false;
}

// The display settings' texts as the file holds them, by key.
using HeldTexts = std::map<std::string, std::string, std::less<>>;

// The value as the file holds it, else as read, with what is used.
std::string Named(const HeldTexts& held, std::string_view key, double v, double used) {
  const auto found = held.find(key);
  return RefusedTextNote(key, found != held.end() ? found->second : FmtE9(v).str(), FmtE9(used).str());
}

// A display setting kept within its edit's limits; one that is no number
// takes its default. A value changed is noted as it was read.
void ClampSetting(std::vector<std::string>& replaced, const HeldTexts& held, const char* key, double& v,
                  double low, double high, double fallback) {
  const double used = std::isfinite(v) ? std::clamp(v, low, high) : fallback;
  if (used != v) replaced.push_back(Named(held, key, v, used));  // NaN differs too
  v = used;
}

// The top of a range kept a span above its bottom, as the window keeps it.
void KeepApart(std::vector<std::string>& replaced, const HeldTexts& held, const char* key, double& top,
               double bottom, double span) {
  // Ten digits are written: a pair the store set exactly `span` apart reads
  // back apart by a little less or more, and is not a value to replace.
  const double written = 1e-9 * (std::fabs(bottom) + std::fabs(top) + span);
  if (top >= bottom + span - written) return;
  replaced.push_back(Named(held, key, top, bottom + span));
  top = bottom + span;
}

}  // namespace

// --- items ---------------------------------------------------------------------

SnapshotItem::SnapshotItem() {
  curve.SetValues(display.data());
  curve.nPoints = kPoints;
  curve.step = 1;
  curve.layer = 2;
  curve.pen = {RandomColor(), PS_SOLID, 1};
}

bool SnapshotItem::SetData(const double* v, const double* f, int n, int step,
                           const std::array<double, kPoints>& F) {
  // The usable source points: every step-th, with a finite positive
  // frequency above the one before (an equal one replaces it).
  std::vector<double> lnF, values;
  const int s = std::max(step, 1);
  for (int e = 0; e < n; e += s) {
    const double fe = f[e];
    if (!std::isfinite(fe) || fe <= 0) continue;
    const double x = std::log(fe);
    if (!lnF.empty() && x < lnF.back()) continue;
    if (!lnF.empty() && x == lnF.back()) {
      values.back() = v[e];
      continue;
    }
    lnF.push_back(x);
    values.push_back(v[e]);
  }
  if (lnF.empty()) return false;
  // Linear in ln f, held at the ends.
  std::size_t k = 0;
  for (int j = 0; j < kPoints; ++j) {
    const double x = std::log(F[j]);
    if (x <= lnF.front()) {
      data[j] = values.front();
      continue;
    }
    if (x >= lnF.back()) {
      data[j] = values.back();
      continue;
    }
    while (k + 1 < lnF.size() && lnF[k + 1] < x) ++k;
    const double t = (x - lnF[k]) / (lnF[k + 1] - lnF[k]);
    data[j] = values[k] * (1 - t) + values[k + 1] * t;
  }
  return true;
}

void SnapshotItem::UpdateDisplay() {
  for (int j = 0; j < kPoints; ++j) display[j] = data[j] + offset;
  curve.SetName(nickName);
}

void SnapshotItem::FitTexts() {
  CutTextField(author, kMaxAuthor);
  CutTextField(nickName, kMaxNickName);
  CutTextField(description, kMaxDescription);
  CutTextField(fileName, kMaxFileName);
}

// --- groups --------------------------------------------------------------------

SnapshotItem* SnapshotGroup::AddItem(const double* v, const double* f, int n, int step,
                                     const std::array<double, SnapshotItem::kPoints>& F) {
  if (count() >= kMaxItems) return nullptr;
  auto item = std::make_unique<SnapshotItem>();
  if (!item->SetData(v, f, n, step, F)) return nullptr;
  item->UpdateDisplay();
  items.push_back(std::move(item));
  return items.back().get();
}

void SnapshotGroup::RemoveItem(int index) {
  if (index < 0 || index >= count()) return;
  items.erase(items.begin() + index);
}

void SnapshotGroup::UpdateCurves(const SnapshotStore& store) {
  int low = 0;
  int high = kN;
  for (int j = 0; j < kN; ++j) {
    if (store.F[j] < store.fLow) low = j;
    if (store.F[j] < store.fHigh) high = j;
  }
  high = std::min(high, kN - 1);
  curves.Clear();
  for (auto& item : items) {
    if (!item->show) continue;
    item->UpdateDisplay();
    curves.Add(&item->curve);
  }
  switch (kind) {
    case 0:
    case 4:
      curves.AutoRange(low, high);
      curves.yMax += store.headroom;
      curves.yMin = curves.yMax - store.splRange;
      break;
    case 1: curves.yMin = -180, curves.yMax = 180; break;
    case 2: curves.yMin = store.minZ, curves.yMax = store.maxZ; break;
    case 3: curves.yMin = -90, curves.yMax = 90; break;
    case 5: curves.yMin = store.minGd, curves.yMax = store.maxGd; break;
    default: curves.AutoRange(low, high); break;
  }
}

// --- the store -----------------------------------------------------------------

SnapshotStore::SnapshotStore() {
  const double decades = std::log10(50000.0) / (kPoints - 1);
  for (int j = 0; j < kPoints; ++j) F[j] = std::pow(10.0, j * decades);
  for (int k = 0; k < kGroups; ++k) {
    groups[k].kind = k;
    groups[k].curves.layer = 2;
    groups[k].curves.unit = kUnits[k];
  }
}

SnapshotItem* SnapshotStore::AddItem(const double* v, const double* f, int n, int step, int kind) {
  if (kind < 0 || kind >= kGroups) return nullptr;
  return groups[kind].AddItem(v, f, n, step, F);
}

std::vector<std::string> SnapshotStore::ClampDisplaySettings(const HeldTexts& held) {
  std::vector<std::string> replaced;
  ClampSetting(replaced, held, "fLow", fLow, 5, 2000, 20);
  ClampSetting(replaced, held, "fHigh", fHigh, 100, 50000, 20000);
  ClampSetting(replaced, held, "minZ", minZ, 0, 10000, 0);
  ClampSetting(replaced, held, "maxZ", maxZ, 1, 1000000, 30);
  ClampSetting(replaced, held, "minGd", minGd, -100, -0.1, -1);
  ClampSetting(replaced, held, "maxGd", maxGd, 0.1, 1000, 10);
  ClampSetting(replaced, held, "splRange", splRange, 1, 100, 30);
  KeepApart(replaced, held, "fHigh", fHigh, fLow, 100);
  KeepApart(replaced, held, "maxZ", maxZ, minZ, 1);
  return replaced;
}

void SnapshotStore::Save(std::ostream& out) const {
  out << "SnapShot\n{\n";
  WriteKeyInts(out, " release", kRelease);
  WriteKeyE9(out, " fLow", fLow);
  WriteKeyE9(out, " fHigh", fHigh);
  WriteKeyE9(out, " minZ", minZ);
  WriteKeyE9(out, " maxZ", maxZ);
  WriteKeyE9(out, " minGd", minGd);
  WriteKeyE9(out, " maxGd", maxGd);
  WriteKeyE9(out, " splRange", splRange);
  WriteKeyData(out, " F", F, " ");
  for (const SnapshotGroup& group : groups) {
    out << " SnapShotGroup\n {\n";
    WriteKeyInts(out, "  release", kRelease);
    WriteKeyInt(out, "  N", group.count());
    for (const auto& item : group.items) {
      out << "  SnapShotItem\n  {\n";
      WriteKeyInts(out, "   release", kRelease);
      WriteKeyInt(out, "   show", item->show ? 1 : 0);
      WriteKeyPen(out, "   pen", item->curve.pen);
      WriteKeyE9(out, "   offset", item->offset);
      WriteKeyString(out, "   author", item->author, "   ");
      WriteKeyString(out, "   description", item->description, "   ");
      WriteKeyString(out, "   nickName", item->nickName, "   ");
      WriteKeyString(out, "   fileName", item->fileName, "   ");
      WriteKeyData(out, "   data", item->data, "   ");
      out << "  }\n";
    }
    out << " }\n";
  }
  out << "}\n";
}

SnapshotReadReport SnapshotStore::Load(std::istream& in) {
  SnapshotReadReport report;
  // Numbers the key readers do not take whole are named first.
  std::vector<std::string> refused;
  const RefusedValuesScope scope(refused);
  std::string line;
  std::vector<double> ignoredGrid;
  ignoredGrid.reserve(kPoints);
  int groupsRead = 0;
  HeldTexts held;
  const std::pair<const char*, double*> settings[] = {{"fLow", &fLow},   {"fHigh", &fHigh}, {"minZ", &minZ},
                                                      {"maxZ", &maxZ},   {"minGd", &minGd}, {"maxGd", &maxGd},
                                                      {"splRange", &splRange}};
  // The store's own lines stand one blank in: a deeper one is the rest of
  // a group a stray closing line ended.
  UnreadLines unread;
  GivenKeys keys;
  while (ReadLine(in, line)) {
    if (BeginsWith(line, "}")) break;
    if (IsDeeperLine(line, 1)) {
      unread.Skip(in, line);
      continue;
    }
    unread.EndRun();
    keys.See(in, line);
    for (auto [key, value] : settings) {
      const std::string indented = std::string(" ") + key;
      if (!KeyMatches(line, indented)) continue;
      held[key] = HeldValueText(line);
      ReadKeyDouble(line, indented, *value);
    }
    ReadKeyData(line, in, " F=", ignoredGrid);  // the grid is fixed
    if (line.find("SnapShotGroup") == std::string::npos) continue;
    if (groupsRead >= kGroups) {
      report.dropped.push_back("A snapshot group beyond the eighth was left out");
      SnapshotGroup spare;
      if (!ReadGroup(in, spare, report)) break;
      continue;
    }
    if (!ReadGroup(in, groups[groupsRead++], report)) break;
  }
  keys.NoteAll();
  // The file holds the store alone: lines after a closing line that ended
  // it (a group's or a stray one at the store's depth) are the rest of it;
  // after its own, they stand after its end.
  unread.EndRun();
  UnreadLines after = UnreadLines::Outside("after the store's end");
  while (ReadLine(in, line))
    if (!TrimmedBlanks(line).empty()) after.Skip(in, line);
  for (std::string& note : unread.Notes()) report.dropped.push_back(std::move(note));
  for (std::string& note : after.Notes()) report.dropped.push_back(std::move(note));
  // Numbers the key readers did not take whole come first, then the ranges.
  std::vector<std::string> replaced = std::move(refused);
  const std::vector<std::string> ranges = ClampDisplaySettings(held);
  replaced.insert(replaced.end(), ranges.begin(), ranges.end());
  report.replaced.insert(report.replaced.begin(), replaced.begin(), replaced.end());
  return report;
}

bool IsSnapshotHeader(const std::string& firstLine) {
  return firstLine.substr(0, 98).find("SnapShot") != std::string::npos;
}

SnapshotFileRead LoadSnapshotFile(SnapshotStore& store, const std::string& path) {
  SnapshotFileRead result;
  std::string bytes;
  const DataFileRead read = ReadDataFile(path, bytes);
  if (!read) {
    result.reason = read.reason;
    return result;
  }
  std::istringstream in(std::move(bytes));
  std::string first;
  ReadLine(in, first);
  if (!IsSnapshotHeader(first)) {
    result.result = SnapshotOpen::NotASnapshot;
    return result;
  }
  result.result = SnapshotOpen::Read;
  result.report = store.Load(in);
  return result;
}

std::function<bool(std::ostream&)> SnapshotWriter(const SnapshotStore& store) {
  return [&store](std::ostream& out) {
    store.Save(out);
    return static_cast<bool>(out);
  };
}

WriteResult SaveSnapshotFile(const SnapshotStore& store, const std::string& path) {
  return WriteUserFile(path, SnapshotWriter(store));
}

std::string LoadSnapshotStoreFile(SnapshotStore& store, const std::string& path) {
  if (!UserFileExists(path)) return {};
  const SnapshotFileRead read = LoadSnapshotFile(store, path);
  switch (read.result) {
    case SnapshotOpen::Read: {
      std::string warning;
      if (!read.report.dropped.empty()) {
        // Written back at exit, what was read would lose the items left out.
        std::string what = read.report.dropped.front();
        if (read.report.dropped.size() > 1)
          what += ", and " + std::to_string(read.report.dropped.size() - 1) + " more";
        warning = NotePartlyReadUserFile(path, what, SnapshotWriter(store));
      }
      if (!read.report.replaced.empty())
        warning += (warning.empty() ? "" : "\n") +
                   NoteReplacedValuesUserFile(path, read.report.replaced, SnapshotWriter(store));
      return warning;
    }
    case SnapshotOpen::NotASnapshot: return NoteRefusedUserFile(path, "no snapshots in it", SnapshotWriter(store));
    case SnapshotOpen::CannotOpen: break;
  }
  return NoteRefusedUserFile(path, read.reason, SnapshotWriter(store));
}
