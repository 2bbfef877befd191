/*
 * Shares one cache per thread through a thread-local pointer: the outermost scope creates and owns
 * it, nested scopes own nothing, and closing the owner clears the pointer.
 */
#include "curve_load_cache.h"

#include "curve_load_cache_entries.h"

namespace {
thread_local CurveLoadCache* current = nullptr;
}

CurveLoadScope::CurveLoadScope() {
  if (current) return;
  owned_ = std::make_unique<CurveLoadCache>();
  current = owned_.get();
}

CurveLoadScope::~CurveLoadScope() {
  if (owned_) current = nullptr;
}

CurveLoadCache* CurveLoadScope::Current() { return current; }

// The returned pointer holds only until the next Store, which may move the entries.
const CurveLoadCache::Entry* CurveLoadCache::Find(const Key& key) const {
  for (const Entry& entry : entries_)
    if (entry.key == key) return &entry;
  return nullptr;
}

void CurveLoadCache::Store(Key key, Result result) {
  entries_.push_back({std::move(key), std::move(result)});
}
