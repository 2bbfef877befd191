// The LP/HP alignment table written into a block, the filter dialog's small
// computations and the FIR tap export.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/document/atomic_file.h"
#include "dsp/gs_config_logic.h"
#include "dsp/hplp_alignment.h"
#include "gs_test_support.h"

namespace {

using A = HpLpAlignment;
constexpr A kAll[] = {A::Butterworth, A::Linkwitz, A::Chebyshev05, A::Chebyshev125};

class hplp_align_table : public GsFixture {
 protected:
  // SelectKind comes after gsType is written, so that the block takes up the new kind. Kind 0 is
  // the low-pass and 1 the high-pass; the tests use 2 as a kind without alignments.
  TGsComponent* Block(int kind) {
    TGsComponent* b = Add();
    b->data[0].gsType = kind;
    b->SelectKind();
    return b;
  }
};

TEST_F(hplp_align_table, EveryRowLowAndHighPass) {
  Grid({100, 1000, 10000});
  for (A a : kAll) {
    for (const std::string& item : OrderItems(a)) {
      const int n = std::stoi(item);
      const AlignmentRow* row = FindAlignment(a, n);
      ASSERT_NE(row, nullptr) << AlignmentName(a) << ' ' << n;
      for (int kind : {0, 1}) {
        // A new block for each row and kind keeps the values of one row from passing the checks of
        // the next.
        TGsComponent* b = Block(kind);
        LpHp::TCData& d = b->lpHp.data[0];
        d.fc[3].val = 123;  // a section beyond every order but 8
        d.fc[0].opt = false;
        ASSERT_TRUE(ApplyAlignment(*b, a, n, 1000));
        EXPECT_EQ(d.N, n);
        EXPECT_EQ(d.fcMult, 1000);
        std::size_t j = 0;
        for (const AlignmentSection& s : row->sections) {
          // The high-pass mirrors the low-pass about the cutoff. The second-order Chebyshev 0.5 dB
          // row has m = 0.886, which puts the low-pass section at 886 Hz and the high-pass one at
          // 1000 / 0.886 = 1128.668 Hz.
          const double want = kind == 0 ? s.m * 1000 : 1000 / s.m;
          EXPECT_NEAR(d.fc[j].val, want, 1e-15 * want) << AlignmentName(a) << n << " fc" << j;
          EXPECT_EQ(d.q[j].val, s.q);
          ++j;
        }
        // An odd order has a first-order section left over. Its corner takes the fc slot right
        // after the second-order ones, so order 3 uses fc[0] for the pair and fc[1] for the single
        // pole.
        if (n % 2 == 1) {
          const double want = kind == 0 ? row->firstOrderM * 1000 : 1000 / row->firstOrderM;
          EXPECT_NEAR(d.fc[j].val, want, 1e-15 * want);
          ++j;
        }
        // Slots the order does not reach must be left alone; the 123 still standing in fc[3]
        // proves it for the last one.
        for (; j < 4; ++j) {
          EXPECT_EQ(d.fc[j].val, j == 3 ? 123 : 1000);
          EXPECT_EQ(d.q[j].val, 0.707);
        }
        EXPECT_FALSE(d.fc[0].opt);
        EXPECT_EQ(d.fc[0].minVal, 1);
        EXPECT_EQ(d.fc[0].maxVal, 1e5);
      }
    }
  }
}

TEST_F(hplp_align_table, EdgeCases) {
  Grid({100, 1000});
  TGsComponent* b = Block(0);
  ASSERT_TRUE(ApplyAlignment(*b, A::Butterworth, 3, 2000));
  // A reference into the block, so each later ApplyAlignment on b shows through d without fetching
  // it again.
  const LpHp::TCData& d = b->lpHp.data[0];
  EXPECT_EQ(d.N, 3);
  EXPECT_EQ(d.fc[0].val, 2000);
  EXPECT_EQ(d.q[0].val, 1.0);
  EXPECT_EQ(d.fc[1].val, 2000);
  EXPECT_EQ(d.fcMult, 2000);

  // The list index is not the order: Linkwitz has even orders only, so index 0 stands for order 2.
  EXPECT_EQ(OrderFromItem(A::Linkwitz, 0), 2);
  EXPECT_EQ(OrderItems(A::Linkwitz), (std::vector<std::string>{"2", "4", "6", "8"}));
  EXPECT_EQ(OrderItems(A::Butterworth).size(), 8u);
  ASSERT_TRUE(ApplyAlignment(*b, A::Linkwitz, OrderFromItem(A::Linkwitz, 0), 1000));
  EXPECT_EQ(d.N, 2);
  EXPECT_EQ(d.q[0].val, 0.5);

  // The textbook Chebyshev 0.5 dB second order.
  ASSERT_TRUE(ApplyAlignment(*b, A::Chebyshev05, 2, 1000));
  EXPECT_NEAR(d.fc[0].val, 886, 1e-9);
  TGsComponent* hp = Block(1);
  ASSERT_TRUE(ApplyAlignment(*hp, A::Chebyshev05, 2, 1000));
  EXPECT_NEAR(hp->lpHp.data[0].fc[0].val, 1128.668, 1e-3);
  EXPECT_EQ(hp->lpHp.data[0].q[0].val, 0.864);

  // Applying a row a second time must change nothing. The values come from the table and the
  // cutoff, not from what the block already holds, so the saved text stays the same.
  ASSERT_TRUE(ApplyAlignment(*b, A::Chebyshev125, 5, 700));
  const std::string once = SectionOf(*b);
  ASSERT_TRUE(ApplyAlignment(*b, A::Chebyshev125, 5, 700));
  EXPECT_EQ(SectionOf(*b), once);

  // Two ways to be refused: an order the alignment has no row for, and a block that is neither
  // low-pass nor high-pass.
  EXPECT_FALSE(ApplyAlignment(*b, A::Linkwitz, 3, 1000));
  TGsComponent* peak = Block(2);
  EXPECT_FALSE(ApplyAlignment(*peak, A::Butterworth, 2, 1000));
}

// At its cutoff a Butterworth filter has the magnitude 1/sqrt(2), or -3.0103 dB, whatever its
// order. A Linkwitz filter is two Butterworth filters in a row and so has 1/2, or -6.0206 dB. The
// tolerances leave room for rounded table values; order 6 lies further off and has its own figure.
TEST_F(hplp_align_table, LevelAtTheCutoff) {
  Grid({1000});
  for (int kind : {0, 1}) {
    TGsComponent* b = Block(kind);
    for (int n = 1; n <= 8; ++n) {
      ASSERT_TRUE(ApplyAlignment(*b, A::Butterworth, n, 1000));
      EXPECT_NEAR(Db(H(*b)), -3.0103, 0.006) << "Butterworth " << n;
    }
    for (int n : {2, 4, 8}) {
      ASSERT_TRUE(ApplyAlignment(*b, A::Linkwitz, n, 1000));
      EXPECT_NEAR(Db(H(*b)), -6.021, 0.003) << "Linkwitz " << n;
    }
    ASSERT_TRUE(ApplyAlignment(*b, A::Linkwitz, 6, 1000));
    EXPECT_NEAR(Db(H(*b)), -6.053, 0.002);
  }
}

TEST_F(hplp_align_table, CutoffsBeyondTheLimitsAreWrittenAsComputed) {
  Grid({20, 1000, 20000});
  TGsComponent* b = Block(1);
  // Order 7 has three second-order sections, so fc[3] is the first-order corner: 100000 / 0.187 =
  // 534759.358 Hz. That is above the field's maximum of 1e5 and is still stored unclamped, and the
  // response must stay finite with it.
  ASSERT_TRUE(ApplyAlignment(*b, A::Chebyshev125, 7, 100000));
  EXPECT_NEAR(b->lpHp.data[0].fc[3].val, 534759.358, 1e-3);
  H(*b);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(std::abs(b->response[i])));
}

TEST(hplp_dialog_logic, ForceOddTaps) {
  // An even count goes up by one and an odd one stays, so 4096 becomes 4097 instead of being held
  // at 4096.
  const std::pair<int, int> cases[] = {{100, 101}, {33, 33}, {4096, 4097}, {4097, 4097}};
  for (auto [n, odd] : cases) EXPECT_EQ(ForceOddTaps(n), odd) << n;
}

TEST_F(hplp_align_table, RescaleFcMult) {
  TGsComponent* b = Add();
  LpHp::TCData& d = b->lpHp.data[0];
  const double fc[] = {1000, 1500, 3000, 100};
  for (int k = 0; k < 4; ++k) d.fc[k].val = fc[k];
  d.useFcMult = true;
  // With useFcMult set, each corner moves by the ratio of the new multiplier to the old. A new
  // block's multiplier is 1000, so 1500 becomes 1500 * 2000 / 1000 = 3000.
  RescaleFcMult(d, 2000);
  const double want[] = {2000, 3000, 6000, 200};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(d.fc[k].val, want[k]);
  EXPECT_EQ(d.fcMult, 2000);
  // With the flag off only fcMult changes, and the corners keep the values of the first call.
  d.useFcMult = false;
  RescaleFcMult(d, 500);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(d.fc[k].val, want[k]);
  EXPECT_EQ(d.fcMult, 500);
}

class fir_export_writer : public GsFixture {};

TEST_F(fir_export_writer, DefaultFirOneTapALine) {
  TGsComponent* b = Add();
  b->data[0].gsType = 12;
  b->SelectKind();
  ASSERT_TRUE(b->fir.DesignTaps());
  const std::string path = MakeTestDir("export") + "/taps.txt";
  EXPECT_EQ(WriteFirTaps(path, b->fir.taps, b->fir.N), "");
  std::ifstream in(path);
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    char want[32];
    std::snprintf(want, sizeof want, "%1.5e", b->fir.taps[static_cast<std::size_t>(count)]);
    ASSERT_EQ(line, want) << count;
    ++count;
  }
  EXPECT_EQ(count, 513);
  // A tap such as 1.71880e-04 takes 11 characters and a newline, so 513 lines need 6156 bytes. The
  // other 252 fit a minus sign on 252 negative taps. The size also covers the newline after the
  // last line, which getline would not miss.
  EXPECT_EQ(std::filesystem::file_size(path), 6408u);
  std::ifstream again(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(again, l);) lines.push_back(l);
  EXPECT_EQ(lines[0], "1.71880e-04");
  EXPECT_EQ(lines[256], "2.08435e-02");
  EXPECT_EQ(lines[512], "1.71880e-04");
  // Index 256 is the middle of 513 taps, where a symmetric low-pass peaks; the equal first and
  // last lines show the same symmetry. The search ends at 513 because only the first N entries
  // count.
  EXPECT_EQ(b->fir.taps[256], *std::max_element(b->fir.taps.begin(), b->fir.taps.begin() + 513));
}

TEST_F(fir_export_writer, AFailureNamesTheFileAndKeepsTheOldOne) {
  const std::string dir = MakeTestDir("export");
  const std::string path = dir + "/taps.txt";
  std::ofstream(path) << "old\n";
  // The vector is longer than the 33 taps asked for, as a block's tap buffer may be.
  const std::vector<double> taps(40, 0.5);
  // Makes the write step fail, which the error text reports as a full disk. The old line can only
  // survive if the new text does not go straight into the target file.
  SetAtomicStepFailureForTesting(AtomicWriteStep::Write);
  const std::string error = WriteFirTaps(path, taps, 33);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "old");
  EXPECT_NE(WriteFirTaps(dir + "/missing/taps.txt", taps, 33), "");
}

}  // namespace
