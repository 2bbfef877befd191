// The optimizer's presets file: read into a list, every preset written and
// read once more; the second reading must give the same file.
#include <sstream>

#include "core/document/app_paths.h"
#include "fuzz_support.h"
#include "tools/optimizer/net_opt_presets_file.h"
#include "tools/optimizer/net_opt_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  const std::string path = session.file(AppPaths::kOptimizerPresets);
  session.writeFile(AppPaths::kOptimizerPresets, AsText(data, size));
  NetOptPresetList list;
  LoadNetOptPresets(path, list, session.prompter);
  std::ostringstream first;
  list.Write(first);
  NetOptPresetList again;
  std::istringstream in(first.str());
  again.Read(in);
  std::ostringstream second;
  again.Write(second);
  if (first.str() != second.str()) __builtin_trap();
  return 0;
}
