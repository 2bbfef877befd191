// A measurement file of the near-field/far-field merge tool: added to the
// calculator (plain, with the baffle step and with the diffraction model)
// and to both lists of the merger, summed, merged, copied, saved and pasted
// back. Every result the tool shows must stay finite.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "tools/merge/lumo_tool.h"

namespace {

void RequireFinite(const std::vector<double>& values) {
  for (double v : values)
    if (!std::isfinite(v)) std::abort();
}

LumoTool& Tool() {
  static std::unique_ptr<LumoTool> tool = std::make_unique<LumoTool>(*Session().context);
  return *tool;
}

void Calculate(LumoTool& tool, const std::string& path) {
  tool.SetPage(0);
  for (int model = 0; model < 3; ++model) {
    if (!tool.add.AddItem(path)) std::abort();
    TAddData& item = *tool.add.list.items.back();
    item.baffleModel = model;
    item.sideMount = model == 2;
  }
  tool.Recompute();
  RequireFinite(tool.add.totalDb);
  RequireFinite(tool.add.totalPhase);
  tool.CopyResult();
  while (tool.add.Count() > 0) tool.add.RemoveItem(0);
}

void MergeBothWays(LumoTool& tool, const std::string& path, const std::string& saved) {
  tool.SetPage(1);
  tool.merge.AddItem(TMerge::Lower, path);
  tool.merge.AddPasted(TMerge::Upper, "pasted");
  tool.Recompute();
  RequireFinite(tool.merge.resultDb);
  tool.merge.AddItem(TMerge::Upper, path);
  tool.merge.AddItem(TMerge::Lower, saved);
  tool.Recompute();
  RequireFinite(tool.merge.resultDb);
  RequireFinite(tool.merge.resultPhase);
  tool.merge.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  LumoTool& tool = Tool();
  tool.settings.Reset();
  const std::string path = session.writeFile("measurement.frd", AsText(data, size));
  Calculate(tool, path);
  // The copied result, saved and read back, is itself a measurement file.
  const std::string saved = session.file("result.txt");
  tool.SaveResult(saved);
  MergeBothWays(tool, path, saved);
  return 0;
}
