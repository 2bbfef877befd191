#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "core/document/text_format.h"
#include "dump_registry.h"
#include "shell/snapshot_store.h"

namespace {

std::string_view Exact(double v, char (&buf)[32]) {
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

// snapshot_resample <step>: source points "f v" from standard input, one a
// line; writes the snapshot store's grid and the item's resampled data, or
// only the header when no item was taken.
int DumpSnapshotResample(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  std::vector<double> f, v;
  std::string a, b;
  while (std::cin >> a >> b) {
    f.push_back(ParseDouble(a));
    v.push_back(ParseDouble(b));
  }
  SnapshotStore store;
  const SnapshotItem* item = store.AddItem(v.data(), f.data(), static_cast<int>(f.size()),
                                           ParseInt(args[0]), 0);
  char buf[32], buf2[32];
  std::cout << "F,data\n";
  if (!item) return 0;
  for (int j = 0; j < SnapshotStore::kPoints; ++j)
    std::cout << Exact(store.F[j], buf) << ',' << Exact(item->data[j], buf2) << '\n';
  return 0;
}

const DumpRegistration registration("snapshot_resample", DumpSnapshotResample);

}  // namespace
