#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "circuit_fixture.h"
#include "core/circuit/admittance_matrix.h"
#include "core/circuit/complex.h"
#include "core/document/program_values.h"
#include "core/support/random.h"
#include "core/circuit/sparse_lu.h"

namespace {

// A sequence of systems of one pattern, as the grid points of a sweep give
// them: entry(r, c, point) is the value (0 leaves it out at that point).
struct Sweep {
  std::string name;
  int n;
  int points;
  std::function<TComplex(int r, int c, int point)> entry;
};

struct SweepRun {
  std::vector<TComplex> solutions;  // every point's x, one after the other
  int decompositions = 0;
  int replays = 0;
  int swaps = 0;  // plans of a swapped pivot (lanes)
  int reused = 0;  // of those, plans kept from before
  std::vector<TComplex> again;  // those of the second and third sweeps (lanes)
};

std::vector<std::vector<int>> PatternOf(const Sweep& s) {
  std::vector<std::vector<int>> rows(s.n + 1);
  for (int r = 1; r <= s.n; ++r) {
    for (int c = 1; c <= s.n; ++c) {
      for (int p = 0; p < s.points; ++p) {
        if (s.entry(r, c, p) != TComplex()) {
          rows[r].push_back(c);
          break;
        }
      }
    }
  }
  return rows;
}

// Solves every point as the nodal solver does: replaying when allowed and
// a plan exists, the full method otherwise or when the replay refuses.
// tolerance: as TSparseLU::SetPivotTolerance (1: the rule alone).
SweepRun SolveSweep(const Sweep& s, bool replay, double tolerance = 1.0) {
  TSparseLU lu;
  lu.Prepare(s.n, PatternOf(s));
  lu.SetPivotTolerance(tolerance);
  SweepRun run;
  std::vector<double> scale(s.n + 1);
  std::vector<TComplex> rhs(s.n + 1), x(s.n + 1);
  for (int p = 0; p < s.points; ++p) {
    auto load = [&] {
      lu.Clear();
      for (int r = 1; r <= s.n; ++r) {
        double big = 0.0;
        for (int c = 1; c <= s.n; ++c) {
          const TComplex v = s.entry(r, c, p);
          big = std::max(big, std::fabs(v.real()) + std::fabs(v.imag()));
          if (v != TComplex()) lu.Set(r, c, v);
        }
        scale[r] = 1.0 / big;
        rhs[r] = TComplex(1.0 / r, 0.25 * r);
      }
    };
    load();
    const bool planned = replay && lu.HasPlan();
    if (!planned || !lu.Replay(scale.data())) {
      if (planned) load();
      lu.Decompose(scale.data());
    }
    lu.Substitute(rhs.data(), x.data());
    run.solutions.insert(run.solutions.end(), x.begin() + 1, x.end());
  }
  run.decompositions = lu.decompositions();
  run.replays = lu.replays();
  return run;
}

// The same sweep in lanes of TSparseLU::kLanes points, as the nodal solver
// runs it: the first point records, then each group replays side by side.
// The first lane that does not hold tries the recorded order with its new
// pivot swapped in (the lanes that stopped at that column go on from
// there, the others load anew), and where that does not hold it runs the
// full method alone and records; the lanes after it replay that plan
// together. Two more sweeps over the same points follow: the second keeps
// the plans it records, the third takes them up. With keepFirst, the first
// sweep keeps its plans too, once its first point has one. With
// forwardInReplay, each replay runs the substitution's forward pass along.
SweepRun SolveSweepInLanes(const Sweep& s, bool keepFirst = false, double tolerance = 1.0,
                           bool forwardInReplay = false) {
  constexpr int L = TSparseLU::kLanes;
  TSparseLU lu;
  const std::vector<std::vector<int>> pattern = PatternOf(s);
  lu.Prepare(s.n, pattern);
  lu.SetPivotTolerance(tolerance);
  SweepRun run;
  std::vector<double> scale(s.n + 1), laneScale((s.n + 1) * L);
  std::vector<TComplex> rhs(s.n + 1), x(s.n + 1);
  std::vector<double> laneRhs((s.n + 1) * 2 * L);
  auto scaleOf = [&](int r, int p) {
    double big = 0.0;
    for (int c = 1; c <= s.n; ++c) {
      const TComplex v = s.entry(r, c, p);
      big = std::max(big, std::fabs(v.real()) + std::fabs(v.imag()));
    }
    return 1.0 / big;
  };
  auto rhsOf = [](int r) { return TComplex(1.0 / r, 0.25 * r); };
  auto solveAlone = [&](int p, std::vector<TComplex>& out) {
    lu.Clear();
    for (int r = 1; r <= s.n; ++r) {
      for (int c = 1; c <= s.n; ++c) {
        if (s.entry(r, c, p) != TComplex()) lu.Set(r, c, s.entry(r, c, p));
      }
      scale[r] = scaleOf(r, p);
      rhs[r] = rhsOf(r);
    }
    lu.Decompose(scale.data());
    lu.Substitute(rhs.data(), x.data());
    out.assign(x.begin() + 1, x.end());
  };
  lu.StartSweep();
  std::vector<TComplex> first;
  solveAlone(0, first);
  if (keepFirst) lu.StartSweep();
  run.solutions = first;
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<TComplex>& solutions = pass == 0 ? run.solutions : run.again;
    if (pass > 0) lu.StartSweep();
    for (int start = pass == 0 ? 1 : 0; start < s.points; start += L) {
      const int lanes = std::min(L, s.points - start);
      std::vector<std::vector<TComplex>> solved(lanes);
      auto load = [&] {
        for (int lane = 0; lane < lanes; ++lane) {
          for (int r = 1; r <= s.n; ++r) {
            for (int c : pattern[r]) lu.LaneSet(lane, lu.At(r, c), s.entry(r, c, start + lane));
            laneScale[r * L + lane] = scaleOf(r, start + lane);
            laneRhs[r * 2 * L + lane] = rhsOf(r).real();
            laneRhs[r * 2 * L + L + lane] = rhsOf(r).imag();
          }
        }
      };
      unsigned pending = (1u << lanes) - 1;
      auto replay = [&](int from) {
        const unsigned held =
            lu.ReplayLanes(pending, laneScale.data(), from, forwardInReplay ? laneRhs.data() : nullptr);
        lu.SubstituteLanes(laneRhs.data());
        for (int lane = 0; lane < lanes; ++lane) {
          if (!((held >> lane) & 1u)) continue;
          for (int i = 1; i <= s.n; ++i) solved[lane].push_back(lu.LaneSolution(lane, i));
        }
        pending &= ~held;
      };
      if (lu.HasPlan()) {
        load();
        replay(1);
      }
      while (pending != 0) {
        const int lane = std::countr_zero(pending);
        if (lu.RecordSwappedPivot(lane)) {
          bool stopped = lu.LanesKeptPlaces();
          for (unsigned rest = pending; rest != 0; rest &= rest - 1) {
            stopped = stopped && lu.LaneStopColumn(std::countr_zero(rest)) == lu.SwapColumn();
          }
          if (!stopped) load();
          replay(stopped ? lu.SwapColumn() : 1);
          if (!((pending >> lane) & 1u)) continue;
        }
        solveAlone(start + lane, solved[lane]);
        pending &= pending - 1;
        if (pending != 0 && lu.HasPlan()) {
          load();
          replay(1);
        }
      }
      for (const auto& lane : solved) solutions.insert(solutions.end(), lane.begin(), lane.end());
    }
  }
  run.decompositions = lu.decompositions();
  run.replays = lu.replays();
  run.swaps = lu.swaps();
  run.reused = lu.reusedPlans();
  return run;
}

bool SameBits(const std::vector<TComplex>& a, const std::vector<TComplex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(TComplex)) == 0;
}

std::vector<TComplex> Twice(std::vector<TComplex> v) {
  v.insert(v.end(), v.begin(), v.end());
  return v;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every value of b within rel of a's, relative to the largest value of
// the point (a value that cancels to near 0 carries its rounding).
bool WithinRelative(const std::vector<TComplex>& a, const std::vector<TComplex>& b, std::size_t perPoint,
                    double rel) {
  if (a.size() != b.size()) return false;
  for (std::size_t start = 0; start < a.size(); start += perPoint) {
    double size = 0.0;
    for (std::size_t k = start; k < start + perPoint; ++k) size = std::max(size, std::abs(a[k]));
    for (std::size_t k = start; k < start + perPoint; ++k) {
      if (!(std::abs(a[k] - b[k]) <= rel * size)) return false;
    }
  }
  return true;
}

// Diagonally dominant with every fourth off-diagonal entry left out.
TComplex Steady(int r, int c, int p) {
  if (r == c) return TComplex(4.0 + 0.01 * p, 0.1 * r);
  if ((r * 7 + c * 3) % 4 == 0) return TComplex();
  return TComplex(0.5 / (r + c), 0.01 * p - 0.2);
}

struct Expectation {
  Sweep sweep;
  int fullRuns;  // full decompositions expected with replay on
};

// Row 16 holds every column; row 15 column 1 alone; row r < 15 column 1
// and a strong r + 1. Row 15 pivots column 1 without fill-in (16 last),
// except at points 8-15, where row 16 does and fills the whole matrix: the
// lanes number their entries anew there, and the plan of the first order,
// kept from before, cannot serve at point 16.
Sweep HubSweep() {
  return {"hub pivots first", 16, 24, [](int r, int c, int p) -> TComplex {
            if (r == 16) return c == 1 ? TComplex(p >= 8 && p < 16 ? 2.0 : 0.6, 0.0) : c == 16 ? 1.0 : 0.5;
            if (r == 15) return c == 1 ? TComplex(1.0, 0.1 + 0.01 * p) : TComplex();
            if (c == 1) return TComplex(0.5, 0.01 * r);
            return c == r + 1 ? TComplex(4.0, 0.1 * r) : TComplex();
          }};
}

std::vector<Expectation> Cases() {
  std::vector<Expectation> cases;
  cases.push_back({{"steady", 6, 8, Steady}, 1});
  // Column 1's pivot moves from row 1 to row 2 at point 4 and back at 6:
  // each change runs the full method once, and the point after it replays.
  cases.push_back({{"pivot order changes", 3, 8,
                    [](int r, int c, int p) -> TComplex {
                      const double w = (p >= 4 && p < 6) ? 10.0 : 0.1;
                      // Row 1's scaled pivot is 0.2 (its largest entry is 5).
                      if (r == 1 && c == 1) return 1.0;
                      if (r == 1 && c == 2) return 5.0;
                      if (r == 2 && c == 1) return TComplex(w, 0.5);
                      return Steady(r, c, p);
                    }},
                   3});
  // A multiplier exactly 0 at point 3 only: the full method skips its row
  // and its fill-in there; the replay skips the row's products alike.
  cases.push_back({{"zero multiplier", 4, 6,
                    [](int r, int c, int p) -> TComplex {
                      if (r == 3 && c == 1) return p == 3 ? TComplex() : TComplex(0.7, -0.2);
                      return Steady(r, c, p);
                    }},
                   1});
  // The same at point 0, where the plan is recorded: the plan still holds
  // the row's products, which the later points need.
  cases.push_back({{"zero multiplier first", 4, 6,
                    [](int r, int c, int p) -> TComplex {
                      if (r == 3 && c == 1) return p == 0 ? TComplex() : TComplex(0.7, -0.2);
                      return Steady(r, c, p);
                    }},
                   1});
  // The same for every point of the second group of lanes: the fill-in
  // of the row (its column 4, from row 1), which the first group wrote,
  // reads as 0 there.
  cases.push_back({{"zero multiplier in a whole group", 4, 16,
                    [](int r, int c, int p) -> TComplex {
                      if (r == 3 && c == 1) return p >= 8 ? TComplex() : TComplex(0.7, -0.2);
                      if (r == 3 && c == 4) return TComplex();
                      return Steady(r, c, p);
                    }},
                   1});
  // Point 2's first column holds nothing but zeros: the pivot becomes
  // 1e-30 and no plan is kept, so point 3 runs in full as well.
  cases.push_back({{"zero column", 3, 5,
                    [](int r, int c, int p) -> TComplex {
                      if (c == 1 && p == 2) return TComplex();
                      return Steady(r, c, p);
                    }},
                   3});
  // A NaN candidate at point 1: the rule passes over it, but its multiplier
  // is not a number, so that point runs in full; the plan it records (with
  // a NaN row) does not fit point 2, which runs in full as well.
  cases.push_back({{"NaN entry", 3, 4,
                    [](int r, int c, int p) -> TComplex {
                      if (r == 2 && c == 1 && p == 1) return TComplex(kNaN, 0.0);
                      return Steady(r, c, p);
                    }},
                   3});
  // Two equal scaled candidates at point 2 (1 against 2 in a row whose
  // largest entry is 2): the later position wins there.
  cases.push_back({{"tie", 2, 4,
                    [](int r, int c, int p) -> TComplex {
                      if (r == 1) return 1.0;
                      return c == 1 ? TComplex(p == 2 ? 2.0 : 0.5, 0.0) : TComplex(-2.0, 0.0);
                    }},
                   3});
  cases.push_back({HubSweep(), 3});
  // Random sparse systems whose entries turn with the point, so that the
  // pivots wander.
  for (int seed : {3, 11}) {
    auto values = std::make_shared<std::vector<TComplex>>();
    TRandom rng(seed);
    constexpr int n = 20;
    for (int k = 0; k < (n + 1) * (n + 1); ++k) {
      const double u = rng.Next() / 32767.0 - 0.5;
      const bool kept = rng.Next() % 100 < 25 || k % (n + 2) == 0;
      values->push_back(kept ? TComplex(u, rng.Next() / 32767.0 - 0.5) : TComplex());
    }
    cases.push_back({{"random " + std::to_string(seed), n, 40,
                      [values](int r, int c, int p) {
                        const TComplex v = (*values)[r * (n + 1) + c];
                        return r == c ? v + TComplex(0.3, 0.0) : v * std::polar(1.0, 0.05 * p * (r - c));
                      }},
                     -1});
  }
  return cases;
}

TEST(SolverReplay, ReplayAndFullMethodGiveTheSameBitsAndReplayRunsOnlyWhereTheFullMethodAgrees) {
  for (const Expectation& e : Cases()) {
    SCOPED_TRACE(e.sweep.name);
    const SweepRun full = SolveSweep(e.sweep, false);
    const SweepRun replayed = SolveSweep(e.sweep, true);
    EXPECT_EQ(full.decompositions, e.sweep.points);
    EXPECT_EQ(full.replays, 0);
    EXPECT_TRUE(SameBits(replayed.solutions, full.solutions));
    EXPECT_EQ(replayed.decompositions + replayed.replays, e.sweep.points);
    if (e.fullRuns > 0) {
      EXPECT_EQ(replayed.decompositions, e.fullRuns);
    } else {
      EXPECT_GT(replayed.replays, 0);
      EXPECT_GT(replayed.decompositions, 1);
    }
  }
}

// The same table in lanes: a pivot change, a zero column, a NaN or a tie
// inside a group of lanes leaves the bits as the full method gives them,
// with every kernel set the processor runs.
TEST(SolverReplay, LanesGiveTheSameBitsAsTheFullMethod) {
  for (const LaneKernels kernels : AvailableLaneKernels()) {
    LimitLaneKernels(kernels);
    int swaps = 0;
    int reused = 0;
    for (const Expectation& e : Cases()) {
      SCOPED_TRACE(e.sweep.name + " (" + LaneKernelsName(LaneKernelsInUse()) + ")");
      const SweepRun full = SolveSweep(e.sweep, false);
      // The substitution alone, and its forward pass run by the replay.
      for (const bool forwardInReplay : {false, true}) {
        SCOPED_TRACE(forwardInReplay ? "forward pass in the replay" : "substitution alone");
        const SweepRun lanes = SolveSweepInLanes(e.sweep, false, 1.0, forwardInReplay);
        EXPECT_TRUE(SameBits(lanes.solutions, full.solutions));
        EXPECT_TRUE(SameBits(lanes.again, Twice(full.solutions)));
        EXPECT_EQ(lanes.decompositions + lanes.replays, 3 * e.sweep.points);
        EXPECT_GT(lanes.replays, 0);
        swaps += lanes.swaps;
        reused += lanes.reused;
      }
    }
    // The pivot changes of the table were met by swapped plans as well,
    // and the third sweeps took up kept ones.
    EXPECT_GT(swaps, 0);
    EXPECT_GT(reused, 0);
  }
  LimitLaneKernels(LaneKernels::kAvx512);
}

// Both changes of the hub sweep are met by swapped plans, the first with
// a new numbering of the lanes' entries: the plan kept before it is not
// taken up in the old numbering at point 16, but recorded again. The
// later sweeps take up both.
TEST(SolverReplay, ANewLaneNumberingDropsTheKeptPlans) {
  const SweepRun full = SolveSweep(HubSweep(), false);
  const SweepRun lanes = SolveSweepInLanes(HubSweep(), true);
  EXPECT_TRUE(SameBits(lanes.solutions, full.solutions));
  EXPECT_TRUE(SameBits(lanes.again, Twice(full.solutions)));
  EXPECT_EQ(lanes.decompositions, 1);
  EXPECT_EQ(lanes.swaps, 6);
  EXPECT_EQ(lanes.reused, 4);
}

// The replay's back-off: a replay that fails at once makes the next wait
// 1, 2, 4, 8, 16, then at most 32 points; one that holds starts again.
TEST(SolverReplay, AFailedReplayWaitsTwiceAsLongUpTo32Points) {
  EXPECT_EQ(TAdmittanceMatrix::kMaxReplayWait, 32);
  std::vector<int> waits;
  int wait = 0;
  for (int k = 0; k < 8; ++k) waits.push_back(wait = TAdmittanceMatrix::ReplayWaitAfter(wait, false));
  EXPECT_EQ(waits, (std::vector<int>{1, 2, 4, 8, 16, 32, 32, 32}));
  EXPECT_EQ(TAdmittanceMatrix::ReplayWaitAfter(32, true), 0);
  EXPECT_EQ(TAdmittanceMatrix::ReplayWaitAfter(0, true), 0);
}

// With a tolerance, a recorded pivot holds while it stays within that of
// the largest candidate: the pivot change of the table's second case (the
// recorded pivot falls to a fifth of the other candidate) is replayed in
// the recorded order, point by point and in lanes alike, and agrees with
// the full method to rounding; a change far beyond the tolerance (the
// recorded pivot falls to a thousandth of what it was) still leaves the
// replay for the full method.
TEST(SolverReplay, WithAToleranceTheRecordedOrderHoldsWhileItIsSound) {
  // Over points 4-11, row 2's column 1 rises to w and row 1's pivot falls
  // to d.
  auto changing = [](double w, double d) {
    return Sweep{"pivot falls", 3, 24, [w, d](int r, int c, int p) -> TComplex {
                   const bool changed = p >= 4 && p < 12;
                   const double v = changed ? w : 0.1;
                   if (r == 1 && c == 1) return changed ? d : 1.0;
                   if (r == 1 && c == 2) return 5.0;
                   if (r == 2 && c == 1) return TComplex(v, 0.5);
                   return Steady(r, c, p);
                 }};
  };
  constexpr double kTolerance = 0.01;
  const Sweep mild = changing(10.0, 1.0);
  const SweepRun full = SolveSweep(mild, false);
  const SweepRun ruled = SolveSweep(mild, true);
  EXPECT_EQ(ruled.decompositions, 3);
  const SweepRun tolerant = SolveSweep(mild, true, kTolerance);
  EXPECT_EQ(tolerant.decompositions, 1);
  EXPECT_EQ(tolerant.replays, mild.points - 1);
  // Outside the change the order is the rule's: the same bits.
  EXPECT_TRUE(SameBits({tolerant.solutions.begin(), tolerant.solutions.begin() + 4 * mild.n},
                       {full.solutions.begin(), full.solutions.begin() + 4 * mild.n}));
  EXPECT_FALSE(SameBits(tolerant.solutions, full.solutions));
  EXPECT_TRUE(WithinRelative(tolerant.solutions, full.solutions, mild.n, 1e-14));
  for (const LaneKernels kernels : AvailableLaneKernels()) {
    LimitLaneKernels(kernels);
    SCOPED_TRACE(LaneKernelsName(LaneKernelsInUse()));
    const SweepRun lanes = SolveSweepInLanes(mild, false, kTolerance);
    EXPECT_TRUE(SameBits(lanes.solutions, tolerant.solutions));
    EXPECT_EQ(lanes.decompositions, 1);
    EXPECT_EQ(lanes.swaps, 0);
  }
  LimitLaneKernels(LaneKernels::kAvx512);

  const Sweep steep = changing(10.0, 1e-3);
  const SweepRun steepFull = SolveSweep(steep, false);
  // Up to the end of the change every order is the rule's; after it, the
  // order of the change is sound and holds.
  auto firstTwelve = [&](const SweepRun& run) {
    return std::vector<TComplex>(run.solutions.begin(), run.solutions.begin() + 12 * steep.n);
  };
  const SweepRun steepTolerant = SolveSweep(steep, true, kTolerance);
  EXPECT_TRUE(SameBits(firstTwelve(steepTolerant), firstTwelve(steepFull)));
  EXPECT_TRUE(WithinRelative(steepTolerant.solutions, steepFull.solutions, steep.n, 1e-14));
  EXPECT_EQ(steepTolerant.decompositions, 2);
  const SweepRun steepLanes = SolveSweepInLanes(steep, false, kTolerance);
  EXPECT_TRUE(SameBits(firstTwelve(steepLanes), firstTwelve(steepFull)));
  EXPECT_TRUE(WithinRelative(steepLanes.solutions, steepFull.solutions, steep.n, 1e-14));
  EXPECT_EQ(steepLanes.decompositions + steepLanes.swaps, 2);
}

// A crossover branch sweeps its grid with and without replay: the same
// bits and the same status, with a NaN admittance, an infinite one and a
// swapped pivot order forced at chosen points.
class SolverReplayCircuit : public CircuitTest {
 protected:
  // Generator, series L, shunt C, series R and an 8 ohm load.
  void Draw() {
    Gen({10, 10});
    coil = Part(CT_INDUCTOR, {10, 10}, false, 1e-3);
    Wire({18, 10}, {22, 10});
    Part(CT_CAPACITOR, {22, 10}, true, 10e-6);
    Gnd({22, 18});
    series = R({22, 10}, false, 2.0);
    R({30, 10}, true, 8.0);
    Gnd({30, 18});
  }
  // The results of every point and the status, with the chosen points
  // spoiled after the parts computed.
  // With lanes, the points are solved in groups of kLanes (SolveLanes,
  // then CommitLane in order).
  std::vector<TComplex> SweepAll(bool replay, TSolverStatus& status, bool lanes = false) {
    Rebuild();
    coil->admittance[nanAt] = TComplex(kNaN, 0.0);
    coil->admittance[infAt] = TComplex(std::numeric_limits<double>::infinity(), 0.0);
    // A tiny series admittance makes the rule pick other rows.
    for (int i = tinyFrom; i < tinyTo; ++i) series->admittance[i] = TComplex(1e-9, 0.0);
    // Spoiled tables are read as they stand, not worked out from the grid.
    for (TPassiveComponent* part : {coil, series}) part->admittanceLaw = TAdmittanceLaw();
    admittanceLawChanges.fetch_add(1);
    M().SetReplay(replay);
    M().SetExactPivots(exact);
    return SweepPoints(status, lanes);
  }
  // Every point once more, on the system as it stands.
  std::vector<TComplex> SweepPoints(TSolverStatus& status, bool lanes) {
    std::vector<TComplex> all;
    const int count = GetFreqPointCount();
    if (readsOnly) M().SetLaneReads(0, readsOnly->data(), static_cast<int>(readsOnly->size()));
    for (int i = 0; i < count; ++i) {
      const int lane = lanes ? i % TAdmittanceMatrices::kLanes : 0;
      if (lanes && lane == 0) M().SolveLanes(i, 1, std::min(TAdmittanceMatrices::kLanes, count - i));
      const bool singular = !lanes     ? M().Solve(i)
                            : readsOnly ? M().CommitLaneReads(lane)
                                        : M().CommitLane(lane);
      EXPECT_EQ(singular, i == nanAt || i == infAt) << i;
      if (readsOnly) {
        for (int r : *readsOnly) all.push_back(M().result()[r]);
      } else {
        all.insert(all.end(), M().result(), M().result() + M().resultSize());
      }
    }
    if (readsOnly) M().FinishLanes();
    status = M().status();
    return all;
  }
  // With lanes, only these result indices are committed at each point
  // (CommitLaneReads), and only they are returned.
  const std::vector<int>* readsOnly = nullptr;
  // The full method, then the replay (in lanes or point by point): the
  // same bits and status.
  void ExpectTheFullMethodsBits(bool lanes) {
    TSolverStatus fullStatus, replayStatus;
    const std::vector<TComplex> full = SweepAll(false, fullStatus);
    EXPECT_EQ(M().matrix(0).sparseLU().replays(), 0);
    const std::vector<TComplex> replayed = SweepAll(true, replayStatus, lanes);
    EXPECT_TRUE(SameBits(replayed, full));
    EXPECT_EQ(replayStatus.singular, fullStatus.singular);
    EXPECT_EQ(replayStatus.firstSingularIndex, nanAt);
    EXPECT_EQ(fullStatus.firstSingularIndex, nanAt);
    const TSparseLU& lu = M().matrix(0).sparseLU();
    EXPECT_GT(lu.replays(), 900);
    // The first point and the two pivot changes: in lanes, each change is
    // two rows trading places, which the swapped plan meets.
    if (lanes) {
      EXPECT_EQ(lu.decompositions(), 1);
      EXPECT_GE(lu.swaps(), 2);
    } else {
      EXPECT_GE(lu.decompositions(), 3);
    }
    EXPECT_EQ(lu.replays() + lu.decompositions(), GetFreqPointCount() - 2);
    if (!lanes) return;
    // The lanes were assembled in the lane entries, and the points that
    // left the replay assembled alone.
    EXPECT_TRUE(M().matrix(0).lanesAssembledInEntries());
    // The second sweep keeps the plans it records; the third starts from
    // the first point's plan and meets both changes with kept plans. No
    // full method, the same bits.
    TSolverStatus againStatus;
    M().SetSeed(TAdmittanceMatrices::kJitterSeed);  // the same jitter
    EXPECT_TRUE(SameBits(SweepPoints(againStatus, true), full));
    const int swapsBefore = lu.swaps();
    const int reusedBefore = lu.reusedPlans();
    M().SetSeed(TAdmittanceMatrices::kJitterSeed);
    EXPECT_TRUE(SameBits(SweepPoints(againStatus, true), full));
    EXPECT_EQ(againStatus.firstSingularIndex, nanAt);
    EXPECT_EQ(lu.decompositions(), 1);
    EXPECT_GE(lu.swaps() - swapsBefore, 2);
    // Every swapped plan is a kept one (so is the first point's, where the
    // sweep before ended on another).
    EXPECT_GE(lu.reusedPlans() - reusedBefore, lu.swaps() - swapsBefore);
  }
  int nanAt = 100;
  int infAt = 200;
  int tinyFrom = 300;
  int tinyTo = 310;
  bool exact = true;  // replays keep a pivot only where the rule picks it
  TPassiveComponent* coil = nullptr;
  TPassiveComponent* series = nullptr;
};

// As the solver runs by default, with a tolerance: the spoiled points are
// singular as before, the others agree with the full method to rounding
// (the tiny admittance leaves the replay, and the orders around it hold
// where they are sound), and a sweep run again gives its own bits again,
// whatever plan the one before left, point by point and in lanes.
TEST_F(SolverReplayCircuit, WithATolerancePointsAgreeWithTheFullMethodAndASweepRepeatsItsBits) {
  Draw();
  exact = false;
  TSolverStatus fullStatus;
  const std::vector<TComplex> full = SweepAll(false, fullStatus);
  for (bool lanes : {false, true}) {
    SCOPED_TRACE(lanes ? "lanes" : "point by point");
    TSolverStatus status;
    const std::vector<TComplex> replayed = SweepAll(true, status, lanes);
    EXPECT_EQ(status.singular, fullStatus.singular);
    EXPECT_EQ(status.firstSingularIndex, nanAt);
    EXPECT_TRUE(WithinRelative(replayed, full, M().resultSize(), 1e-13));
    const TSparseLU& lu = M().matrix(0).sparseLU();
    EXPECT_GT(lu.replays(), 900);
    EXPECT_GE(lu.decompositions() + lu.swaps(), 2);
    M().SetSeed(TAdmittanceMatrices::kJitterSeed);
    EXPECT_TRUE(SameBits(SweepPoints(status, lanes), replayed));
  }
}

TEST_F(SolverReplayCircuit, ForcedFallbackPointsGiveTheSameBitsAsTheFullMethod) {
  Draw();
  ExpectTheFullMethodsBits(false);
}

// The same in lanes, the spoiled points and both pivot changes inside
// groups: the bits and the status of the full method, with every kernel
// set the processor runs.
TEST_F(SolverReplayCircuit, LanesGiveTheSameBitsAndStatusAsTheFullMethod) {
  Draw();
  nanAt = 101;
  infAt = 202;
  tinyFrom = 302;
  tinyTo = 309;
  for (const LaneKernels kernels : AvailableLaneKernels()) {
    LimitLaneKernels(kernels);
    SCOPED_TRACE(LaneKernelsName(LaneKernelsInUse()));
    ExpectTheFullMethodsBits(true);
  }
  LimitLaneKernels(LaneKernels::kAvx512);
}

}  // namespace

// A reader of a few nodes (the transfer's, the shown probes') gets at each
// point the bits CommitLane gives them, and once the lanes finish, the
// whole result vector is what CommitLane leaves: the last point is
// singular, so it keeps the point before.
TEST_F(SolverReplayCircuit, AFewReadNodesGetCommitLanesBitsAndTheWholeResultFollows) {
  Draw();
  nanAt = 101;
  infAt = GetFreqPointCount() - 1;
  TSolverStatus wholeStatus, readStatus;
  const std::vector<TComplex> whole = SweepAll(true, wholeStatus, true);
  const int size = M().resultSize();
  const std::vector<TComplex> left(M().result(), M().result() + size);
  const std::vector<int> reads = {size - 1, 2, 0};
  std::vector<TComplex> expected;
  for (int i = 0; i < GetFreqPointCount(); ++i) {
    for (int r : reads) expected.push_back(whole[static_cast<std::size_t>(i) * size + r]);
  }
  readsOnly = &reads;
  EXPECT_TRUE(SameBits(SweepAll(true, readStatus, true), expected));
  EXPECT_TRUE(SameBits(std::vector<TComplex>(M().result(), M().result() + size), left));
  EXPECT_EQ(readStatus.firstSingularIndex, nanAt);
  EXPECT_EQ(readStatus.singular, wholeStatus.singular);
}
