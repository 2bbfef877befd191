// Within one load a measured curve file is read once, whatever number of
// parts name it (200 impedance-from-file parts naming one 42 MB curve took
// 251 s to open); the next load reads it afresh.
#include "core/curves/curve_load_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/curves/data.h"
#include "core/document/gen_filter.h"
#include "core/document/project_file.h"
#include "recording_context.h"

namespace {

// An impedance curve of a constant magnitude.
std::string WriteCurve(const std::string& path, int ohm) {
  std::ofstream(path, std::ios::binary) << "10 " << ohm << " 0\n30000 " << ohm << " 0\n";
  return path;
}

TEST(CurveLoadCache, AFileIsReadOncePerLoadAndAfreshAtTheNext) {
  const std::string dir = MakeTestDir("curve_load_cache");
  const std::string path = WriteCurve(dir + "/z.zma", 8);
  GridDataContext grid;
  grid.SetLogGrid(20, 20000, 50);
  {
    const CurveLoadScope load;
    TData first(&grid, TDataKind::Impedance);
    ASSERT_TRUE(first.LoadFromFile(path));
    WriteCurve(path, 16);
    TData second(&grid, TDataKind::Impedance);
    ASSERT_TRUE(second.LoadFromFile(path));
    EXPECT_NEAR(second.mag[10], 8, 1e-9) << "the file as the load first read it";
    EXPECT_EQ(second.fName, path);

    // Another grid or another kind of curve is another reading.
    GridDataContext finer;
    finer.SetLogGrid(20, 20000, 60);
    TData other(&finer, TDataKind::Impedance);
    ASSERT_TRUE(other.LoadFromFile(path));
    EXPECT_NEAR(other.mag[10], 16, 1e-9);
    {
      const CurveLoadScope inner;  // a stored set's load shares the outer cache
      TData third(&grid, TDataKind::Impedance);
      ASSERT_TRUE(third.LoadFromFile(path));
      EXPECT_NEAR(third.mag[10], 8, 1e-9);
    }
    // A missing file is remembered as missing, and each curve still reports it.
    grid.reporting = true;
    TData gone(&grid, TDataKind::Impedance);
    TData goneAgain(&grid, TDataKind::Impedance);
    EXPECT_FALSE(gone.LoadFromFile(dir + "/gone.zma"));
    EXPECT_FALSE(goneAgain.LoadFromFile(dir + "/gone.zma"));
    EXPECT_EQ(grid.missing.size(), 2u);
  }
  EXPECT_EQ(CurveLoadScope::Current(), nullptr);
  TData after(&grid, TDataKind::Impedance);
  ASSERT_TRUE(after.LoadFromFile(path));
  EXPECT_NEAR(after.mag[10], 16, 1e-9);
}

// A design's load shares the cache among its parts (here the scope the test
// holds open, which the load joins, shows it) and holds its own otherwise.
TEST(CurveLoadCache, TheImpedanceFilePartsOfALoadShareOneReading) {
  const std::string dir = MakeTestDir("curve_load_cache_design");
  const std::string path = WriteCurve(dir + "/z.zma", 8);
  RecordingContext ctx;
  std::string block;
  {
    TGenFilter design(ctx, false);
    design.projectDir = dir + "/";
    for (int k = 0; k < 200; ++k) {
      auto* part = static_cast<TPassiveComponent*>(CreateComponent(CT_COMPLEXZ, &design));
      part->current().file->fName = path;
      design.components.Append(part);
    }
    std::ostringstream out;
    WriteDesignBlock(out, design);
    block = out.str();
  }
  const auto load = [&] {
    auto design = std::make_unique<TGenFilter>(ctx, false);
    design->projectDir = dir + "/";
    std::istringstream in(block);
    EXPECT_TRUE(ReadDesignBlock(in, *design));
    std::vector<double> ohms;
    for (TComponentBase* c = design->components.head; c; c = c->next)
      ohms.push_back(std::abs(static_cast<TPassiveComponent*>(c)->FileImpedance(10)));
    return ohms;
  };
  for (double ohm : load()) ASSERT_DOUBLE_EQ(ohm, 8);
  {
    const CurveLoadScope held;  // the loads below join it
    for (double ohm : load()) ASSERT_DOUBLE_EQ(ohm, 8);
    WriteCurve(path, 16);
    for (double ohm : load()) ASSERT_DOUBLE_EQ(ohm, 8) << "read once, before the file changed";
  }
  const std::vector<double> afresh = load();
  ASSERT_EQ(afresh.size(), 200u);
  for (double ohm : afresh) ASSERT_DOUBLE_EQ(ohm, 16);
}

}  // namespace
