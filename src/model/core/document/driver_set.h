#pragma once
#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class TComponentArray;
class TComponentBase;

// One driver's recorded setup in a driver set.
struct TDriverSetItem {
  TComponentBase* component = nullptr;  // a driver of the same design; not owned
  int dIndex = 0;
  std::array<int, 4> release{};  // as read; zero when made in memory

  void StoreChoice();
  void Apply() const;
};

// One named driver set: which setup every listed driver uses.
struct TDriverSetItems {
  static constexpr std::size_t kMaxNickName = 51;

  std::string nickName = "Driver set";
  std::vector<TDriverSetItem> entries;
  std::array<int, 4> release{};

  // One entry per driver of the chain from first on, in chain order.
  void AddDriverComponents(TComponentBase* first);
  // Appends an entry for a driver that has none yet; other kinds are ignored.
  void AddComponent(TComponentBase* c);
  void StoreChoices();
  void Apply() const;
  const TDriverSetItem* EntryFor(const TComponentBase* c) const;
};

// Whether a component is a driver that driver sets record (types 26, 80).
bool IsDriverSetComponent(const TComponentBase& c);

// The design's driver sets. There is always at least one set, and exactly one
// of them is current. Entries only ever name drivers of the design: a
// component leaving the design is taken out of every set first.
class TDriverSet {
 public:
  explicit TDriverSet(TComponentArray& components) : components_(components) {}
  TDriverSet(const TDriverSet&) = delete;
  TDriverSet& operator=(const TDriverSet&) = delete;

  std::array<int, 4> release{};

  int nItems() const { return static_cast<int>(sets_.size()); }
  int itemsIndex() const { return itemsIndex_; }
  TDriverSetItems& currentSet() { return sets_[static_cast<std::size_t>(itemsIndex_)]; }
  const TDriverSetItems& currentSet() const { return sets_[static_cast<std::size_t>(itemsIndex_)]; }
  TDriverSetItems& set(int i) { return sets_[static_cast<std::size_t>(i)]; }
  const TDriverSetItems& set(int i) const { return sets_[static_cast<std::size_t>(i)]; }

  // A set of every top-level driver with its present setup, appended and
  // made current.
  void NewSet();
  // Removes the current set (not when it is the only one); the neighbour
  // that becomes current is not applied.
  void DeleteSet();
  // Makes set i current and applies it; an index out of range changes nothing.
  void SelectSet(int i);
  void StoreChoices();
  void AddComponent(TComponentBase* c);
  // Takes a component's entries out of every set (it is deleted, cut or
  // dropped from the design).
  void RemoveComponent(const TComponentBase* c);
  // The component's setup k was deleted: its entries that recalled a later
  // setup follow it down by one, those that recalled k take the setup the
  // component now uses.
  void SetupRemoved(const TComponentBase* c, int k);

  // Reads the block after its header line, replacing every set. Returns a
  // line that turned out to end the surrounding block, for the caller.
  std::optional<std::string> Load(const std::string& headerLine, std::istream& in);
  void Save(std::ostream& out) const;

 private:
  TComponentArray& components_;
  std::vector<TDriverSetItems> sets_;
  int itemsIndex_ = 0;
};
