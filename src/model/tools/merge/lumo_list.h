#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/prompter.h"

// What a list control shows of one item.
struct LumoListEntry {
  std::string text;
  bool checked = false;
};

// An owned list of the merge tool's items, at most kMaxItems, with its
// selected position (-1 for none).
template <typename Item>
class LumoList {
 public:
  static constexpr int kMaxItems = 10;

  // False, with the warning "Only 10 items allowed", when the list is full.
  static bool HasRoom(const LumoList& list, Prompter& prompter) {
    if (list.Count() < kMaxItems) return true;
    prompter.warning("Only " + std::to_string(kMaxItems) + " items allowed", "Add item");
    return false;
  }
  // Appends the item and selects it.
  void Append(std::unique_ptr<Item> item) {
    items.push_back(std::move(item));
    selection = Count() - 1;
  }
  // Nothing when the position does not exist; the selection stays within
  // the list.
  void Remove(int position) {
    if (position < 0 || position >= Count()) return;
    items.erase(items.begin() + position);
    selection = std::min(selection, Count() - 1);
  }
  Item* Selected(int* index = nullptr) const {
    const bool valid = selection >= 0 && selection < Count();
    if (index) *index = valid ? selection : -1;
    return valid ? items[static_cast<std::size_t>(selection)].get() : nullptr;
  }
  int Count() const { return static_cast<int>(items.size()); }

  std::vector<std::unique_ptr<Item>> items;
  int selection = -1;
};
