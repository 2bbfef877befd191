// The processor models against processor_ref.py (numpy/scipy): the script
// transcribes the devices' formulas on its own and adds scipy textbook
// filters; xcheck_processors_ref writes the CSVs and xcheck_processors runs
// these tests with QUENOR_PROCESSOR_REF naming the folder. Without it the
// tests skip.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "dsp/dcx2496.h"
#include "dsp/drive_rack_blocks.h"
#include "dsp/naim_biquad.h"
#include "dsp/xta.h"
#include "processor_test_support.h"

namespace {

struct Reference {
  std::vector<double> f;
  std::vector<TComplex> h;
};

Reference ReadReference(const std::string& path) {
  Reference r;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    double f = 0, re = 0, im = 0;
    fields >> f >> re >> im;
    r.f.push_back(f);
    r.h.emplace_back(re, im);
  }
  return r;
}

using DcxXO = TBehringerDCX2496XO::TCData;
using DcxEQ = TBehringerDCX2496EQ::TCData;

class ProcessorXcheck : public ProcessorFixture {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("QUENOR_PROCESSOR_REF");
    if (!dir) GTEST_SKIP() << "QUENOR_PROCESSOR_REF not set (ctest -R xcheck_processors)";
    folder = dir;
  }

  Reference Load(const std::string& name) {
    Reference r = ReadReference(folder + "/" + name + ".csv");
    EXPECT_GT(r.f.size(), 100u) << name;
    if (!r.f.empty()) Grid(r.f);
    return r;
  }

  // The model's H equals the transcription's to rounding.
  void ExpectSame(const std::string& name, const TComplex* h) {
    const Reference& r = refs[name];
    for (std::size_t i = 0; i < r.f.size(); ++i)
      ASSERT_LE(std::abs(h[i] - r.h[i]), 1e-9 * std::abs(r.h[i]) + 1e-15)
          << name << " at " << r.f[i] << " Hz: " << h[i] << " vs " << r.h[i];
  }

  // Within 0.02 dB and 0.2 degrees of scipy's filter wherever it is above -60 dB.
  void ExpectNearTextbook(const std::string& name, const TComplex* h) {
    const Reference& r = refs[name];
    int compared = 0;
    for (std::size_t i = 0; i < r.f.size(); ++i) {
      if (r.f[i] >= 24000 || 20 * std::log10(std::abs(r.h[i])) < -60) continue;
      ++compared;
      EXPECT_NEAR(20 * std::log10(std::abs(h[i])), 20 * std::log10(std::abs(r.h[i])), 0.02) << name << " " << r.f[i];
      EXPECT_NEAR(std::arg(h[i] / r.h[i]) * 57.29577951307855, 0, 0.2) << name << " " << r.f[i];
    }
    EXPECT_GT(compared, 50) << name;
  }

  template <class Block>
  Block* Computed(int type, const std::string& name, const std::function<void(Block&)>& set) {
    refs[name] = Load(name);
    auto* b = AddBlock<Block>(type);
    set(*b);
    b->Compute(design.Settings().s.data());
    return b;
  }

  std::string folder;
  std::map<std::string, Reference> refs;
};

TEST_F(ProcessorXcheck, Dcx2496Channels) {
  using Dcx = TBehringerDCX2496Component;
  auto* b = Computed<Dcx>(CT_DCX2496, "dcx_channel", [](Dcx& c) {
    c.data[0] = {false, true, -3.0, 0.0005};
    c.lpFilter.data[0] = DcxXO{3, 2500};
    c.hpFilter.data[0] = DcxXO{6, 60};
    c.bands[0].data[0] = DcxEQ{1, 0, 1000, 6, 2, true};
    c.bands[4].data[0] = DcxEQ{0, 1, 100, -4, 1, true};
    c.bands[8].data[0] = DcxEQ{2, 0, 8000, 3, 1, true};
    c.bands[5].data[0] = DcxEQ{1, 0, 500, 12, 3, false};
  });
  ExpectSame("dcx_channel", b->totalResp.H.data());
  const std::vector<std::pair<std::string, DcxXO>> lowPass = {{"dcx_lr48_lp", {10, 1500}}, {"dcx_but48_lp", {9, 12000}}};
  for (const auto& [name, xo] : lowPass)
    ExpectSame(name, Computed<Dcx>(CT_DCX2496, name, [&](Dcx& c) { c.lpFilter.data[0] = xo; })->totalResp.H.data());
  const std::vector<std::pair<std::string, DcxXO>> highPass = {{"dcx_bes24_hp", {7, 3000}}, {"dcx_but18_hp", {5, 80}}};
  for (const auto& [name, xo] : highPass)
    ExpectSame(name, Computed<Dcx>(CT_DCX2496, name, [&](Dcx& c) { c.hpFilter.data[0] = xo; })->totalResp.H.data());
  auto* lr = Computed<Dcx>(CT_DCX2496, "textbook_dcx_lr24", [](Dcx& c) { c.hpFilter.data[0] = DcxXO{8, 700}; });
  ExpectNearTextbook("textbook_dcx_lr24", lr->totalResp.H.data());
}

TEST_F(ProcessorXcheck, XtaChannels) {
  using Xta = TXTAXOComponent;
  using XO = TXTAXO::TCData;
  using EQ = TXTAEQ::TCData;
  auto* b = Computed<Xta>(CT_XTA_XO, "xta_channel", [](Xta& c) {
    c.data[0] = {false, false, 2.5, 0.001};
    c.lpFilter.data[0] = XO{3, 2000};
    c.hpFilter.data[0] = XO{5, 1200};
    c.bands[1].data[0] = EQ{1, 0, 300, -6, 4, true};
    c.bands[2].data[0] = EQ{0, 0, 60, 5, 1, true};
    c.bands[7].data[0] = EQ{2, 1, 5000, -3, 1, true};
  });
  ExpectSame("xta_channel", b->totalResp.H.data());
  ExpectSame("xta_bes12_lp",
             Computed<Xta>(CT_XTA_XO, "xta_bes12_lp", [](Xta& c) { c.lpFilter.data[0] = XO{1, 900}; })->totalResp.H.data());
  auto* but = Computed<Xta>(CT_XTA_XO, "textbook_xta_but24", [](Xta& c) { c.lpFilter.data[0] = XO{6, 1000}; });
  ExpectNearTextbook("textbook_xta_but24", but->totalResp.H.data());
}

TEST_F(ProcessorXcheck, DriveRackBlocks) {
  using XoBlock = TDriveRackXOComponent;
  auto filter = [](TDriveRackXO& f, int type, double fc) {
    f.data[0].xoType = static_cast<unsigned char>(type);
    f.data[0].freq.val = fc;
  };
  auto* xo = Computed<XoBlock>(CT_DRIVERACK_XO, "driverack_xo", [&](XoBlock& c) {
    c.data[0].delay_ = 0.0002;
    filter(c.lpFilter, 4, 1500);
    filter(c.hpFilter, 11, 100);
  });
  ExpectSame("driverack_xo", xo->totalResp.H.data());
  auto* odd = Computed<XoBlock>(CT_DRIVERACK_XO, "driverack_xo_odd", [&](XoBlock& c) {
    c.data[0].gain_ = 0;
    c.data[0].invert = true;
    filter(c.lpFilter, 3, 4000);
    filter(c.hpFilter, 5, 30);
  });
  ExpectSame("driverack_xo_odd", odd->totalResp.H.data());
  auto* bw = Computed<XoBlock>(CT_DRIVERACK_XO, "textbook_driverack_bw12", [&](XoBlock& c) {
    c.data[0].gain_ = 0;
    filter(c.lpFilter, 6, 5000);
  });
  ExpectNearTextbook("textbook_driverack_bw12", bw->totalResp.H.data());
  using EqBlock = TDriveRackEQComponent;
  auto band = [](TDriveRackEQ& b, int type, double fo, double gain, double q, int slope) {
    b.data[0].eqType = static_cast<unsigned char>(type);
    b.data[0].freq.val = fo;
    b.data[0].gain.val = gain;
    b.data[0].Q.val = q;
    b.data[0].eqSlope = static_cast<unsigned char>(slope);
  };
  auto* eq = Computed<EqBlock>(CT_DRIVERACK_EQ, "driverack_eq", [&](EqBlock& c) {
    c.data[0].gain_ = -1.5;
    band(c.peq[0], 1, 1007.9368, 4.5, 2.03, 2);
    band(c.peq[2], 0, 80, -6, 1, 1);
    band(c.peq[7], 2, 6000, 3, 1, 3);
  });
  ExpectSame("driverack_eq", eq->totalResp.H.data());
}

// The Naim block's kinds, its first order with 1/pi in long double, and the
// slope and corner guards (a shelf at K = 1e4, S = 2 above half the rate).
TEST_F(ProcessorXcheck, NaimBiQuad) {
  using Naim = TNaimDSPBiQuadComponent;
  struct Case {
    const char* name;
    int type, nf;
    double fo, q, k, s, gain, fs;
  };
  for (Case c : {Case{"naim_lp1", Naim::kLowPass, 1, 3000, 0.707, 2, 0.5, 2.0, 48000},
                 {"naim_hp2", Naim::kHighPass, 2, 150, 0.9, 2, 0.5, 1.0, 44100},
                 {"naim_ls", Naim::kLowShelf, 2, 200, 0.707, 4, 1.5, 1.0, 44100},
                 {"naim_hs_clamped", Naim::kHighShelf, 2, 30000, 0.707, 1e4, 2.0, 0.1, 48000}}) {
    auto* b = Computed<Naim>(CT_NAIM_BIQUAD, c.name, [&](Naim& n) {
      n.biQuadType = c.type;
      n.Nf = c.nf;
      n.fo.val = c.fo;
      n.Q.val = c.q;
      n.K.val = c.k;
      n.S.val = c.s;
      n.gain.val = c.gain;
      n.sampleRate = c.fs;
      n.SelectParams();
    });
    ExpectSame(c.name, b->response.data());
  }
}

}  // namespace
