#pragma once
#include <array>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/document/atomic_file.h"
#include "core/plot/curve.h"

class SnapshotStore;

// One frozen curve, resampled onto the store's fixed grid.
class SnapshotItem {
 public:
  static constexpr int kPoints = 1000;
  static constexpr std::size_t kMaxAuthor = 49;
  static constexpr std::size_t kMaxNickName = 49;
  static constexpr std::size_t kMaxDescription = 199;
  static constexpr std::size_t kMaxFileName = 299;

  SnapshotItem();
  SnapshotItem(const SnapshotItem&) = delete;  // the curve points into display
  SnapshotItem& operator=(const SnapshotItem&) = delete;

  bool show = true;
  std::array<double, kPoints> data{};
  std::array<double, kPoints> display{};  // data + offset, what the curve draws
  double offset = 0;
  std::string author, description, nickName, fileName;
  TCurve curve;

  // Resamples n source points (every step-th one is used) onto the grid F;
  // false, with data untouched, when no source point is usable.
  bool SetData(const double* v, const double* f, int n, int step,
               const std::array<double, kPoints>& F);
  void UpdateDisplay();
  // Cuts every text to its field.
  void FitTexts();
};

// The snapshots of one kind of curve, drawn together on one page.
class SnapshotGroup {
 public:
  static constexpr int kMaxItems = 99;

  int kind = 0;
  TCurves curves;
  std::vector<std::unique_ptr<SnapshotItem>> items;
  int selected = 0;

  int count() const { return static_cast<int>(items.size()); }
  // Null when the group is full or no source point is usable.
  SnapshotItem* AddItem(const double* v, const double* f, int n, int step,
                        const std::array<double, SnapshotItem::kPoints>& F);
  void RemoveItem(int index);
  // Fills the curve slots with the shown items and sets the y range.
  void UpdateCurves(const SnapshotStore& store);
};

// What reading a snapshot file left out or mended, one line each.
struct SnapshotReadReport {
  std::vector<std::string> dropped;
  // Display settings, item offsets and texts, "key=value" as the file
  // holds them.
  std::vector<std::string> replaced;
};

// The program-wide snapshot store: eight groups, one per kind of curve, on a
// fixed logarithmic grid of 1000 points from 1 Hz to 50 kHz.
class SnapshotStore {
 public:
  static constexpr int kPoints = SnapshotItem::kPoints;
  static constexpr int kGroups = 8;
  static const std::array<const char*, kGroups> kUnits;

  SnapshotStore();

  std::array<double, kPoints> F{};
  double fLow = 20, fHigh = 20000;
  double minZ = 0, maxZ = 30;
  double minGd = -1, maxGd = 10;
  double splRange = 30;
  double headroom = 0;  // not saved
  // The "Snap!" page's choice; not saved.
  int chosenKind = 0;
  int chosenEntry = -1;
  std::array<SnapshotGroup, kGroups> groups;

  SnapshotItem* AddItem(const double* v, const double* f, int n, int step, int kind);

  void Save(std::ostream& out) const;
  // Reads a store whose first line ("SnapShot") has been read; the group
  // blocks found replace their groups in order.
  SnapshotReadReport Load(std::istream& in);
  // Keeps the display settings within the window's limits and apart; the
  // values replaced, "key=value" as `held` gives their texts (by key), else
  // as they were read.
  std::vector<std::string> ClampDisplaySettings(const std::map<std::string, std::string, std::less<>>& held = {});
};

// Whether a first line marks a snapshot file.
bool IsSnapshotHeader(const std::string& firstLine);

enum class SnapshotOpen { Read, CannotOpen, NotASnapshot };
struct SnapshotFileRead {
  SnapshotOpen result = SnapshotOpen::CannotOpen;
  std::string reason;  // why it could not be opened
  SnapshotReadReport report;
};
SnapshotFileRead LoadSnapshotFile(SnapshotStore& store, const std::string& path);
// Writes the store: what SnapshotWriter writes, atomically, keeping a
// per-user file refused at start (user_file_guard.h).
std::function<bool(std::ostream&)> SnapshotWriter(const SnapshotStore& store);
WriteResult SaveSnapshotFile(const SnapshotStore& store, const std::string& path);
// The per-user store at start. A file that is not a store, cannot be read,
// was read only in part (items or groups left out) or with values replaced
// (display settings, offsets, texts longer than their fields; named as
// every per-user file names them) is left as it is until what the store
// holds changes, and is then kept as "<name>.bad" (user_file_guard.h).
// Returns the warning to show, or nothing.
std::string LoadSnapshotStoreFile(SnapshotStore& store, const std::string& path);
