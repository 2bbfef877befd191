#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "shell/snapshot_store.h"

// A store of one snapshot (its author "me"), as the program writes it.
inline std::string StoreWithOneSnapshot() {
  SnapshotStore store;
  std::vector<double> f, v;
  for (int i = 0; i < 100; ++i) {
    f.push_back(20.0 + 200.0 * i);
    v.push_back(80.0);
  }
  store.AddItem(v.data(), f.data(), 100, 1, 0)->author = "me";
  std::ostringstream out;
  store.Save(out);
  return out.str();
}
