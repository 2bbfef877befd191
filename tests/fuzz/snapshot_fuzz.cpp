// A snapshot file (.snp, or the store's own file) opened into a store that
// holds items already (in its first group and its last: the file's groups
// replace them in order, and a file of fewer groups leaves the last one);
// the store is then redrawn, saved and read once more.
#include <sstream>

#include "fuzz_support.h"
#include "shell/snapshot_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  const std::string path = session.writeFile("input.snp", AsText(data, size));
  SnapshotStore store;
  const double f[] = {20, 200, 2000, 20000};
  const double v[] = {80, 85, 90, 70};
  for (int kind : {0, SnapshotStore::kGroups - 1}) store.AddItem(v, f, 4, 1, kind);
  if (LoadSnapshotFile(store, path).result != SnapshotOpen::Read) return 0;
  for (SnapshotGroup& group : store.groups) {
    if (group.count() > SnapshotGroup::kMaxItems) __builtin_trap();
    group.UpdateCurves(store);
  }
  if (store.fHigh < store.fLow + 100 || store.maxZ < store.minZ + 1) __builtin_trap();
  std::ostringstream out;
  store.Save(out);
  SnapshotStore again;
  std::istringstream in(std::string(out.view()));
  std::string first;
  std::getline(in, first);
  // What the store writes reads back as it is: nothing is named replaced.
  if (!again.Load(in).replaced.empty()) __builtin_trap();
  std::ostringstream out2;
  again.Save(out2);
  if (out2.view() != out.view()) __builtin_trap();
  return 0;
}
