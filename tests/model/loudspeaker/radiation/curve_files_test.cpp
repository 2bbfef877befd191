// The measured curves of the acoustic elements read real files onto the
// owning design's grid: the T/S unit's HF response and the radiation
// element's extra transfer function.
#include <cmath>

#include "audio_grid.h"
#include "../acoustic_fixture.h"
#include "core/document/project_paths.h"
#include "../data_test_support.h"
#include "loudspeaker/radiation/curve_files.h"
#include "loudspeaker/radiation/radiation_component.h"

namespace {

class CurveOwners : public PartsTest {
 protected:
  CurveOwners() { UseAudioGrid(design, 200); }
  // The first grid index at or above f.
  int IndexAt(double f) const {
    int i = 0;
    while (i + 1 < GetFreqPointCount() && design.Settings().f[i] < f) ++i;
    return i;
  }
};

TEST_F(CurveOwners, TSSpeakerHfCurveIsAMeasuredSplCurveOfTheDesign) {
  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  TTSSpeaker& unit = driver->unit();
  ASSERT_TRUE(unit.hf.data);
  EXPECT_EQ(unit.hf.data->Kind(), TDataKind::Spl);
  EXPECT_EQ(unit.hf.data->Context(), &design.dataContext());
  // A default unit names no file: nothing read, nothing missing.
  EXPECT_FALSE(LoadHFData(unit.hf));
  EXPECT_TRUE(ctx.missingFiles.empty());

  // The woofer's HF file is named relative to the project directory.
  const std::string path = TestDataPath("loudspeaker/woofer17.unt");
  design.projectDir = DirectoryOfPath(path);
  const TTSSpeaker::LoadResult result = unit.LoadFromFile(path);
  EXPECT_TRUE(result.unitRead);
  EXPECT_TRUE(result.hfRead);
  EXPECT_TRUE(unit.hf.data->valid);
  EXPECT_TRUE(ctx.missingFiles.empty());
  // Flat 88 dB between 200 Hz and 2.7 kHz, the phase falling 2° a step.
  const int i = IndexAt(1000);
  EXPECT_NEAR(unit.hf.data->mag[i], 88.0, 1e-9);
  EXPECT_LT(unit.hf.data->phase[i], -18.0);
  EXPECT_GT(unit.hf.data->phase[i], -24.0);
}

TEST_F(CurveOwners, TSSpeakerHfFileThatIsGoneIsReportedAndFlat) {
  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  TTSSpeaker& unit = driver->unit();
  const std::string dir = MakeTestDir("curve_owners_hf");
  WriteTextFile(dir + "/unit.unt",
                " Driver unit\n {\n  hf.enable=1\n  hf.fName=\nC:\\Meas\\gone_hf.txt\n"
                "  <##++--ENDOFSTRING--++##> \n }\n");
  const TTSSpeaker::LoadResult result = unit.LoadFromFile(dir + "/unit.unt");
  EXPECT_TRUE(result.unitRead);
  EXPECT_FALSE(result.hfRead);
  EXPECT_FALSE(unit.hf.data->valid);
  EXPECT_EQ(unit.hf.data->data[5], TComplex(1, 0));
  EXPECT_EQ(ctx.missingFiles, std::vector<std::string>{"C:\\Meas\\gone_hf.txt"});
  // Reloading after a grid change goes through the same reader.
  ctx.missingFiles.clear();
  driver->ReloadData();
  EXPECT_EQ(ctx.missingFiles.size(), 1u);
}

TEST_F(CurveOwners, RadiationTransferFunctionReadsItsFileOntoTheGrid) {
  auto* rad = Add<TRadiationComponent>(CT_RADIATION);
  ASSERT_TRUE(rad->tFuncData);
  EXPECT_EQ(rad->tFuncData->Kind(), TDataKind::Spl);
  const std::string dir = MakeTestDir("curve_owners_tf");
  WriteTextFile(dir + "/plus3.frd", "10\t3\t0\r\n100000\t3\t0\r\n");
  SetTransferFunctionFile(*rad, {dir + "/plus3.frd", false, true});
  EXPECT_TRUE(rad->tFuncData->valid);
  for (int i = 0; i < GetFreqPointCount(); ++i) ASSERT_NEAR(rad->tFuncData->mag[i], 3.0, 1e-9);
  EXPECT_NEAR(std::abs(rad->tFuncData->data[7]), std::pow(10.0, 3.0 / 20), 1e-12);

  // A block naming a file that is gone: flat, and reported once.
  SetTransferFunctionFile(*rad, {dir + "/gone.frd", false, true});
  EXPECT_FALSE(rad->tFuncData->valid);
  EXPECT_EQ(rad->tFuncData->data[7], TComplex(1, 0));
  EXPECT_EQ(ctx.missingFiles, std::vector<std::string>{dir + "/gone.frd"});
  // A saved flag that is clear reads nothing.
  ctx.missingFiles.clear();
  SetTransferFunctionFile(*rad, {dir + "/plus3.frd", false, false});
  EXPECT_FALSE(rad->tFuncData->valid);
  EXPECT_TRUE(ctx.missingFiles.empty());
}

}  // namespace
