// The merger joins the selected lower and upper items at the transition.
#include <cstring>
#include <functional>
#include <vector>

#include "merge_fixture.h"
#include "core/support/angles.h"

namespace {

// Joins a lower and an upper measurement part into one curve and checks it, mostly by exact
// equality. Items come from small text files written by the fixture; the tests then change an
// item's gain, delay or data, a list's selection or the transition frequency in place, and the
// next Merge() has to pick the change up. Merge() fills result, resultDb and resultPhase, and also
// the lower item's own scaled, dB and phase. The later tests cover the sum in tool().add, which
// must be recomputed before it is copied, pasted or saved.
class merge_merger : public MergeFixture {
 protected:
  TMergeData& Add(int list, const std::string& name, const std::string& text) {
    // EXPECT, because GoogleTest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(tool().merge.AddItem(list, Write(name, text)));
    return *tool().merge.lists[list].items.back();
  }
  TMerge& merge() { return tool().merge; }
};

TEST_F(merge_merger, OnlyUpperIsTakenAsItIs) {
  TMergeData& u = Add(TMerge::Upper, "u", "10 80 10\n1000 90 -20\n20000 70 100\n");
  u.gain = 3;  // the upper part is never scaled
  merge().Merge();
  for (int i = 0; i < 500; ++i) ASSERT_EQ(merge().result[i], u.data[i]) << i;
}

TEST_F(merge_merger, OnlyLowerIsScaledEverywhere) {
  TMergeData& l = Add(TMerge::Lower, "l", "10 80 10\n1000 90 -20\n20000 70 100\n");
  l.gainDb = -6.0;
  // The factor is set beside gainDb because the test assigns plain fields: -6 dB gives 10^-0.3,
  // about 0.501.
  l.gain = std::pow(10.0, -6.0 * 0.05);
  l.delay = 100e-6;
  merge().UpdateCurves();
  merge().Merge();
  for (int i = 0; i < 500; ++i) {
    // The delay as a phase: 100 us at 1000 Hz turns the lower part by -0.628 rad, or -36 degrees.
    const double a = -kTwoPiRounded * f(i) * 100e-6;
    const TComplex want = l.data[i] * l.gain * TComplex(std::cos(a), std::sin(a));
    // Exact equality holds only if want uses the merger's own constant and order of products;
    // another grouping could round differently.
    ASSERT_EQ(merge().result[i], want) << i;
    ASSERT_EQ(l.scaled[i], want);
    // The 1e-12 keeps the logarithm finite: a zero response would read -240 dB.
    ASSERT_NEAR(l.dB[i], 20 * std::log10(std::abs(want) + 1e-12), 1e-12);
  }
  EXPECT_EQ(merge().magCurves.curves[1], &l.curve);
}

TEST_F(merge_merger, NeitherGivesTheFloor) {
  merge().Merge();
  // With both lists empty the level is a finite -640 at every point, not minus infinity.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(merge().resultDb[i], -640) << i;
}

TEST_F(merge_merger, TransitionPointComesFromTheUpperPart) {
  TMergeData& l = Add(TMerge::Lower, "l", "1 80 0\n60000 80 0\n");
  TMergeData& u = Add(TMerge::Upper, "u", "1 70 0\n60000 70 0\n");
  // Placed exactly on a grid point to settle who owns the boundary: 249 is still lower, 250
  // already upper. The parts differ by 10 dB, so a shift by one point shows.
  merge().fTrans = f(250);
  merge().Merge();
  EXPECT_EQ(merge().result[249], l.scaled[249]);
  EXPECT_EQ(merge().result[250], u.data[250]);
  EXPECT_EQ(merge().magCurves.curves[2], &u.curve);
}

TEST_F(merge_merger, TheSelectedLowerItemIsUsed) {
  TMergeData& first = Add(TMerge::Lower, "a", "1 80 0\n60000 80 0\n");
  Add(TMerge::Lower, "b", "1 60 0\n60000 60 0\n");
  merge().lists[TMerge::Lower].selection = 0;
  merge().Merge();
  for (int i = 0; i < 500; ++i) ASSERT_EQ(merge().result[i], first.scaled[i]);
  // An absolute check beside the comparison with scaled: 80 dB is item a, 60 dB would be b.
  EXPECT_NEAR(merge().resultDb[10], 80, 1e-9);
  merge().Clear();
  EXPECT_EQ(merge().Count(TMerge::Lower), 0);
  // An emptied list has no selected item, so callers must expect null even though index 0 was
  // selected before.
  EXPECT_EQ(merge().GetSelected(TMerge::Lower), nullptr);
}

TEST_F(merge_merger, PasteTakesTheCopiedResult) {
  TAddData& item = AddText("a", "20 80 10\n1000 90 -20\n");
  (void)item;
  // Recompute fills add.total from the new item; CopyResult after it takes that sum, not an
  // earlier one.
  tool().Recompute();
  tool().CopyResult();
  ASSERT_TRUE(merge().AddPasted(TMerge::Lower, "near"));
  const TMergeData& pasted = *merge().lists[0].items[0];
  EXPECT_EQ(pasted.name, "near");
  for (int i = 0; i < 500; ++i) ASSERT_EQ(pasted.data[i], tool().add.total[i]);
}

TEST_F(merge_merger, PasteBeforeAnyCopyIsFlat) {
  ASSERT_TRUE(tool().add.AddPasted("Nameless graph"));
  const TAddData& pasted = *tool().add.list.items[0];
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(pasted.data[i], TComplex(1, 0));
    ASSERT_EQ(pasted.dB[i], 0);
  }
}

TEST_F(merge_merger, SavedResultReadsBack) {
  AddText("a", "20 80 10\n100 86 5\n1000 90 -20\n10000 84 -170\n20000 78 170\n");
  tool().Recompute();
  const std::string path = dir + "/total.txt";
  ASSERT_TRUE(tool().SaveResult(path).ok);
  std::ifstream in(path);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "* Frequency [Hz]  Magnitude [dB]  Phase [deg]");
  TAddData& back = AddFile(path);
  for (int i = 0; i < 499; ++i) {
    // The bound is relative because the values pass through dB and degrees as text: at 80 dB, a
    // magnitude of 10000, it allows 1e-8.
    ASSERT_LE(std::abs(back.data[i] - tool().add.total[i]), 1e-12 * std::abs(tool().add.total[i])) << i;
  }
  // The last grid point repeats the one before it, so the loop above leaves it out.
  EXPECT_EQ(back.data[499], back.data[498]);
}

TEST_F(merge_merger, FailedSaveNamesPathAndReason) {
  // Two ways to fail: a parent folder that does not exist, and a path that is itself a folder.
  for (const std::string& path : {dir + "/missing/x.txt", dir}) {
    const WriteResult r = tool().SaveResult(path);
    EXPECT_FALSE(r.ok);
    // rfind with position 0 can match only at the start, so this is a prefix test; the reason may
    // follow.
    EXPECT_EQ(LumoSaveFailureText(r).rfind("Could not save file.\n" + path + "\n", 0), 0u);
    EXPECT_FALSE(r.reason.empty());
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));
}

// The merger keeps an unchanged lower part and result: after every edit it
// gives the same bits as a fresh tool with the same edits.
TEST_F(merge_merger, CachedMergeMatchesAFreshToolBitForBit) {
  const std::string near = Write("near.frd", "10 80 30\n100 90 -60\n1000 85 120\n");
  const std::string far = Write("far.frd", "50 60 0\n300 88 90\n5000 75 10\n");
  using Edit = std::function<void(LumoTool&)>;
  auto lower = [](LumoTool& t) -> TMergeData& { return *t.merge.lists[0].items[0]; };
  // The edits add up, in this order. 0.0 and -0.0 compare equal but can give products with
  // different sign bits, so a cache that compares gains with == would keep stale bits. The data
  // edits write straight into an item, with no call that tells the merger.
  const std::vector<Edit> edits = {
      [&](LumoTool& t) { lower(t).gain = 0.0; },
      [&](LumoTool& t) { lower(t).gain = -0.0; },
      [&](LumoTool& t) { lower(t).gain = 0.5; },
      [&](LumoTool& t) { lower(t).delay = 1e-4; },
      [&](LumoTool& t) { t.merge.fTrans = 120; },
      [&](LumoTool& t) { lower(t).data[3] *= TComplex(0, 1); },
      [&](LumoTool& t) { t.merge.lists[1].items[0]->data[400] *= 2.0; },
      [&](LumoTool& t) { t.merge.lists[1].selection = -1; },
      [&](LumoTool& t) { t.merge.lists[1].selection = 0; },
  };
  auto same = [](const auto& x, const auto& y) {
    // Bytes are compared because == would let 0.0 pass for -0.0.
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), sizeof(x[0]) * x.size()) == 0;
  };
  auto load = [&](LumoTool& t) {
    t.merge.AddItem(TMerge::Lower, near);
    t.merge.AddItem(TMerge::Upper, far);
  };
  load(tool());
  merge().Merge();
  for (std::size_t k = 0; k < edits.size(); ++k) {
    edits[k](tool());
    merge().Merge();
    LumoTool fresh(ctx);
    load(fresh);
    // Replays edits 0 to k and merges once, while the fixture's tool merged after each edit: at k
    // = 2 the fresh one sees three edits and a single Merge().
    for (std::size_t j = 0; j <= k; ++j) edits[j](fresh);
    fresh.merge.Merge();
    ASSERT_TRUE(same(merge().result, fresh.merge.result)) << k;
    ASSERT_TRUE(same(merge().resultDb, fresh.merge.resultDb)) << k;
    ASSERT_TRUE(same(merge().resultPhase, fresh.merge.resultPhase)) << k;
    ASSERT_TRUE(same(lower(tool()).scaled, lower(fresh).scaled)) << k;
    ASSERT_TRUE(same(lower(tool()).dB, lower(fresh).dB)) << k;
    ASSERT_TRUE(same(lower(tool()).phase, lower(fresh).phase)) << k;
  }
}

}  // namespace
