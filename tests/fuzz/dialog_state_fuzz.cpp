// The page file of the driver editors ("tsdriveredits.cfg",
// "driveredits.cfg"): read with both editors' page counts, every index
// within its pages, written back and read again unchanged.
#include <cstdlib>

#include "fuzz_support.h"
#include "loudspeaker/driver_edit_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  const std::string path = session.writeFile("driveredits.cfg", AsText(data, size));
  const int pageCounts[][2] = {{2, 3}, {2, 2}};
  for (const auto& counts : pageCounts) {
    const DialogState state = ReadDialogStateFile(path, counts[0], counts[1], {1, 0});
    if (state.outer < 0 || state.outer >= counts[0] || state.inner < 0 || state.inner >= counts[1]) std::abort();
    const std::string copy = session.file("copy.cfg");
    if (!WriteDialogStateFile(copy, state)) std::abort();
    const DialogState again = ReadDialogStateFile(copy, counts[0], counts[1], {0, 0});
    if (again.outer != state.outer || again.inner != state.inner) std::abort();
  }
  return 0;
}
