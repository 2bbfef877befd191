// A project of many designs of many parts, each within the limits, opens and
// computes completely: every part that is simulated has its arrays, however
// many the designs before it took, and a stored set takes none until it is
// recalled.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "core/components/component_base.h"
#include "core/components/part_walk.h"
#include "core/settings/gen_settings.h"
#include "core/support/pool.h"
#include "shell/store_areas.h"
#include "shell_test_support.h"

namespace {

// tests/data/scale/parallel_rc_12.kav (make_parallel_rc.py): twelve designs
// of a generator into 990 resistors of 7920 ohm in parallel (8 ohm) and
// 10 uF to ground; designs 7-12 hold the resistors in a group, designs 3
// and 9 the same circuit as stored set 1.
constexpr int kDesigns = 12;
constexpr int kResistors = 990;
constexpr double kR = 8.0;
constexpr double kC = 10e-6;

std::string Fixture() { return TestDataPath("scale/parallel_rc_12.kav"); }

// The total impedance at every grid point against R + 1/(jwC), to 1e-6 of it
// and 1e-4 degrees (the solver's leak of 1e-9 S per node moves the 796 ohm
// at 20 Hz by 6e-4 ohm), and to 1e-12 of the reference design's when one is
// given.
void ExpectRcImpedance(const TGenFilter& design, const TGenFilter* reference = nullptr) {
  const TGenSettings& settings = design.Settings();
  const int n = settings.activeRange->nPoint;
  ASSERT_EQ(n, 1000);
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
    const double w = settings.s[i].imag();
    const std::complex<double> z = kR + 1.0 / (std::complex<double>(0, w) * kC);
    ASSERT_NEAR(design.zMag[i], std::abs(z), 1e-6 * std::abs(z)) << design.nickName << " point " << i;
    ASSERT_NEAR(design.zPhase[i], std::arg(z) * 180 / std::numbers::pi, 1e-4)
        << design.nickName << " point " << i;
    if (!reference) continue;
    ASSERT_NEAR(design.zMag[i], reference->zMag[i], 1e-12 * std::abs(z)) << design.nickName << " point " << i;
    ASSERT_NEAR(design.zPhase[i], reference->zPhase[i], 1e-10) << design.nickName << " point " << i;
  }
}

int PartsWithoutArrays(const TGenFilter& design, int* parts) {
  int without = 0;
  *parts = 0;
  ForEachPart(design.components.head, [&](TComponentBase& c) {
    ++*parts;
    without += c.workArray == nullptr;
  });
  return without;
}

class ManyPartsTest : public SessionTest {
 protected:
  // The user designs of the session, in list order.
  std::vector<TGenFilter*> UserDesigns() {
    std::vector<TGenFilter*> designs;
    for (int i = ProjectSession::kFixedDesigns; i < session.Count(); ++i) designs.push_back(&session.Design(i));
    return designs;
  }
  void CloseAll() {
    while (session.currentIsUserDesign()) ASSERT_TRUE(session.CloseCurrent());
  }
};

TEST_F(ManyPartsTest, EveryDesignOfTheProjectGivesTheSameCurve) {
  CloseAll();
  ASSERT_TRUE(session.Open(Fixture()));
  EXPECT_TRUE(prompter().shown.empty()) << prompter().shown.front().text;
  const std::vector<TGenFilter*> designs = UserDesigns();
  ASSERT_EQ(designs.size(), static_cast<std::size_t>(kDesigns));
  for (TGenFilter* design : designs) {
    SCOPED_TRACE(design->nickName);
    int parts = 0;
    EXPECT_EQ(PartsWithoutArrays(*design, &parts), 0);
    // Generator, resistors, capacitor, ground; a group too in 7-12.
    EXPECT_GE(parts, kResistors + 3);
    EXPECT_FALSE(design->simStatus.skipped);
    ExpectRcImpedance(*design, designs.front());
  }
}

TEST_F(ManyPartsTest, StoredSetTakesItsArraysOnlyWhenRecalled) {
  CloseAll();
  ASSERT_TRUE(session.Open(Fixture()));
  StoreAreaHooks hooks;
  StoreAreas areas(session, hooks);
  for (int index : {3, 9}) {  // ungrouped and grouped
    TGenFilter& design = *UserDesigns().at(static_cast<std::size_t>(index - 1));
    SCOPED_TRACE(design.nickName);
    TGenFilter* set = design.StoredSet(1);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->IsStoredSet());
    EXPECT_FALSE(design.IsStoredSet());
    int parts = 0;
    EXPECT_EQ(PartsWithoutArrays(*set, &parts), parts);
    EXPECT_GE(parts, kResistors + 3);
    EXPECT_TRUE(set->Simulate().skipped);

    // The shown design loses its result so that the recall must give it back.
    design.zMag.fill(0);
    session.SelectDesign(ProjectSession::kFixedDesigns + index - 1);
    ASSERT_TRUE(areas.RecallSet(1));
    EXPECT_EQ(PartsWithoutArrays(design, &parts), 0);
    ExpectRcImpedance(design, UserDesigns().front());
  }
  EXPECT_TRUE(prompter().shown.empty()) << prompter().shown.front().text;
}

// A project opened after another that was closed computes as completely, on
// the arrays the first gave back.
TEST_F(ManyPartsTest, ALaterProjectReusesTheArraysOfAClosedOne) {
  CloseAll();
  ASSERT_TRUE(session.Open(Fixture()));
  const int lent = ctx.pool().complexArrayCount();
  CloseAll();
  ASSERT_TRUE(session.Open(Fixture()));
  EXPECT_EQ(ctx.pool().complexArrayCount(), lent);
  for (TGenFilter* design : UserDesigns()) ExpectRcImpedance(*design);
  EXPECT_TRUE(prompter().shown.empty()) << prompter().shown.front().text;
}

}  // namespace
