// e2e_baffle_fixture <xcheck dir> <test data dir>: the project a new user
// makes of the ideal closed box (closed_box_ideal.kav) on the 20..20000 Hz
// grid, written as <test data dir>/loudspeaker/e2e_baffle.kav with its unit
// file beside it:
// - "free": the box as it is, its reference curve named C:\Meas\gone.frd
//   (a file that does not exist);
// - "baffle": the unit centred on a 0.3 m square baffle ("Add"), its
//   reference line shown, and the extra transfer function
//   ..\meas\plus3db.frd (a flat +3 dB curve with tabs and CR LF).
// Both names are written as a Windows project would hold them.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/app_paths.h"
#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/headless_context.h"
#include "core/document/project_file.h"
#include "dump_registry.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "core/curves/data.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"

namespace {

namespace fs = std::filesystem;

template <class T>
T* First(TGenFilter& design, int type) {
  for (TComponentBase* c : design.components.list(CL_ALL))
    if (c->typeId == type) return static_cast<T*>(c);
  return nullptr;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

int MakeE2eBaffleFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 2, "e2e_baffle_fixture <xcheck dir> <test data dir>")) return 2;
  StreamPrompter prompter;
  HeadlessContext context(AppPaths::FromEnvironment("."), prompter);
  const fs::path source = fs::absolute(args[0]) / "closed_box_ideal.kav";
  const fs::path dir = fs::absolute(args[1]) / "loudspeaker";
  const fs::path unitFile = dir / "e2e_woofer_ideal.unt";
  const fs::path transfer = fs::absolute(args[1]) / "meas" / "plus3db.frd";
  std::vector<std::unique_ptr<TGenFilter>> designs;
  for (const char* name : {"free", "baffle"}) {
    ProjectReadResult read = ReadProjectFile(source.string(), context);
    if (read.designs.size() != 1) {
      std::cerr << "cannot read " << source << '\n';
      return 1;
    }
    TGenFilter& d = *read.designs[0];
    d.nickName = name;
    d.projectDir = dir.string() + "/";
    auto& range = *d.Settings().activeRange;
    range.fLowW = range.fLow = 20;
    range.fHighW = range.fHigh = 20000;
    range.nPoint = 1000;
    range.logFScale = true;
    d.Settings().BuildFrequencyGrid();
    auto* driver = First<TTSDriverComponent>(d, CT_TSDRIVER);
    if (!driver || !driver->unit().SaveToFile(unitFile.string())) return 1;
    designs.push_back(std::move(read.designs[0]));
  }
  designs[0]->Settings().refSettings.fileName = "C:\\Meas\\gone.frd";

  TGenFilter& baffled = *designs[1];
  auto* rad = First<TRadiationComponent>(baffled, CT_RADIATION);
  auto* baffle = static_cast<TBaffleComponent*>(CreateComponent(CT_BAFFLE, &baffled));
  if (!rad || !baffle) return 1;
  baffle->pt[0] = {150, 40};
  baffle->UpdateGeometry();
  baffled.components.Append(baffle);
  baffled.components.Rebuild();
  baffle->W = baffle->H = 0.3;
  baffle->xo = baffle->yo = 0.15;
  rad->baffleRef = baffle->num;
  rad->dType = 1;
  rad->showRef = true;
  rad->tFuncEnable = true;
  rad->tFuncData->LoadFromFile(transfer.string());

  std::vector<TGenFilter*> raw{designs[0].get(), designs[1].get()};
  const std::string path = (dir / "e2e_baffle.kav").string();
  if (!WriteProjectFile(path, raw, context.prompter())) {
    std::cerr << "cannot write " << path << '\n';
    return 1;
  }
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  Replace(text, "\n../meas/plus3db.frd\n", "\n..\\meas\\plus3db.frd\n");
  std::ofstream(path, std::ios::binary) << text;
  std::cout << path << '\n';
  context.paths().releaseTemp();
  return 0;
}

const DumpRegistration kRegistration("e2e_baffle_fixture", MakeE2eBaffleFixture);

}  // namespace
