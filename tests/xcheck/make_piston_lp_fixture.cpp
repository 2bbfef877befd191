// piston_lp_fixture <xcheck dir>: closed_box_ideal.kav with the 20
// listening positions shown, written as closed_box_ideal_lp.kav for the
// piston-directivity cross-check. Positions 0..17 lie in the horizontal
// plane at -85..85° in steps of 10°, 18 at (0°, 30°) and 19 at (30°, 30°);
// far field. Run once when closed_box_ideal.kav changes.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/project_file.h"
#include "dump_registry.h"
#include "fixture_builder.h"

namespace {

namespace fs = std::filesystem;

int MakePistonLpFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "piston_lp_fixture <xcheck dir>")) return 2;
  FixtureSession session;
  const fs::path dir = fs::absolute(args[0]);
  ProjectReadResult read =
      ReadProjectFile((dir / "closed_box_ideal.kav").string(), session.context);
  if (read.designs.size() != 1) {
    std::cerr << "cannot read closed_box_ideal.kav\n";
    return 1;
  }
  TGenFilter& design = *read.designs[0];
  design.nickName = "closed_box_ideal_lp";
  TGenSettings& st = design.Settings();
  st.infDist = true;
  for (int k = 0; k < TGenSettings::kPositions; ++k) {
    auto& position = st.overlaySettings[k];
    position.show = true;
    position.phiX = k < 18 ? -85 + 10 * k : k == 18 ? 0 : 30;
    position.phiY = k < 18 ? 0 : 30;
    position.UpdateLabel();
  }
  const std::string path = (dir / "closed_box_ideal_lp.kav").string();
  return WriteFixture(path, {&design}, session.context) ? 0 : 1;
}

const DumpRegistration kRegistration("piston_lp_fixture", MakePistonLpFixture);

}  // namespace
