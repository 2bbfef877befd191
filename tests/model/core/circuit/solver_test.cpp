#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "circuit_fixture.h"
#include "core/document/program_values.h"
#include "core/support/angles.h"

namespace {

using SolverTest = CircuitTest;

// Generator at x with an 8 ohm resistor down to ground: the smallest
// sub-circuit.
TGeneratorComponent* LoadedGenerator(Circuit& t, int x, double ohm = 8.0) {
  TGeneratorComponent* g = t.Gen({x, 10});
  t.Wire({x, 10}, {x + 6, 10});
  t.R({x + 6, 10}, true, ohm);
  t.Gnd({x + 6, 18});
  return g;
}

TEST_F(SolverTest, GeneratorIntoEightOhm) {
  TGeneratorComponent* g = LoadedGenerator(*this, 10);
  Rebuild();
  ASSERT_EQ(M().count(), 1);
  EXPECT_EQ(M().matrix(0).nodeCount(), 1);
  EXPECT_EQ(M().matrix(0).nUnknowns(), 2);
  EXPECT_EQ(g->currentIndex, 2);  // max node 1, then the extra
  EXPECT_EQ(M().resultSize(), 4);
  for (int i : {0, 500, 999}) {
    ASSERT_FALSE(M().Solve(i));
    ExpectNear(V(g, 1), 1.0, 1e-12);
    ExpectNear(I(g->currentIndex), -0.125, 1e-12);
    g->PostSolve(M().result(), i);
    EXPECT_NEAR(g->zMag[i], 8.0, 1e-9);
    EXPECT_NEAR(g->zCurvePhase->Values()[i], 0.0, 1e-9);
  }
  EXPECT_EQ(M().result()[0], TComplex());
}

TEST_F(SolverTest, JoinedGeneratorsShareASubCircuitWhateverTheirOrder) {
  // a (1 V, 8 ohm load) joined through 4 ohm to b (2 V), and a lone
  // generator, in three list orders.
  for (int order = 0; order < 3; ++order) {
    SCOPED_TRACE(order);
    Circuit t;
    TGeneratorComponent* lone = nullptr;
    TGeneratorComponent* a = nullptr;
    TGeneratorComponent* b = nullptr;
    auto addB = [&] {
      b = t.Gen({30, 10}, 2.0);
      t.Wire({16, 10}, {22, 10});  // a's loaded node ...
      t.R({22, 10}, false, 4.0);   // ... through 4 ohm to b's pin at (30, 10)
    };
    if (order == 2) lone = LoadedGenerator(t, 60);
    if (order == 1) addB();
    a = LoadedGenerator(t, 10);
    if (order != 1) addB();
    if (order != 2) lone = LoadedGenerator(t, 60);
    t.Rebuild();
    ASSERT_EQ(t.M().count(), 2);
    const int joined = t.M().SubCircuitOf(a->nodeOfPin[1]);
    EXPECT_EQ(joined, order == 2 ? 1 : 0);
    EXPECT_EQ(joined, t.M().SubCircuitOf(b->nodeOfPin[1]));
    EXPECT_NE(joined, t.M().SubCircuitOf(lone->nodeOfPin[1]));
    const TAdmittanceMatrix& m = t.M().matrix(joined);
    EXPECT_EQ(m.nUnknowns() - m.nodeCount(), 2);
    EXPECT_EQ(t.M().matrix(1 - joined).nUnknowns() - t.M().matrix(1 - joined).nodeCount(), 1);
    ASSERT_FALSE(t.M().Solve(100));
    ExpectNear(t.V(a, 1), 1.0, 1e-12);
    ExpectNear(t.V(b, 1), 2.0, 1e-12);
    // u is the current from the node into the source: b delivers 0.25 A,
    // of which a's node passes 0.125 A on into a.
    ExpectNear(t.I(b->currentIndex), -0.25, 1e-12);
    ExpectNear(t.I(a->currentIndex), 0.125, 1e-12);
    ExpectNear(t.I(lone->currentIndex), -0.125, 1e-12);
    // The extras follow the nodes, sub-circuit after sub-circuit.
    const int maxNode = t.design.nodes->GetMaxNode();
    std::vector<int> extras{a->currentIndex, b->currentIndex, lone->currentIndex};
    std::sort(extras.begin(), extras.end());
    EXPECT_EQ(extras, (std::vector<int>{maxNode + 1, maxNode + 2, maxNode + 3}));
  }
}

TEST_F(SolverTest, CircuitsSharingOnlyGroundAreSolvedApart) {
  TGeneratorComponent* a = LoadedGenerator(*this, 10, 8.0);
  TGeneratorComponent* b = LoadedGenerator(*this, 40, 4.0);
  Wire({16, 22}, {46, 22});  // the two grounds' pins joined
  Rebuild();
  EXPECT_EQ(design.nodes->GetMaxNode(), 2);
  ASSERT_EQ(M().count(), 2);
  EXPECT_EQ(M().matrix(0).nodes(), (std::vector<int>{a->nodeOfPin[1]}));
  EXPECT_EQ(M().matrix(1).nodes(), (std::vector<int>{b->nodeOfPin[1]}));
  ASSERT_FALSE(M().Solve(3));
  ExpectNear(I(b->currentIndex), -0.25, 1e-12);
}

TEST_F(SolverTest, NodesNoGeneratorReachesStayZeroAndAreNotStamped) {
  TGeneratorComponent* g = LoadedGenerator(*this, 10);
  TComponentBase* loose = R({40, 10}, false, 1.0);
  R({48, 10}, false, 1.0);
  Rebuild();
  ASSERT_EQ(M().count(), 1);
  for (int k = 1; k <= loose->lastPinIndex; ++k) EXPECT_EQ(M().SubCircuitOf(loose->nodeOfPin[k]), -1);
  EXPECT_EQ(M().SubCircuitOf(g->nodeOfPin[1]), 0);
  EXPECT_FALSE(M().matrix(0).HasNode(0));
  const int looseNode = loose->nodeOfPin[2];
  EXPECT_EQ(M().SubCircuitOf(looseNode), -1);
  EXPECT_FALSE(M().Solve(0, looseNode));  // solves nothing
  EXPECT_EQ(V(g, 1), TComplex());
  ASSERT_FALSE(M().Solve(0, g->nodeOfPin[1]));
  ExpectNear(V(g, 1), 1.0, 1e-12);
  EXPECT_EQ(V(looseNode), TComplex());
}

TEST_F(SolverTest, GeneratorsOnGroundOrAloneStartNothing) {
  TGeneratorComponent* onGround = Gen({10, 10});
  Gnd({10, 10});
  Rebuild();
  EXPECT_EQ(M().count(), 0);
  EXPECT_FALSE(M().Solve(0));
  EXPECT_EQ(onGround->currentIndex, 0);
  EXPECT_EQ(M().resultSize(), 2);
}

TEST_F(SolverTest, ElevenCircuitsSolveTheFirstTen) {
  std::vector<TGeneratorComponent*> gens;
  for (int k = 0; k < 11; ++k) gens.push_back(LoadedGenerator(*this, 10 + 20 * k));
  Rebuild();
  EXPECT_EQ(M().count(), 10);
  EXPECT_EQ(M().status().subCircuitsDropped, 1);
  ASSERT_FALSE(M().Solve(0));
  for (int k = 0; k < 10; ++k) ExpectNear(V(gens[k], 1), 1.0, 1e-12);
  EXPECT_EQ(V(gens[10], 1), TComplex());
  EXPECT_EQ(gens[10]->currentIndex, 0);
}

// Generator, 4 ohm in series, then `sections` R-C sections (1 ohm series,
// 1 uF shunt) ending in 8 ohm, all along one row: one node per section plus
// the generator's, and one extra unknown.
void Ladder(Circuit& t, int sections) {
  t.Gen({10, 10});
  int x = 10;
  for (int k = 0; k < sections; ++k) {
    t.R({x, 10}, false, k == 0 ? 4.0 : 1.0);
    t.Wire({x + 8, 10}, {x + 10, 10});
    t.Part(CT_CAPACITOR, {x + 8, 10}, true, 1e-6);
    t.Gnd({x + 8, 18});
    x += 10;
  }
  t.R({x, 10}, true, 8.0);
  t.Gnd({x, 18});
}

// The input impedance of the ladder, worked backwards from the load.
TComplex LadderImpedance(int sections, double f) {
  const TComplex s(0.0, 2 * kPiExact * f);
  TComplex z = 8.0;
  for (int k = sections - 1; k >= 0; --k) {
    const TComplex yc = s * 1e-6;
    z = 1.0 / (1.0 / z + yc) + (k == 0 ? 4.0 : 1.0);
  }
  return z;
}

TEST_F(SolverTest, LadderOf250UnknownsMatchesItsImpedance) {
  Ladder(*this, 248);  // 249 nodes and the generator's current
  Rebuild();
  ASSERT_EQ(M().count(), 1);
  EXPECT_EQ(M().matrix(0).nUnknowns(), 250);
  TGeneratorComponent* g = static_cast<TGeneratorComponent*>(design.components.list(CL_GENERATORS)[0]);
  for (int i : {0, 300, 999}) {
    ASSERT_FALSE(M().Solve(i)) << i;
    const TComplex z = -V(g, 1) / I(g->currentIndex);
    const TComplex want = LadderImpedance(248, design.Settings().f[i]);
    EXPECT_LE(std::abs(z - want), 1e-9 * std::abs(want)) << i;
  }
}

// Every result of a frequency sweep, bit for bit.
std::vector<TComplex> Sweep(Circuit& t) {
  std::vector<TComplex> all;
  for (int i = 0; i < GetFreqPointCount(); ++i) {
    EXPECT_FALSE(t.M().Solve(i));
    all.insert(all.end(), t.M().result(), t.M().result() + t.M().resultSize());
  }
  return all;
}

void LadderCircuit(Circuit& t) { Ladder(t, 12); }

TEST_F(SolverTest, SolvingAgainIsBitIdenticalAndEqualsTheDenseMethod) {
  LadderCircuit(*this);
  Rebuild();
  const std::vector<TComplex> first = Sweep(*this);
  Rebuild();  // new matrices start the jitter from its seed again
  const std::vector<TComplex> second = Sweep(*this);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(TComplex)), 0);

  Rebuild();
  M().SetDenseOnly(true);
  const std::vector<TComplex> dense = Sweep(*this);
  EXPECT_EQ(std::memcmp(first.data(), dense.data(), first.size() * sizeof(TComplex)), 0);
}

TEST_F(SolverTest, SeedChangesOnlyRounding) {
  LadderCircuit(*this);
  Rebuild();
  const std::vector<TComplex> first = Sweep(*this);
  Rebuild();
  M().SetSeed(99);
  const std::vector<TComplex> other = Sweep(*this);
  for (std::size_t k = 0; k < first.size(); ++k) ExpectNear(other[k], first[k], 1e-12 * (1 + std::abs(first[k])));
}

}  // namespace
