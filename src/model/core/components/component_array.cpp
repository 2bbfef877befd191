#include "component_array.h"

#include <algorithm>

#include "component_base.h"
#include "part_walk.h"

TComponentArray::~TComponentArray() { Destroy(); }

void TComponentArray::Append(TComponentBase* component) {
  // A linked component is in a chain already; a second link would loop.
  if (!component || component->next || component == tail_) return;
  if (!tail_) {
    // Find the end once; later appends go straight there (a file of 1000
    // sections would otherwise walk the chain 1000 times).
    TComponentBase** link = &head;
    while (*link) {
      if (*link == component) return;
      link = &(*link)->next;
    }
    *link = component;
  } else {
    tail_->next = component;
  }
  tail_ = component;
}

bool TComponentArray::Unlink(TComponentBase* component) {
  for (TComponentBase** link = &head; *link; link = &(*link)->next) {
    if (*link != component) continue;
    *link = component->next;
    component->next = nullptr;
    if (component == tail_) tail_ = nullptr;
    // Keep no dangling entries until the next rebuild.
    for (auto& list : lists_) std::erase(list, component);
    return true;
  }
  return false;
}

void TComponentArray::Rebuild() {
  listsStale = false;
  previous_.swap(lists_);
  // Room for what the last rebuild filed: a design rebuilt as it stands
  // files without growing a list.
  for (int k = 0; k < CL_COUNT; ++k) {
    lists_[k].clear();
    lists_[k].reserve(previous_[k].size());
  }
  ForEachPart(head, [this](TComponentBase& c) { c.AddToArray(this); });
  if (lists_ != previous_) ++generation_;
}

void TComponentArray::Forget(TComponentBase* component) {
  ++generation_;
  for (auto& list : lists_) std::erase(list, component);
}

bool TComponentArray::File(int which, TComponentBase* component) {
  if (which < 0 || which >= CL_COUNT) return false;
  auto& list = lists_[which];
  if (static_cast<int>(list.size()) >= kCapacity) return false;
  list.push_back(component);
  return true;
}

void TComponentArray::ClearSelection() {
  for (TComponentBase* c : lists_[CL_ALL]) c->ClearSelection();
}

void TComponentArray::RemoveRadiator(int k) {
  constexpr int last = TComponentBase::kMaxRadiators - 1;
  if (k < 0 || k > last) return;
  for (TComponentBase* c : lists_[CL_ALL]) {
    auto& flags = c->optToRadiator;
    std::copy(flags.begin() + k + 1, flags.end(), flags.begin() + k);
    flags[last] = false;
  }
}

void TComponentArray::Destroy() {
  for (auto& list : lists_) list.clear();
  ++generation_;
  TComponentBase* c = head;
  head = nullptr;
  tail_ = nullptr;
  while (c) {
    TComponentBase* following = c->next;
    c->ReleaseData();
    delete c;
    c = following;
  }
}
