// The processor models against processor_ref.py (numpy/scipy): the script
// transcribes the devices' formulas on its own and adds scipy textbook
// filters; xcheck_processors_ref writes the CSVs and xcheck_processors runs
// these tests with QUENOR_PROCESSOR_REF naming the folder. Without it the
// tests skip.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include <iostream>

#include "dsp/dcx2496.h"
#include "dsp/dcx2496_grid.h"
#include "dsp/xta_grid.h"
#include "dsp/drive_rack_blocks.h"
#include "dsp/naim_biquad.h"
#include "dsp/xta.h"
#include "processor_test_support.h"
#include "core/support/angles.h"

namespace {

// Compares the complex responses and frequency snaps of the processor models with reference data
// read from a folder. For a single case, Computed loads the reference, which also sets the
// design's frequency grid, then configures a block and computes it; the Expect helpers look the
// reference up again by name. The sweep sets one grid for all its cases and reads a text manifest
// in step with a binary file of curves, computing each case through SweepBlocks. The snap test
// needs no grid and compares single numbers by their bits.
struct Reference {
  std::vector<double> f;
  std::vector<TComplex> h;
};

// Rows hold frequency, real and imaginary part; commas become spaces so that stream extraction can
// split them. A file that does not open gives an empty Reference, which Load reports.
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
  // A skip raised in SetUp also keeps the test body from running, so the tests can rely on folder
  // being set.
  void SetUp() override {
    const char* dir = std::getenv("QUENOR_PROCESSOR_REF");
    if (!dir) GTEST_SKIP() << "QUENOR_PROCESSOR_REF not set (ctest -R xcheck_processors)";
    folder = dir;
  }

  // Also makes the file's frequencies the design's grid, so model and reference points share their
  // indices. A missing file fails the row count, and the grid is then left as it was.
  Reference Load(const std::string& name) {
    Reference r = ReadReference(folder + "/" + name + ".csv");
    EXPECT_GT(r.f.size(), 100u) << name;
    if (!r.f.empty()) Grid(r.f);
    return r;
  }

  // The model's H equals the transcription's to rounding.
  void ExpectSame(const std::string& name, const TComplex* h) {
    // Computed must have run for this name first: operator[] would otherwise add an empty
    // reference, and the loop would compare nothing.
    const Reference& r = refs[name];
    // The added 1e-15 keeps the bound above zero where the reference vanishes. ASSERT leaves only
    // this helper at the first bad point; the calling test goes on.
    for (std::size_t i = 0; i < r.f.size(); ++i)
      ASSERT_LE(std::abs(h[i] - r.h[i]), 1e-9 * std::abs(r.h[i]) + 1e-15)
          << name << " at " << r.f[i] << " Hz: " << h[i] << " vs " << r.h[i];
  }

  // Within 0.02 dB and 0.2 degrees of scipy's filter wherever it is above -60 dB.
  void ExpectNearTextbook(const std::string& name, const TComplex* h) {
    const Reference& r = refs[name];
    int compared = 0;
    for (std::size_t i = 0; i < r.f.size(); ++i) {
      // Points from 24 kHz up are left out as well. A reference of exactly zero gives minus
      // infinity dB and is skipped too.
      if (r.f[i] >= 24000 || 20 * std::log10(std::abs(r.h[i])) < -60) continue;
      ++compared;
      EXPECT_NEAR(20 * std::log10(std::abs(h[i])), 20 * std::log10(std::abs(r.h[i])), 0.02) << name << " " << r.f[i];
      // The angle of the quotient is the wrapped phase difference: 179.95 against -179.95 degrees
      // counts as 0.1 apart, not 359.9.
      EXPECT_NEAR(std::arg(h[i] / r.h[i]) * kDegreesPerRadian, 0, 0.2) << name << " " << r.f[i];
    }
    // Without this count the check would pass when every point had been skipped.
    EXPECT_GT(compared, 50) << name;
  }

  template <class Block>
  Block* Computed(int type, const std::string& name, const std::function<void(Block&)>& set) {
    // Loading comes first because it sets the grid that Compute evaluates on. The next call sets
    // another grid, so the tests compare each block before computing a new one.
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
    // Inverted, -3 dB and 0.5 ms late, with both crossover sides and several bands, so the case
    // also checks how the parts combine.
    c.data[0] = {false, true, -3.0, 0.0005};
    c.lpFilter.data[0] = DcxXO{3, 2500};
    c.hpFilter.data[0] = DcxXO{6, 60};
    c.bands[0].data[0] = DcxEQ{1, 0, 1000, 6, 2, true};
    // The fields are type, slope, frequency, gain, Q and on. The next line is thus a 12 dB/oct low
    // shelf of -4 dB at 100 Hz.
    c.bands[4].data[0] = DcxEQ{0, 1, 100, -4, 1, true};
    c.bands[8].data[0] = DcxEQ{2, 0, 8000, 3, 1, true};
    // Switched off: its 12 dB at 500 Hz is there to show up if an off band were to reach the
    // response.
    c.bands[5].data[0] = DcxEQ{1, 0, 500, 12, 3, false};
  });
  ExpectSame("dcx_channel", b->totalResp.H.data());
  const std::vector<std::pair<std::string, DcxXO>> lowPass = {{"dcx_lr48_lp", {10, 1500}}, {"dcx_but48_lp", {9, 12000}}};
  for (const auto& [name, xo] : lowPass) {
    const DcxXO& filter = xo;  // Clang 14 cannot capture a structured binding
    ExpectSame(name, Computed<Dcx>(CT_DCX2496, name, [&](Dcx& c) { c.lpFilter.data[0] = filter; })->totalResp.H.data());
  }
  const std::vector<std::pair<std::string, DcxXO>> highPass = {{"dcx_bes24_hp", {7, 3000}}, {"dcx_but18_hp", {5, 80}}};
  for (const auto& [name, xo] : highPass) {
    const DcxXO& filter = xo;
    ExpectSame(name, Computed<Dcx>(CT_DCX2496, name, [&](Dcx& c) { c.hpFilter.data[0] = filter; })->totalResp.H.data());
  }
  auto* lr = Computed<Dcx>(CT_DCX2496, "textbook_dcx_lr24", [](Dcx& c) { c.hpFilter.data[0] = DcxXO{8, 700}; });
  ExpectNearTextbook("textbook_dcx_lr24", lr->totalResp.H.data());
}

TEST_F(ProcessorXcheck, XtaChannels) {
  using Xta = TXTAXOComponent;
  using XO = TXTAXO::TCData;
  using EQ = TXTAEQ::TCData;
  auto* b = Computed<Xta>(CT_XTA_XO, "xta_channel", [](Xta& c) {
    c.data[0] = {false, false, 2.5, 0.001};
    // Type numbers do not carry over between the devices: 24 dB Linkwitz-Riley is 7 on the XTA and
    // 8 on the DCX2496.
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
    // The gain is not set here, so the new block's 1 dB is part of the compared response.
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
    // The new block's 1 dB has to go, since the textbook comparison allows only 0.02 dB.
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
      // Called once kind, order and parameters are written, and before Compute; SweepBlocks::Naim
      // keeps the same order.
      n.SelectParams();
    });
    ExpectSame(c.name, b->response.data());
  }
}

// --- The sweep: every crossover type, band type and Naim kind ---

// One case of sweep.txt computed through a fresh block of the model.
class SweepBlocks {
 public:
  // The design is held by reference and must outlive this object; its grid has to be set before
  // the first Compute.
  explicit SweepBlocks(TGenFilter& design) : design_(design) {}

  // The model's H for a case line, or empty for an unknown line.
  std::vector<TComplex> Compute(const std::string& line) {
    std::istringstream in(line);
    std::string what, device;
    in >> what;
    // Handled before the device is read, because a naim line has no device and its next word is
    // the kind.
    if (what == "naim") return Naim(in);
    in >> device;
    if (what == "xo") {
      int type = 0;
      std::string output;
      double fc = 0;
      in >> type >> output >> fc;
      // An output other than "lp" means the high pass.
      return Crossover(device, type, output == "lp", fc);
    }
    if (what == "eq") {
      int type = 0, slope = 0;
      double f0 = 0, gain = 0, q = 0;
      in >> type >> f0 >> gain >> q >> slope;
      return Band(device, type, f0, gain, q, slope);
    }
    if (what == "bypass") {
      int invert = 0;
      in >> invert;
      return Bypassed(device, invert != 0);
    }
    // The empty result fails the caller's size check, so an unknown line stops the sweep with its
    // text.
    return {};
  }

 private:
  template <class Block>
  Block& Fresh(int type) {
    // Unlike AddBlock, this does not append the block to the design, so hundreds of cases do not
    // pile up there. The reference returned is valid until the next call, which deletes the block;
    // a type number that does not fit Block throws std::bad_cast.
    block_.reset(CreateComponent(type, &design_));
    return dynamic_cast<Block&>(*block_);
  }
  template <class Block>
  std::vector<TComplex> Run(Block& b) {
    b.Compute(design_.Settings().s.data());
    // Copies just the points of the grid, so the result has the grid's size and outlives the
    // block.
    return {b.totalResp.H.begin(), b.totalResp.H.begin() + GetFreqPointCount()};
  }
  // Serves the DCX2496 and the XTA, whose filter records both take a type and a frequency. The
  // DriveRack keeps its frequency in a freq.val member and is filled by hand.
  template <class Channel>
  void SetChannelXo(Channel& c, int type, bool low, double fc) {
    (low ? c.lpFilter : c.hpFilter).data[0] = {static_cast<unsigned char>(type), fc};
  }

  std::vector<TComplex> Crossover(const std::string& device, int type, bool low, double fc) {
    if (device == "dr") {
      auto& b = Fresh<TDriveRackXOComponent>(CT_DRIVERACK_XO);
      // Removes the new block's 1 dB so that the filter alone is compared.
      b.data[0].gain_ = 0;
      TDriveRackXO& filter = low ? b.lpFilter : b.hpFilter;
      filter.data[0].xoType = static_cast<unsigned char>(type);
      filter.data[0].freq.val = fc;
      return Run(b);
    }
    if (device == "dcx") {
      auto& b = Fresh<TBehringerDCX2496Component>(CT_DCX2496);
      SetChannelXo(b, type, low, fc);
      return Run(b);
    }
    // A device word other than "dr" and "dcx" is taken as the XTA, here and in Band and Bypassed.
    auto& b = Fresh<TXTAXOComponent>(CT_XTA_XO);
    SetChannelXo(b, type, low, fc);
    return Run(b);
  }

  std::vector<TComplex> Band(const std::string& device, int type, double f0, double gain, double q, int slope) {
    if (device == "dr") {
      auto& b = Fresh<TDriveRackEQComponent>(CT_DRIVERACK_EQ);
      TDriveRack::TCData& band = b.peq[0].data[0];
      band.eqType = static_cast<unsigned char>(type);
      band.eqSlope = static_cast<unsigned char>(slope);
      band.freq.val = f0;
      band.gain.val = gain;
      band.Q.val = q;
      return Run(b);
    }
    const auto t = static_cast<unsigned char>(type), sl = static_cast<unsigned char>(slope);
    if (device == "dcx") {
      auto& b = Fresh<TBehringerDCX2496Component>(CT_DCX2496);
      // The record has the slope second, while the manifest line gives it last.
      b.bands[0].data[0] = {t, sl, f0, gain, q, true};
      return Run(b);
    }
    auto& b = Fresh<TXTAXOComponent>(CT_XTA_XO);
    b.bands[0].data[0] = {t, sl, f0, gain, q, true};
    return Run(b);
  }

  std::vector<TComplex> Bypassed(const std::string& device, bool invert) {
    // Generic because the devices' channel records are different types with the same member names.
    // The 5 dB and 1 ms must have no effect under bypass: a gain that leaked through would give a
    // magnitude of 1.78 instead of 1.
    auto set = [invert](auto& record) {
      record.bypass = true;
      record.invert = invert;
      record.gain_ = 5;
      record.delay_ = 0.001;
    };
    if (device == "dr") {
      auto& b = Fresh<TDriveRackXOComponent>(CT_DRIVERACK_XO);
      set(b.data[0]);
      return Run(b);
    }
    if (device == "dcx") {
      auto& b = Fresh<TBehringerDCX2496Component>(CT_DCX2496);
      set(b.data[0]);
      return Run(b);
    }
    auto& b = Fresh<TXTAXOComponent>(CT_XTA_XO);
    set(b.data[0]);
    return Run(b);
  }

  std::vector<TComplex> Naim(std::istream& in) {
    std::string kind;
    int nf = 0;
    double fo = 0, fs = 0;
    in >> kind >> nf >> fo >> fs;
    using N = TNaimDSPBiQuadComponent;
    const std::map<std::string, int> kinds = {
        {"LP", N::kLowPass}, {"HP", N::kHighPass}, {"PEQ", N::kPeq}, {"LS", N::kLowShelf}, {"HS", N::kHighShelf}};
    auto& b = Fresh<N>(CT_NAIM_BIQUAD);
    // A kind missing from the map throws std::out_of_range here.
    b.biQuadType = kinds.at(kind);
    b.Nf = nf;
    b.fo.val = fo;
    // These parameters are the same for each case; the manifest varies only kind, order, frequency
    // and rate.
    b.Q.val = 0.707;
    b.K.val = 2;
    b.S.val = 0.5;
    b.gain.val = 1;
    b.sampleRate = fs;
    b.SelectParams();
    b.Compute(design_.Settings().s.data());
    return {b.response.begin(), b.response.begin() + GetFreqPointCount()};
  }

  TGenFilter& design_;
  std::unique_ptr<TComponentBase> block_;
};

// Every case of the sweep through the model: |H/H_ref - 1| <= 1e-6 where
// |H_ref| >= 1e-15, both below 1e-14 elsewhere; each scipy textbook
// reference against the case before it, in dB where scipy is above -60 dB
// (the first-order Naim sections relative, 1e-9).
TEST_F(ProcessorXcheck, SweepOfEveryTypeMatchesTranscriptionAndTextbook) {
  std::ifstream manifest(folder + "/sweep.txt");
  std::ifstream curves(folder + "/sweep.bin", std::ios::binary);
  ASSERT_TRUE(manifest && curves) << folder;
  std::string line;
  std::getline(manifest, line);
  // Skips the first five characters of the line and reads the rest as the grid frequencies.
  std::istringstream gridLine(line.substr(5));
  std::vector<double> f;
  for (double v = 0; gridLine >> v;) f.push_back(v);
  ASSERT_EQ(f.size(), 1000u);
  Grid(f);
  SweepBlocks blocks(design);
  // model and previous live outside the loop because a textbook line is compared with the case
  // before it; the manifest therefore has to start with a case.
  std::vector<TComplex> ref(f.size()), model;
  std::string previous;
  int cases = 0, textbooks = 0;
  double worstFaithful = 0;
  std::string worstAt;
  while (std::getline(manifest, line)) {
    // Each manifest line after the grid, textbook lines included, owns one block of f.size()
    // values in sweep.bin. Skipping a read would shift all later comparisons; a short file fails
    // the check below.
    curves.read(reinterpret_cast<char*>(ref.data()), static_cast<std::streamsize>(ref.size() * sizeof(TComplex)));
    ASSERT_TRUE(curves) << line;
    if (line.rfind("textbook ", 0) == 0) {
      std::istringstream in(line.substr(9));
      std::string tolerance;
      double highest = 0;
      in >> tolerance >> highest;
      // The tolerance's spelling picks the comparison: exactly "1e-9" means relative on the
      // complex value, other texts mean a difference in dB.
      const bool relative = tolerance == "1e-9";
      const double tol = std::stod(tolerance);
      int compared = 0;
      for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] >= highest || Db(ref[i]) < -60) continue;
        ++compared;
        if (relative)
          ASSERT_LE(std::abs(model[i] / ref[i] - 1.0), tol) << previous << " at " << f[i] << " Hz";
        else
          ASSERT_NEAR(Db(model[i]), Db(ref[i]), tol) << previous << " at " << f[i] << " Hz";
      }
      EXPECT_GT(compared, 20) << previous;
      ++textbooks;
      continue;
    }
    model = blocks.Compute(line);
    ASSERT_EQ(model.size(), f.size()) << line;
    for (std::size_t i = 0; i < f.size(); ++i) {
      // Near zero a quotient would magnify rounding: an error of 1e-16 on a reference of 1e-16 is
      // already 100 percent.
      if (std::abs(ref[i]) >= 1e-15) {
        const double d = std::abs(model[i] / ref[i] - 1.0);
        // Kept across all cases so that the summary shows how much of the 1e-6 is used.
        if (d > worstFaithful) {
          worstFaithful = d;
          worstAt = line + " at " + std::to_string(f[i]) + " Hz, |H| " + std::to_string(std::abs(ref[i]));
        }
        ASSERT_LE(d, 1e-6) << line << " at " << f[i] << " Hz: " << model[i] << " vs " << ref[i];
      } else {
        ASSERT_LT(std::abs(model[i]), 1e-14) << line << " at " << f[i] << " Hz";
      }
    }
    previous = line;
    ++cases;
  }
  // Guards against a shortened manifest, which would otherwise pass with few cases.
  EXPECT_GT(cases, 700);
  EXPECT_GT(textbooks, 300);
  RecordProperty("worst_relative_difference", std::to_string(worstFaithful));
  std::cout << cases << " cases, " << textbooks << " textbook references, worst |H/H_ref - 1| = " << worstFaithful
            << " (" << worstAt << ")\n";
}

// --- The device grids' frequency snaps, bit for bit ---

using SnapFunction = std::function<double(double)>;

// Works on a bare TDriveRack with no block or design. The model is set before SetRanges, and both
// come before the snap, whose grid depends on the model.
double DriveRackSnap(int model, double f) {
  TDriveRack r;
  r.data[0].model = static_cast<unsigned char>(model);
  r.SetRanges();
  r.data[0].freq.val = f;
  r.SnapFreq();
  return r.data[0].freq.val;
}

// Each family's 100 000 inputs and their results snapped again give the
// same bits as the Python walks.
TEST_F(ProcessorXcheck, SnapWalksMatchBitForBit) {
  const std::vector<std::pair<std::string, SnapFunction>> families = {
      {"dr_0", [](double f) { return DriveRackSnap(0, f); }},
      {"dr_5", [](double f) { return DriveRackSnap(5, f); }},
      {"dcx", DCX2496SnapFreq},
      {"xta", XTASnapFreq}};
  for (const auto& [name, snap] : families) {
    std::ifstream in(folder + "/snap_" + name + ".txt");
    ASSERT_TRUE(in) << name;
    std::string input, want;
    int rows = 0, differ = 0;
    while (in >> input >> want) {
      ++rows;
      const double got = snap(std::strtod(input.c_str(), nullptr));
      const double expected = std::strtod(want.c_str(), nullptr);
      // Comparing bytes tells 0.0 from -0.0, which == would not. The increment counts each
      // mismatch, but only the first five are printed.
      if (std::memcmp(&got, &expected, sizeof got) != 0 && ++differ <= 5)
        ADD_FAILURE() << name << ": " << input << " -> " << got << ", Python " << expected;
    }
    EXPECT_EQ(rows, 200000) << name;
    EXPECT_EQ(differ, 0) << name;
  }
}

}  // namespace
