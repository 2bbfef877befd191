// Files of lone CRs, as a user could be handed them, through the real
// readers. Before, each took time growing with the square of its size (a
// 200 kB project over 20 s, a 400 kB curve 104 s, a 1 MB Praxis file 280 s,
// a 300 kB recent-files list 70 s); these finish only when reading is linear.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/components/component_types.h"
#include "core/curves/data.h"
#include "core/document/gen_filter.h"
#include "core/document/project_file.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_import.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "recording_context.h"
#include "shell/recent_files.h"

namespace {

std::string Crs(std::size_t n) { return std::string(n, '\r'); }

std::string Write(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string UnitText(const TTSSpeaker& unit) {
  std::ostringstream out;
  unit.WriteText(out, false);
  return out.str() + unit.fileName + unit.manufacturer + unit.model;
}

TEST(LoneCrFiles, EveryReaderTakesThemInTimeLinearInTheirSize) {
  const std::string dir = MakeTestDir("lone_cr_files");
  RecordingContext ctx;

  // A project: the design block around 200 kB of CRs.
  const ProjectReadResult project =
      ReadProjectFile(Write(dir, "crs.kav", "GenFilter\r{\r" + Crs(200000) + "}\r"), ctx);
  EXPECT_TRUE(project.opened);
  EXPECT_EQ(project.designs.size(), 1u);

  // A measured curve: two points with 400 kB of CRs between them.
  GridDataContext grid;
  grid.SetLogGrid(20, 20000, 100);
  TData curve(&grid, TDataKind::Spl);
  EXPECT_TRUE(curve.LoadFromFile(Write(dir, "crs.frd", "20 80 0\r" + Crs(400000) + "20000 80 0\r")));
  EXPECT_NEAR(std::abs(curve.data[50]), 1e4, 1);

  // A recent-files list: the release line and 300 kB of CRs.
  RecentFiles recent;
  EXPECT_EQ(recent.LoadRecentFiles(Write(dir, "Quenor_init.kav", "release=6 34 0 20080813\r" + Crs(300000))), "");
  EXPECT_TRUE(recent.recentFiles.empty());

  // A Praxis file of 1 MB (under the import's limit) that holds no value.
  TGenFilter design(ctx, false);
  auto* driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
  design.components.Append(driver);
  design.modified = false;
  const std::string before = UnitText(driver->unit());
  const std::string praxis = "x\rPraxis\r" + Crs(kMaxImportTextBytes - 9);
  ASSERT_EQ(praxis.size(), kMaxImportTextBytes);
  const std::string path = Write(dir, "crs.txt", praxis);
  EXPECT_FALSE(ImportUnitFile(*driver, ImportKind::Praxis, path));
  EXPECT_FALSE(design.modified) << "an import that reads nothing marks nothing modified";
  EXPECT_EQ(UnitText(driver->unit()), before);
  EXPECT_TRUE(ctx.posted.empty());
  ASSERT_FALSE(ctx.script().shown.empty());
  EXPECT_EQ(ctx.script().shown.back().text, "No parameter was imported from \"" + path + "\".");
  EXPECT_EQ(ctx.script().shown.back().caption, "TS parameter import");
}

}  // namespace
