#include "driver_set.h"

#include <algorithm>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/kind_roles.h"
#include "given_keys.h"
#include "key_value.h"
#include "core/document/release_stamp.h"
#include "core/document/key_scalar_writers.h"

namespace {

// A line that closes the document or opens the next one: whatever level of
// the block is open ends there, and the line goes back to the caller.
bool EndsEveryLevel(const std::string& line) {
  return BeginsWith(line, "}") || BeginsWith(line, "GenFilter");
}

std::vector<TComponentBase*> ChainDrivers(const TComponentArray& components) {
  std::vector<TComponentBase*> drivers;
  for (TComponentBase* c = components.head; c; c = c->next)
    if (IsDriverSetComponent(*c)) drivers.push_back(c);
  return drivers;
}

struct EntryRead {
  int dIndex = -1;  // negative: none read, keep the present setup
  std::array<int, 4> release{};
};

// Reads one entry block; false when the surrounding block ended (the line
// that ended it is left in stray).
bool LoadEntry(std::istream& in, EntryRead& entry, std::optional<std::string>& stray) {
  std::string line;
  GivenKeys keys;
  bool closed = false;
  while (ReadLine(in, line)) {
    if ((closed = BeginsWith(line, "   }"))) break;
    if (EndsEveryLevel(line)) {
      stray = line;
      break;
    }
    keys.See(in, line);
    ReadKeyInts(line, "    release", entry.release);
    ReadKeyInt(line, "    dIndex", entry.dIndex);
  }
  keys.NoteAll();
  return closed;
}

// Reads one set block into a set made from the design's chain: entry j read
// sets the setup of entry j; entries beyond the set's are dropped.
bool LoadSet(std::istream& in, TDriverSetItems& set, std::optional<std::string>& stray) {
  std::string line;
  std::size_t read = 0;
  GivenKeys keys;
  bool closed = false;
  while (ReadLine(in, line)) {
    if ((closed = BeginsWith(line, "  }"))) break;
    if (EndsEveryLevel(line)) {
      stray = line;
      break;
    }
    keys.See(in, line);
    ReadKeyInts(line, "   release", set.release);
    if (ReadKeyString(line, in, "   nickName", set.nickName)) {
      CutTextField(set.nickName, TDriverSetItems::kMaxNickName);
      continue;
    }
    // An entry's header, not a set's ("DriverSetItems" twice over).
    if (line.find("DriverSetItem") == std::string::npos || line.find("DriverSetItems") != std::string::npos) continue;
    EntryRead entry;
    const bool complete = LoadEntry(in, entry, stray);
    if (read < set.entries.size()) {
      TDriverSetItem& target = set.entries[read];
      target.release = entry.release;
      if (entry.dIndex >= 0) target.dIndex = entry.dIndex;
    }
    ++read;
    if (!complete) break;
  }
  keys.NoteAll();
  return closed;
}

}  // namespace

bool IsDriverSetComponent(const TComponentBase& c) {
  return c.roles().holdsDriverUnits;
}

// --- entries and sets ------------------------------------------------------

void TDriverSetItem::StoreChoice() { dIndex = component->dIndex; }

void TDriverSetItem::Apply() const { component->SetDriverIndex(dIndex); }

void TDriverSetItems::AddDriverComponents(TComponentBase* first) {
  for (TComponentBase* c = first; c; c = c->next) AddComponent(c);
}

void TDriverSetItems::AddComponent(TComponentBase* c) {
  if (!c || !IsDriverSetComponent(*c) || EntryFor(c)) return;
  entries.push_back({c, c->dIndex, {}});
}

void TDriverSetItems::StoreChoices() {
  for (TDriverSetItem& e : entries) e.StoreChoice();
}

void TDriverSetItems::Apply() const {
  for (const TDriverSetItem& e : entries) e.Apply();
}

const TDriverSetItem* TDriverSetItems::EntryFor(const TComponentBase* c) const {
  auto it = std::find_if(entries.begin(), entries.end(),
                         [c](const TDriverSetItem& e) { return e.component == c; });
  return it == entries.end() ? nullptr : &*it;
}

// --- the list of sets --------------------------------------------------------

void TDriverSet::NewSet() {
  TDriverSetItems set;
  set.AddDriverComponents(components_.head);
  sets_.push_back(std::move(set));
  itemsIndex_ = nItems() - 1;
}

void TDriverSet::DeleteSet() {
  if (nItems() <= 1) return;
  sets_.erase(sets_.begin() + itemsIndex_);
  if (itemsIndex_ > 0) --itemsIndex_;
}

void TDriverSet::SelectSet(int i) {
  if (i < 0 || i >= nItems()) return;
  itemsIndex_ = i;
  currentSet().Apply();
}

void TDriverSet::StoreChoices() {
  if (!sets_.empty()) currentSet().StoreChoices();
}

void TDriverSet::AddComponent(TComponentBase* c) {
  for (TDriverSetItems& set : sets_) set.AddComponent(c);
}

void TDriverSet::RemoveComponent(const TComponentBase* c) {
  for (TDriverSetItems& set : sets_)
    std::erase_if(set.entries, [c](const TDriverSetItem& e) { return e.component == c; });
}

void TDriverSet::SetupRemoved(const TComponentBase* c, int k) {
  for (TDriverSetItems& set : sets_) {
    for (TDriverSetItem& e : set.entries) {
      if (e.component != c) continue;
      if (e.dIndex > k) {
        --e.dIndex;
      } else if (e.dIndex == k) {
        e.dIndex = c->dIndex;
      }
    }
  }
}

// --- the file block ----------------------------------------------------------

std::optional<std::string> TDriverSet::Load(const std::string& /*headerLine*/, std::istream& in) {
  sets_.clear();
  itemsIndex_ = 0;
  int nRead = -1;
  int indexRead = -1;
  bool haveN = false;
  bool haveIndex = false;
  std::optional<std::string> stray;
  std::string line;
  GivenKeys keys;
  while (!stray && ReadLine(in, line)) {
    if (BeginsWith(line, " }")) break;
    if (EndsEveryLevel(line)) {
      stray = line;
      break;
    }
    keys.See(in, line);
    ReadKeyInts(line, "  release", release);
    haveN |= ReadKeyInt(line, "  nItems", nRead);
    haveIndex |= ReadKeyInt(line, "  itemsIndex", indexRead);
    if (line.find("DriverSetItems") == std::string::npos) continue;
    NewSet();
    if (!LoadSet(in, currentSet(), stray)) break;
  }
  keys.NoteAll();
  if (sets_.empty()) {
    NewSet();
  } else if (haveN && haveIndex && nRead == nItems() && indexRead >= 0 && indexRead < nRead) {
    itemsIndex_ = indexRead;
  } else {
    itemsIndex_ = nItems() - 1;
  }
  return stray;
}

void TDriverSet::Save(std::ostream& out) const {
  const std::vector<TComponentBase*> drivers = ChainDrivers(components_);
  out << " DriverSet\n" << " {\n";
  WriteKeyInts(out, "  release", kRelease);
  WriteKeyInt(out, "  nItems", nItems());
  WriteKeyInt(out, "  itemsIndex", itemsIndex_);
  for (const TDriverSetItems& set : sets_) {
    out << "  DriverSetItems\n" << "  {\n";
    WriteKeyInts(out, "   release", kRelease);
    WriteKeyString(out, "   nickName", set.nickName, "   ");
    // Entries are bound by position when read, and reading gives every
    // top-level driver an entry: every driver is written in chain order, one
    // the set does not record with its present setup (what reading would
    // give it anyway), so that a design read back saves the same block.
    for (std::size_t k = 0; k < drivers.size(); ++k) {
      const TDriverSetItem* entry = set.EntryFor(drivers[k]);
      out << "   DriverSetItem\n" << "   {\n";
      WriteKeyInts(out, "    release", kRelease);
      WriteKeyInt(out, "    dIndex", entry ? entry->dIndex : drivers[k]->dIndex);
      out << "   }\n";
    }
    out << "  }\n";
  }
  out << " }\n";
}
