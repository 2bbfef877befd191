// Project files holding processor blocks (tests/data/dsp/processors_*.kav,
// written by `quenor_xcheck_dump processor_files_fixture`): the round trip,
// files of older programs, hostile values and reopening snapped values.
#include <cmath>
#include <fstream>
#include <sstream>

#include "file_bytes.h"
#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/document/project_file.h"
#include "core/settings/gen_settings.h"
#include "dsp/dcx2496.h"
#include "dsp/drive_rack_blocks.h"
#include "dsp/naim_biquad.h"
#include "dsp/xta.h"
#include "processor_test_support.h"
#include "scripted_prompter.h"

namespace {

template <class Block>
Block* FirstOf(TGenFilter& design, int type) {
  for (TComponentBase* c : design.components.list(CL_ALL))
    if (c->typeId == type) return dynamic_cast<Block*>(c);
  return nullptr;
}

class ProcessorFiles : public ProcessorFixture {
 protected:
  ProcessorFiles() : dir(MakeTestDir("processor_files")) {}

  std::vector<std::unique_ptr<TGenFilter>> Read(const std::string& path) {
    ProjectReadResult read = ReadProjectFile(path, ctx);
    EXPECT_TRUE(read.opened) << path;
    return std::move(read.designs);
  }
  // The designs written as one file and its text.
  std::string Written(const std::vector<std::unique_ptr<TGenFilter>>& designs, const std::string& name) {
    std::vector<TGenFilter*> raw;
    for (const auto& d : designs) raw.push_back(d.get());
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(WriteProjectFile(path, raw, ctx.prompter()));
    return FileBytes(path);
  }

  std::string dir;
};

// One block of each type with a value other than the default in every key
// reads and writes back byte for byte.
TEST_F(ProcessorFiles, RoundTripFileWritesBackByteForByte) {
  const std::string path = TestDataPath("dsp/processors_roundtrip.kav");
  auto designs = Read(path);
  ASSERT_EQ(designs.size(), 1u);
  EXPECT_TRUE(ctx.script().shown.empty());
  TGenFilter& d = *designs[0];
  auto* xo = FirstOf<TDriveRackXOComponent>(d, CT_DRIVERACK_XO);
  auto* naim = FirstOf<TNaimDSPBiQuadComponent>(d, CT_NAIM_BIQUAD);
  ASSERT_NE(xo, nullptr);
  ASSERT_NE(naim, nullptr);
  EXPECT_TRUE(xo->data[0].bypass);
  EXPECT_TRUE(xo->data[0].invert);
  EXPECT_EQ(naim->sampleRate, 96000);
  EXPECT_TRUE(naim->useGlobalFs);
  EXPECT_EQ(Written(designs, "roundtrip.kav"), FileBytes(path));
}

// A file without the DriveRack "bypass" and the Naim rate lines reads with
// their defaults and is written back with those lines in place.
TEST_F(ProcessorFiles, OldFileReadsDefaultsAndGainsTheNewLines) {
  auto designs = Read(TestDataPath("dsp/processors_old.kav"));
  ASSERT_EQ(designs.size(), 1u);
  EXPECT_TRUE(ctx.script().shown.empty());
  TGenFilter& d = *designs[0];
  EXPECT_FALSE(FirstOf<TDriveRackXOComponent>(d, CT_DRIVERACK_XO)->data[0].bypass);
  EXPECT_FALSE(FirstOf<TDriveRackEQComponent>(d, CT_DRIVERACK_EQ)->data[0].bypass);
  auto* naim = FirstOf<TNaimDSPBiQuadComponent>(d, CT_NAIM_BIQUAD);
  EXPECT_EQ(naim->sampleRate, 44100);
  EXPECT_FALSE(naim->useGlobalFs);
  EXPECT_EQ(Written(designs, "old.kav"), FileBytes(TestDataPath("dsp/processors_old.expected.kav")));
}

// A bypassed DriveRack XO and a Naim block at the global 48000 Hz keep
// their settings and their transfer functions through a save and reopen.
TEST_F(ProcessorFiles, BypassAndGlobalRateSurviveReopening) {
  auto designs = Read(TestDataPath("dsp/processors_roundtrip.kav"));
  ASSERT_EQ(designs.size(), 1u);
  TGenFilter& d = *designs[0];
  d.Settings()._fs = 48000;
  auto* naim = FirstOf<TNaimDSPBiQuadComponent>(d, CT_NAIM_BIQUAD);
  naim->bypass = false;
  const TComplex* s = d.Settings().s.data();
  auto responses = [s](TGenFilter& design) {
    auto* x = FirstOf<TDriveRackXOComponent>(design, CT_DRIVERACK_XO);
    auto* n = FirstOf<TNaimDSPBiQuadComponent>(design, CT_NAIM_BIQUAD);
    x->Compute(s);
    n->Compute(s);
    std::vector<TComplex> h(x->totalResp.H.begin(), x->totalResp.H.end());
    h.insert(h.end(), n->response.begin(), n->response.end());
    return h;
  };
  const std::vector<TComplex> before = responses(d);
  Written(designs, "reopen.kav");
  auto back = Read(dir + "/reopen.kav");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->Settings()._fs, 48000);
  auto* xo = FirstOf<TDriveRackXOComponent>(*back[0], CT_DRIVERACK_XO);
  auto* n = FirstOf<TNaimDSPBiQuadComponent>(*back[0], CT_NAIM_BIQUAD);
  EXPECT_TRUE(xo->data[0].bypass);
  EXPECT_TRUE(n->useGlobalFs);
  EXPECT_EQ(responses(*back[0]), before);
  EXPECT_EQ(xo->totalResp.H[0], TComplex(-1.0));  // bypassed and inverted
}

// Out-of-range values clamp with one warning per block naming them; every
// clamped block responds finitely; a band on at Q 0 makes its design
// Q of 0, outside the field's range, keeps its default and is named; the
// file ends inside an EQ block, keeps what was read and says that it ends
// early.
TEST_F(ProcessorFiles, HostileFileClampsWarnsAndStaysFinite) {
  auto designs = Read(TestDataPath("dsp/processors_hostile.kav"));
  ASSERT_EQ(designs.size(), 8u);
  struct Expected {
    const char* design;
    std::vector<std::string> notes;
  };
  const std::vector<Expected> expected = {
      {"hostile DriveRack XO", {"LPFilter xoType=200 (12 is used)"}},
      {"hostile DriveRack EQ",
       {"driveRackModel=9 (6 is used)", "eqMode480=4 (3 is used)", "eqMode260=7 (3 is used)",
        "PEQ1 eqSlope=9 (4 is used)"}},
      {"hostile DCX2496", {"HPFilter xoType=11 (10 is used)", "EQ3 eqType=3 (2 is used)", "EQ3 eqSlope=5 (1 is used)"}},
      {"hostile XTA", {"LPFilter xoType=8 (7 is used)", "EQ2 eqType=255 (2 is used)"}},
      {"hostile Naim type", {"biQuadType=9 (4 is used)", "Nf=7 (2 is used)"}},
      {"hostile Naim order", {"Nf=0 (1 is used)"}},
      {"hostile DCX2496 Q 0", {"Q_=0.000000000e+00 (1.000000000e+00 is used)"}},
  };
  // Then the file's message: it ends early.
  const auto& shown = ctx.script().shown;
  ASSERT_EQ(shown.size(), expected.size() + 1);
  EXPECT_NE(shown.back().text.find(TGenFilter::kEndsEarlyNote), std::string::npos) << shown.back().text;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(designs[k]->nickName, expected[k].design);
    for (const std::string& note : expected[k].notes)
      EXPECT_NE(shown[k].text.find(note), std::string::npos) << note << " in " << shown[k].text;
  }
  for (std::size_t k = 0; k < expected.size(); ++k) {
    TGenFilter& d = *designs[k];
    EXPECT_FALSE(d.singular) << d.nickName;
    for (int i = 0; i < GetFreqPointCount(); ++i)
      ASSERT_TRUE(std::isfinite(d.tfMag[static_cast<std::size_t>(i)])) << d.nickName << " " << i;
  }
  auto* xo = FirstOf<TDriveRackXOComponent>(*designs[0], CT_DRIVERACK_XO);
  EXPECT_EQ(xo->lpFilter.data[0].xoType, 12);
  auto* eq = FirstOf<TDriveRackEQComponent>(*designs[1], CT_DRIVERACK_EQ);
  EXPECT_EQ(eq->data[0].driveRackModel, 6);
  EXPECT_EQ(eq->data[0].eqMode260, 3);
  EXPECT_EQ(eq->data[0].eqMode480, 3);
  EXPECT_EQ(eq->peq[0].data[0].eqSlope, 4);
  auto* dcx = FirstOf<TBehringerDCX2496Component>(*designs[2], CT_DCX2496);
  EXPECT_EQ(dcx->hpFilter.data[0].xoType, 10);
  EXPECT_EQ(dcx->bands[2].data[0].eqType, 2);
  EXPECT_EQ(dcx->bands[2].data[0].eqSlope, 1);
  auto* xta = FirstOf<TXTAXOComponent>(*designs[3], CT_XTA_XO);
  EXPECT_EQ(xta->lpFilter.data[0].xoType, 7);
  EXPECT_EQ(xta->bands[1].data[0].eqType, 2);
  auto* naimA = FirstOf<TNaimDSPBiQuadComponent>(*designs[4], CT_NAIM_BIQUAD);
  EXPECT_EQ(naimA->biQuadType, 4);
  EXPECT_EQ(naimA->Nf, 2);
  EXPECT_EQ(FirstOf<TNaimDSPBiQuadComponent>(*designs[5], CT_NAIM_BIQUAD)->Nf, 1);

  EXPECT_EQ(FirstOf<TBehringerDCX2496Component>(*designs[6], CT_DCX2496)->bands[0].data[0].Q_, 1.0);
  EXPECT_EQ(designs[7]->nickName, "hostile file end");
  auto* cut = FirstOf<TBehringerDCX2496Component>(*designs[7], CT_DCX2496);
  EXPECT_EQ(cut->bands[2].data[0].freq_, 4321);
  EXPECT_EQ(cut->bands[2].data[0].Q_, 2.5);
  EXPECT_EQ(cut->bands[2].data[0].gain_, 0);  // after the end of the file
}

// A DriveRack section saved with a snapped frequency, reopened three times,
// writes the same bytes each time (model 5 at 2000 Hz, model 0 at the
// former seam 100.7937 Hz).
TEST_F(ProcessorFiles, SnappedFrequenciesReopenUnchanged) {
  struct Case {
    int model;
    const char* freq;
  };
  for (Case c : {Case{5, "2.000000000e+03"}, Case{0, "1.007936840e+02"}}) {
    auto* first = AddBlock<TDriveRackXOComponent>(CT_DRIVERACK_XO);
    first->data[0].driveRackModel = static_cast<unsigned char>(c.model);
    first->lpFilter.data[0].xoType = 10;
    first->ApplyModel();
    std::string text = SectionOf(*first);
    const std::size_t at = text.find("freq.val=", text.find("LPFilter"));
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 9, text.find('\n', at) - at - 9, c.freq);
    std::string previous = text;
    for (int round = 0; round < 3; ++round) {
      auto* back = AddBlock<TDriveRackXOComponent>(CT_DRIVERACK_XO);
      LoadSection(*back, previous);
      back->nickName = first->nickName;
      const std::string again = SectionOf(*back);
      EXPECT_EQ(again, text) << "model " << c.model << " round " << round;
      previous = again;
    }
  }
  EXPECT_TRUE(ctx.script().shown.empty());
}

}  // namespace
