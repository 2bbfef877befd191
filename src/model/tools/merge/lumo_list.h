#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/document/prompter.h"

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

  // Appends the item make() creates and selects it; when the list is full,
  // the warning "Only 10 items allowed" instead, and nothing is created.
  template <typename Make>
  bool Add(Prompter& prompter, Make&& make) {
    if (Count() >= kMaxItems) {
      prompter.warning("Only " + std::to_string(kMaxItems) + " items allowed", "Add item");
      return false;
    }
    items.push_back(make());
    selection = Count() - 1;
    return true;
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
