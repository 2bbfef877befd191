// The Naim biquad block: kinds, response guards, grid rows and file.
#include <cmath>

#include "dsp/naim_biquad.h"
#include "processor_test_support.h"
#include "scripted_prompter.h"

namespace {

using Naim = TNaimDSPBiQuadComponent;

class NaimBiquad : public ProcessorFixture {
 protected:
  Naim* Block() { return AddBlock<Naim>(CT_NAIM_BIQUAD); }
  // Compute reads the s values of the design, so a test calls Grid first.
  void Run(Naim& b) { b.Compute(design.Settings().s.data()); }
};

TEST_F(NaimBiquad, KindsChooseTheirParameters) {
  Naim* b = Block();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->nickName.rfind("TF ", 0), 0u);
  EXPECT_EQ(b->sampleRate, 44100);
  // The count takes in the gain, which has no place at the front of activeParams. A first-order
  // block has gain and fo, hence 2, and activeParams[0] is fo; parameter row r is therefore
  // activeParams[r - 1] for r of 1 or more.
  EXPECT_EQ(b->GetParamCount(), 2);
  EXPECT_EQ(b->activeParams[0], &b->fo);
  b->Nf = 2;
  // The parameter list follows from biQuadType and Nf, so SelectParams is called after these
  // fields are written directly.
  b->SelectParams();
  EXPECT_EQ(b->GetParamCount(), 3);
  EXPECT_EQ(b->activeParams[1], &b->Q);
  b->biQuadType = Naim::kPeq;
  b->SelectParams();
  EXPECT_EQ(b->GetParamCount(), 4);
  EXPECT_EQ(b->activeParams[2], &b->K);
  b->biQuadType = Naim::kHighShelf;
  b->SelectParams();
  EXPECT_EQ(b->activeParams[1], &b->K);
  EXPECT_EQ(b->activeParams[2], &b->S);
}

TEST_F(NaimBiquad, ResponsesOfTheKinds) {
  Grid({10, 1000, 10000});
  Naim* b = Block();
  b->Nf = 2;
  b->SelectParams();
  Run(*b);
  EXPECT_NEAR(std::abs(b->response[0]), 1, 1e-6);
  // A second-order low-pass has the magnitude Q at fo, here the default 0.707, or about -3.01 dB.
  EXPECT_NEAR(b->responseMag[1], 20 * std::log10(0.707), 0.01);
  b->biQuadType = Naim::kPeq;
  b->K.val = 4;  // +12 dB at fo
  // At fo the bell and the gain multiply to 4 * 0.5 = 2. At 10 Hz the bell is back at 1 and the
  // gain alone leaves 0.5.
  b->gain.val = 0.5;
  Run(*b);
  EXPECT_NEAR(std::abs(b->response[1]), 2, 1e-6);
  EXPECT_NEAR(std::abs(b->response[0]), 0.5, 1e-3);
  EXPECT_EQ(b->a0, 1);
  b->bypass = true;
  Run(*b);
  // Bypass skips the gain as well: the response is exactly 1, not 0.5.
  EXPECT_EQ(b->response[2], TComplex(1.0));
  b->bypass = false;
  b->useGlobalFs = true;
  design.Settings()._fs = 96000;
  EXPECT_EQ(b->Fs(), 96000);
}

// Shelves at any K and S, and corner frequencies at or above half the rate,
// stay finite and stable.
TEST_F(NaimBiquad, GuardsKeepTheResponseFinite) {
  Grid({20, 1000, 20000, 22000});
  Naim* b = Block();
  struct Case {
    int type, nf;
    double fo, k, s;
  };
  // The shelves get extreme K with S = 2. The other kinds get corners at or above 22050 Hz, half
  // the default rate of 44100 Hz, where the usual formulas break down.
  for (Case c : {Case{Naim::kLowShelf, 2, 1000, 1e5, 2.0}, {Naim::kHighShelf, 2, 1000, 1e-5, 2.0},
                 {Naim::kLowPass, 2, 44100, 1, 1}, {Naim::kHighPass, 2, 22050, 1, 1},
                 {Naim::kHighPass, 1, 100000, 1, 1}, {Naim::kPeq, 2, 30000, 100, 1}}) {
    b->biQuadType = c.type;
    b->Nf = c.nf;
    b->fo.val = c.fo;
    b->K.val = c.k;
    b->S.val = c.s;
    b->SelectParams();
    Run(*b);
    for (int i = 0; i < 4; ++i)
      ASSERT_TRUE(std::isfinite(b->response[i].real()) && std::isfinite(b->response[i].imag())) << c.type << " " << c.fo;
    // For a pair of complex poles a2 is the square of their distance from the origin, so a size
    // below 1 is needed for stability.
    EXPECT_LT(std::fabs(b->a2), 1.0) << c.type;  // poles inside the unit circle
    EXPECT_EQ(b->S.val, c.s);                    // the stored values stay
    EXPECT_EQ(b->fo.val, c.fo);
  }
}

TEST_F(NaimBiquad, GridRowsAndTheirParameters) {
  Naim* b = Block();
  b->biQuadType = Naim::kLowShelf;
  b->SelectParams();
  // The three rows already present stand for those filled in before the block's own. The block
  // appends its title at index 3, then gain, fo, K and S at 4 to 7.
  std::vector<ParamRow> rows(3);
  b->FillGrid(rows, true);
  ASSERT_EQ(rows.size(), 3u + 5u);
  EXPECT_EQ(rows[3].value, "BQ LoSEQ");
  EXPECT_EQ(rows[4].value, "0.00");  // the gain in dB
  EXPECT_EQ(rows[4].opt, &b->gain.opt);
  EXPECT_EQ(rows[6].value, "6.02");  // K = 2 in dB
  EXPECT_EQ(rows[7].opt, &b->S.opt);
  // With the last argument true, rows count as in the filled grid, so 6 is K. One key press raises
  // it by 1 %, from 2 to 2.02.
  EXPECT_TRUE(b->GridKeyDown(6, kGridKeyRight, true));
  EXPECT_NEAR(b->K.val, 2.02, 1e-12);
  // Row 8 lies past S, the last parameter, and key 40 on a valid row is not taken either; both are
  // left to the caller.
  EXPECT_FALSE(b->GridKeyDown(8, kGridKeyRight, true));
  EXPECT_FALSE(b->GridKeyDown(6, 40, true));
  EXPECT_TRUE(b->EditValue(1, 30, 40, false));  // the dialog: gain row 0, fo row 1
  ASSERT_EQ(ctx.valueEditorRequests.size(), 1u);
  EXPECT_EQ(ctx.valueEditorRequests[0].param, &b->fo);
  EXPECT_EQ(ctx.valueEditorRequests[0].step, 10);
  EXPECT_EQ(ctx.valueEditorRequests[0].bigStep, 1000);
  EXPECT_TRUE(b->EditRange(0, 5, 6));
  ASSERT_EQ(ctx.parameterDialogRequests.size(), 1u);
  EXPECT_EQ(ctx.parameterDialogRequests[0].param, &b->gain);
  // Without the header rows the shelf has gain, fo, K and S at 0 to 3, so 4 is the first row that
  // is refused.
  EXPECT_FALSE(b->EditRange(4, 5, 6));
}

TEST_F(NaimBiquad, DescriptionLines) {
  Grid({1000});
  Naim* b = Block();
  b->Nf = 1;
  b->biQuadType = Naim::kHighPass;
  // Compute has to run before Describe, because the g, b1 and a1 lines show coefficients it works
  // out.
  Run(*b);
  const std::vector<std::string> lines = b->Describe();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], " gain = 0.00dB");
  EXPECT_EQ(lines[2], " fo = 1000.00Hz");
  EXPECT_EQ(lines[3].rfind(" g  = 0.9", 0), 0u);
  // A b1 of -1 puts the zero of the first-order high-pass at 0 Hz.
  EXPECT_EQ(lines[4].rfind(" b1 = -1.0000000000", 0), 0u);
  EXPECT_EQ(lines[5].rfind(" a1 = -0.8", 0), 0u);
}

// The figures of the defaults, of a second-order low-pass (single-precision
// trigonometry, 3.4e-8 from double) and of the parametric EQ.
TEST_F(NaimBiquad, CoefficientFigures) {
  Grid({1000, 22050});
  Naim* b = Block();
  Run(*b);
  // D is fs / (pi * fo) = 44100 / 3141.593 = 14.03747, so g = 1 / 15.03747 = 0.0665006 and a1 = (1
  // - D) / (1 + D) = -0.866999. No tangent is taken to correct the corner frequency.
  EXPECT_NEAR(b->g, 0.0665005661, 1e-10);
  EXPECT_NEAR(b->a1, -0.8669988679, 1e-10);
  EXPECT_EQ(b->b1, 1);
  // With b1 = 1 the zero lies at half the sample rate, so the response vanishes at 22050 Hz apart
  // from rounding.
  EXPECT_LT(std::abs(b->response[1]), 1e-12);  // at fs/2
  b->Nf = 2;
  b->Q.val = 0.707;
  b->SelectParams();
  Run(*b);
  // The first figure is the one single precision gives, the second the one of double precision;
  // they differ by 3.36e-8. Moving the trigonometry to double would fail the first check and pass
  // the second.
  EXPECT_NEAR(b->a1, -1.7990715830, 1e-10);
  EXPECT_NEAR(b->a1, -1.7990716166, 4e-8);
  b->biQuadType = Naim::kPeq;
  b->K.val = 2;
  b->Q.val = 1;
  b->SelectParams();
  Run(*b);
  EXPECT_NEAR(b->responseMag[0], 6.0206, 1e-4);
  Grid({20, 1000, 10000});
  b->gain.val = 0.5;
  // With K = 1 the numerator and denominator of the bell are equal, so the gain of 0.5 is what
  // remains: 20 * log10(0.5) = -6.0206 dB at each frequency.
  b->K.val = 1;  // a flat band: the gain alone
  Run(*b);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b->responseMag[i], -6.0206, 1e-4) << i;
}

TEST_F(NaimBiquad, SectionKeepsRateAndReadsOldFiles) {
  Naim* b = Block();
  b->biQuadType = Naim::kPeq;
  b->Nf = 2;
  b->sampleRate = 48000;
  b->useGlobalFs = true;
  b->bypass = true;
  b->K.val = 0.25;
  b->K.opt = true;
  const std::string section = SectionOf(*b);
  EXPECT_NE(section.find("    biQuadType=2\n    Nf=2\n    sampleRate=4.800000000e+04\n    useGlobalFs=1\n    fo.val="),
            std::string::npos);
  Naim* back = Block();
  LoadSection(*back, section);
  // Each block has its own name, so it is copied over before whole sections are compared.
  back->nickName = b->nickName;
  EXPECT_EQ(SectionOf(*back), section);
  EXPECT_EQ(back->activeParams[2], &back->K);
  Naim* old = Block();
  // These lines give no sampleRate and no useGlobalFs, as in an older file, so both keep their
  // defaults. Type 9 and order 7 are brought down to the largest valid values, 4 and 2, and a
  // single message reports it.
  LoadSection(*old, WithOwnLines(*b, "    bypass=0\n    biQuadType=9\n    Nf=7\n"));
  EXPECT_EQ(old->sampleRate, 44100);
  EXPECT_FALSE(old->useGlobalFs);
  EXPECT_EQ(old->biQuadType, 4);
  EXPECT_EQ(old->Nf, 2);
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_NE(ctx.script().shown[0].text.find("biQuadType=9 (4 is used)"), std::string::npos);
}

// D of the default first order (g = 1/(1 + D)); the global rate; the slope
// and corner guards as figures: K 100 with S 2 equals S = S_lim(A), fo
// above 0.499 fs equals fo = 0.499 fs.
TEST_F(NaimBiquad, GuardAndRateFigures) {
  Grid({20, 100, 1000, 5000, 20000, 23900});
  Naim* b = Block();
  Run(*b);
  EXPECT_NEAR(1 / b->g - 1, 14.0374659807, 1e-8);
  // Recomputes the block and copies the six grid points out, so two results can be compared after
  // the block has changed again.
  auto responses = [&](Naim& n) {
    Run(n);
    return std::vector<TComplex>(n.response.begin(), n.response.begin() + 6);
  };
  // useGlobalFs takes the design's rate.
  Naim* own = Block();
  own->sampleRate = 48000;
  b->useGlobalFs = true;
  design.Settings()._fs = 48000;
  EXPECT_EQ(b->Fs(), 48000);
  EXPECT_EQ(responses(*b), responses(*own));
  b->useGlobalFs = false;
  auto setKind = [](Naim& n, int type, double fo, double k, double slope) {
    n.biQuadType = type;
    n.Nf = 2;
    n.fo.val = fo;
    n.K.val = k;
    n.S.val = slope;
    n.sampleRate = 48000;
    n.SelectParams();
  };
  // The slope limit for K = 100, where A = sqrt(K) = 10: 10.1 / 8.1001 = 1.246898. The usual shelf
  // formula takes the root of (A + 1/A)(1/S - 1) + 2, which at S = 2 would be 10.1 * -0.5 + 2 =
  // -3.05. The 1e-4 keeps the divisor above zero when A is 1.
  const double sLimit = (10 + 0.1) / (10 + 0.1 - 2 + 1e-4);
  EXPECT_NEAR(sLimit, 1.246898, 1e-6);
  for (int type : {Naim::kLowShelf, Naim::kHighShelf}) {
    setKind(*b, type, 1000, 100, 2.0);
    setKind(*own, type, 1000, 100, sLimit);
    const std::vector<TComplex> clamped = responses(*b), limit = responses(*own);
    for (int i = 0; i < 6; ++i) {
      ASSERT_TRUE(std::isfinite(std::abs(clamped[i]))) << type << " " << i;
      EXPECT_NEAR(std::abs(clamped[i] - limit[i]), 0, 1e-12 * std::abs(limit[i])) << type << " " << i;
    }
    // Complex poles inside the unit circle: |pole|^2 = a2 < 1.
    EXPECT_LT(b->a2, 1.0);
  }
  for (auto [type, fo] : {std::pair{Naim::kPeq, 30000.0}, {Naim::kLowPass, 30000.0}, {Naim::kHighPass, 24000.0}}) {
    setKind(*b, type, fo, 2, 0.5);
    // The corner limit is 0.499 * 48000 = 23952 Hz. The corners of 30000 and 24000 Hz both lie
    // above it, so the results must match this block exactly.
    setKind(*own, type, 0.499 * 48000, 2, 0.5);
    const std::vector<TComplex> high = responses(*b);
    for (const TComplex& h : high) ASSERT_TRUE(std::isfinite(h.real()) && std::isfinite(h.imag())) << type;
    EXPECT_EQ(high, responses(*own)) << type;
  }
}

// The dialog's rows (no header): key 39 on row 0 raises the gain by 1 %
// and recomputes, on row 1 steps fo 1000 -> 1100; the row after the last
// parameter is not the block's. EditValue hands the row's parameter, its
// steps and the notify target to the value editor.
TEST_F(NaimBiquad, DialogRowKeysAndValueEditor) {
  Grid({1000});
  Naim* b = Block();
  Run(*b);
  const TComplex before = b->response[0];
  EXPECT_TRUE(b->GridKeyDown(0, 39, false));
  EXPECT_NEAR(b->gain.val, 1.01, 1e-12);
  // Nothing here calls Run after the key press, so the changed response shows that GridKeyDown
  // recomputes the block itself.
  EXPECT_NEAR(std::abs(b->response[0] / before), 1.01, 1e-12);
  EXPECT_TRUE(b->GridKeyDown(1, 39, false));
  EXPECT_NEAR(b->fo.val, 1100, 1e-9);
  EXPECT_FALSE(b->GridKeyDown(b->GetParamCount(), 39, false));
  // Only the address of marker matters; it must reach the value editor unchanged.
  int marker = 0;
  b->notifyTarget = &marker;
  struct Steps {
    int type, row;
    // A pointer to member lets the table name the field each row should edit. The same row 3 is K
    // on the parametric EQ, which has Q on row 2, but S on a shelf, which has K there.
    TComp Naim::*param;
    double step, bigStep;
  };
  for (Steps c : {Steps{Naim::kLowPass, 0, &Naim::gain, 0.1, 1}, {Naim::kLowPass, 1, &Naim::fo, 10, 1000},
                  {Naim::kHighPass, 2, &Naim::Q, 0.1, 1}, {Naim::kPeq, 3, &Naim::K, 0.1, 1},
                  {Naim::kHighShelf, 3, &Naim::S, 0.01, 0.1}}) {
    b->biQuadType = c.type;
    b->Nf = 2;
    b->SelectParams();
    // The context keeps adding requests, so the list is emptied to make index 0 this row's
    // request.
    ctx.valueEditorRequests.clear();
    EXPECT_TRUE(b->EditValue(c.row, 30, 40, false)) << c.row;
    ASSERT_EQ(ctx.valueEditorRequests.size(), 1u);
    const auto& r = ctx.valueEditorRequests[0];
    EXPECT_EQ(r.param, &(b->*c.param)) << c.row;
    EXPECT_EQ(r.step, c.step) << c.row;
    EXPECT_EQ(r.bigStep, c.bigStep) << c.row;
    EXPECT_EQ(r.notifyTarget, &marker);
    EXPECT_EQ(r.x, 30);
    EXPECT_EQ(r.y, 40);
  }
}

}  // namespace
