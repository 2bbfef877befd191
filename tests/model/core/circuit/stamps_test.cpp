#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "circuit_fixture.h"
#include "core/components/active_summer.h"
#include "core/components/block_response.h"
#include "core/components/impedance_curve.h"
#include "core/document/program_values.h"
#include "core/support/angles.h"

namespace {

// What a generator drives: Z = -V/u.
TComplex GenZ(const Circuit& t, const TGeneratorComponent* g) {
  // The solved current u runs from the node into the source, so a load shows up as a negative u
  // and the minus gives the load's impedance: 1 V into 8 ohm makes u = -0.125 A, and -1 / -0.125 =
  // 8 ohm.
  return -t.V(g, 1) / t.I(g->currentIndex);
}

class StampsTest : public CircuitTest {
 protected:
  // Generator at (10, 10) with a wire to (16, 10), where the circuit under
  // test begins.
  TGeneratorComponent* Source(double val = 1.0) {
    TGeneratorComponent* g = Gen({10, 10}, val);
    Wire({10, 10}, {16, 10});
    return g;
  }
  // An 8 ohm load from p down to ground.
  TPassiveComponent* Load(GridPoint p, double ohm = 8.0) {
    // A vertical resistor spans eight grid units, which puts its lower pin where the ground goes:
    // from (16, 10) it reaches (16, 18).
    TPassiveComponent* r = R(p, true, ohm);
    Gnd({p.x, p.y + 8});
    return r;
  }
  // A transformer whose pin 1 sits at p: pin 2 eight units below it, the
  // secondary eight units to the right.
  TTrafoComponent* Trafo(GridPoint p, double n1, double n2) {
    auto* t = Add<TTrafoComponent>(CT_TRAFO, {p.x + 4, p.y + 4});
    t->values[0].N1 = n1;
    t->values[0].N2 = n2;
    return t;
  }
  // An op-amp follower: input pin 1 at p, pin 2 wired to the output pin 3,
  // which sits at p + (8, 2).
  TOPComponent* Follower(GridPoint p) {
    auto* op = Add<TOPComponent>(CT_OPAMP, {p.x + 4, p.y + 2});
    Wire({p.x, p.y + 4}, {p.x + 8, p.y + 2});
    return op;
  }
  void SolveAll() {
    for (int i = 0; i < GetFreqPointCount(); ++i) ASSERT_FALSE(M().Solve(i)) << i;
  }
  bool AllFinite() const {
    for (int k = 0; k < design.matrices->resultSize(); ++k) {
      const TComplex v = design.matrices->result()[k];
      if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) return false;
    }
    return true;
  }
};

// Generator and load share node 1, and ground has no row of its own, so the whole 1/4 = 0.25 S
// lands on entry (1, 1).
TEST_F(StampsTest, ResistorToGroundFillsItsDiagonal) {
  Source();
  Load({16, 10}, 4.0);
  Rebuild();
  ASSERT_FALSE(M().Solve(0));
  EXPECT_NEAR(M().matrix(0).Entry(1, 1).real(), 0.25, 1e-20);  // 1/R, plus the jitter
  EXPECT_EQ(M().matrix(0).Entry(1, 1).imag(), 0.0);
}

TEST_F(StampsTest, ABridgedResistorStampsNothing) {
  Source();
  R({16, 10}, false, 8.0);
  TComponentBase* bridged = R({24, 10}, false, 1.0);
  // The wire has the same ends as the resistor, so both pins of the part fall on one node.
  Wire({24, 10}, {32, 10});  // shorts the 1 ohm part
  Rebuild();
  SolveAll();
  ExpectNear(V(bridged, 1), 1.0, 1e-12);  // the node after 8 ohm carries no current
  ExpectNear(V(bridged, 2), 1.0, 1e-12);
}

TEST_F(StampsTest, GainDrivesAPassiveLoad) {
  TGeneratorComponent* g = Source();
  TGainComponent* gain = Gain({16, 10}, 2.0);
  Load({22, 10});
  Rebuild();
  EXPECT_TRUE(design.nodes->Faults().empty());
  SolveAll();
  ExpectNear(V(gain, 2), 2.0 * V(g, 1), 1e-12);
  // 2 V across 8 ohm is 0.25 A out of the gain, negative in the solver's direction.
  ExpectNear(I(gain->currentIndex), -V(gain, 2) / 8.0, 1e-12);
  // The result still belongs to the last point of the sweep; 10 just picks the slot that is
  // written. A resistive load makes the two agree.
  gain->PostSolve(M().result(), 10);
  EXPECT_NEAR(gain->zMag[10], 8.0, 1e-9);
}

TEST_F(StampsTest, ComplexGain) {
  Source();
  TGainComponent* gain = Gain({16, 10}, {0.5, 0.5});
  Load({22, 10});
  Rebuild();
  SolveAll();
  // The generator gives 1 V at phase 0, so the output equals the gain 0.5 + 0.5j: magnitude
  // sqrt(0.5), angle 45 degrees.
  EXPECT_NEAR(std::abs(V(gain, 2)), 0.70711, 1e-5);
  EXPECT_NEAR(std::arg(V(gain, 2)) * 180 / kPiExact, 45.0, 1e-9);
}

TEST_F(StampsTest, GainDelaySummerChainMultipliesTheResponses) {
  TGeneratorComponent* g = Source();
  Gain({16, 10}, {2.0, -1.0});
  auto* delay = Add<TDelayComponent>(CT_DELAY, {24, 10});  // pins (22, 10) and (26, 10)
  delay->values[0].delay = 1e-3;
  Wire({26, 10}, {30, 10});
  Add(CT_SUM2, {30, 12});  // inputs (30, 10) and (30, 14), output (32, 12)
  // The grounded second input adds 0 V, so the summer passes the delayed signal on unchanged.
  Gnd({30, 14});
  TComponentBase* out = Load({32, 12});
  Rebuild();
  EXPECT_TRUE(design.nodes->Faults().empty());
  SolveAll();
  for (int i : {0, 333, 999}) {
    // The sweep left the last point in the result, so a point has to be solved again before it is
    // compared.
    ASSERT_FALSE(M().Solve(i));
    const double f = design.Settings().f[i];
    const TComplex h = TComplex(2.0, -1.0) * std::polar(1.0, -2 * kPiExact * f * 1e-3);
    ExpectNear(V(out, 1), h * V(g, 1), 1e-9);
  }
}

TEST_F(StampsTest, ResponseBlocksDriveThroughTheirInterface) {
  // A processor block stand-in: the response of a first-order low-pass.
  class LowPass : public TComponentBase, public TBlockResponse {
   public:
    explicit LowPass(TGenFilter* d) : TComponentBase(CT_GS, 2, 6, d) {
      // Offsets from the origin pt[0]: with the origin at (19, 10) the pins lie at (16, 10) and
      // (22, 10), on the source wire and the load.
      pt[1] = {-3, 0};
      pt[2] = {3, 0};
      // Filled once from the grid as it is now; a later change of the frequencies would not reach
      // the block. At 1000 Hz the value is 1 / (1 + j) = 0.5 - 0.5j.
      for (int i = 0; i < 1000; ++i) h_[i] = 1.0 / TComplex(1.0, d->Settings().f[i] / 1000.0);
    }
    const TComplex* ResponseArray() const override { return h_.data(); }
    void SetCurrentIndex(int index) override { current = index; }
    int current = -1;

   private:
    std::array<TComplex, 1000> h_{};
  };
  TGeneratorComponent* g = Source();
  auto* block = new LowPass(&design);
  block->pt[0] = {19, 10};
  design.components.Append(block);
  TComponentBase* out = Load({22, 10});
  Rebuild();
  ASSERT_FALSE(M().Solve(500));
  ExpectNear(V(out, 1), block->ResponseArray()[500] * V(g, 1), 1e-12);
  // Extra unknowns are numbered after the nodes, so an index above the highest node shows that the
  // block was handed one; the initial -1 would fail here.
  EXPECT_GT(block->current, design.nodes->GetMaxNode());
  ExpectNear(I(block->current), -V(out, 1) / 8.0, 1e-12);
}

TEST_F(StampsTest, OutputFaultsAreReportedAndStayFinite) {
  {
    SCOPED_TRACE("output open");
    Circuit t;
    t.Gen({10, 10});
    t.Wire({10, 10}, {16, 10});
    TGainComponent* gain = t.Gain({16, 10}, 2.0);
    t.Rebuild();
    const auto& faults = t.design.nodes->Faults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].component, gain);
    EXPECT_EQ(faults[0].pin, 2);
    EXPECT_EQ(faults[0].kind, TConnectionFaultKind::Unconnected);
    ASSERT_FALSE(t.M().Solve(7));
    // An open output is reported but still driven: 2 * 1 V.
    ExpectNear(t.V(gain, 2), 2.0, 1e-12);
  }
  {
    SCOPED_TRACE("output on ground");
    Circuit t;
    t.Gen({10, 10});
    t.Wire({10, 10}, {16, 10});
    TGainComponent* gain = t.Gain({16, 10}, 2.0);
    t.Gnd({22, 10});
    t.Rebuild();
    const auto& faults = t.design.nodes->Faults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].component, gain);
    EXPECT_EQ(faults[0].kind, TConnectionFaultKind::OutputOnGround);
    EXPECT_STREQ(ConnectionFaultText(faults[0].kind), "Cannot connect directly to GND");
    EXPECT_EQ(t.M().status().connectionFaults, 1);
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(t.M().Solve(i));
    EXPECT_EQ(t.I(gain->currentIndex), TComplex());
  }
  {
    SCOPED_TRACE("two outputs on one node");
    Circuit t;
    t.Gen({10, 10});
    t.Wire({10, 10}, {16, 10});
    TGainComponent* first = t.Gain({16, 10}, 2.0);
    t.Wire({16, 10}, {16, 16});
    TGainComponent* second = t.Gain({16, 16}, 3.0);
    // Ties both outputs to one node, which would then have to be at 2 V and at 3 V at once, a
    // system without a solution. Both blocks are named in the faults, yet one of them goes on
    // driving.
    t.Wire({22, 16}, {22, 10});
    t.R({22, 10}, false, 8.0);
    t.Gnd({30, 10});
    t.Rebuild();
    const auto& faults = t.design.nodes->Faults();
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].component, first);
    EXPECT_EQ(faults[1].component, second);
    for (const auto& f : faults) {
      EXPECT_EQ(f.kind, TConnectionFaultKind::OutputsTogether);
      EXPECT_EQ(f.pin, 2);
    }
    EXPECT_STREQ(ConnectionFaultText(faults[0].kind), "Cannot connect outputs together");
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(t.M().Solve(i));
    ExpectNear(t.V(first, 2), 2.0, 1e-12);  // the first in list order drives
    EXPECT_EQ(t.I(second->currentIndex), TComplex());
    bool finite = true;
    for (int k = 0; k < t.M().resultSize(); ++k) finite = finite && std::isfinite(std::abs(t.M().result()[k]));
    EXPECT_TRUE(finite);
  }
}

// Pin 2 is held at pin 1's 0 V, so 1 V across 1 k drives 1 mA through the feedback resistor, and
// 10 k turns that into -10 V. Pin 1 goes to ground through a resistor because a direct connection
// takes the op-amp out of the circuit, as the next test shows.
TEST_F(StampsTest, InvertingOpAmp) {
  TGeneratorComponent* g = Gen({10, 22});
  Wire({10, 22}, {18, 22});
  R({18, 22}, false, 1000.0);  // into pin 2 at (26, 22)
  auto* op = Add<TOPComponent>(CT_OPAMP, {30, 20});
  R({26, 10}, true, 1000.0);  // pin 1 at (26, 18) to ground through 1 k
  Gnd({26, 10});
  Wire({26, 22}, {26, 28});
  R({26, 28}, false, 10000.0);  // feedback back up to pin 3 at (34, 20)
  Wire({34, 28}, {34, 20});
  R({34, 20}, false, 8.0);
  Gnd({42, 20});
  Rebuild();
  EXPECT_TRUE(design.nodes->Faults().empty());
  EXPECT_FALSE(op->pin1OnGround);
  SolveAll();
  ExpectNear(V(op, 3), -10.0, 1e-9);
  ExpectNear(I(g->currentIndex), -1e-3, 1e-12);
  // The output feeds the load and the feedback resistor.
  ExpectNear(I(op->currentIndex), 10.0 / 8.0 + 10.0 / 10000.0, 1e-9);
}

TEST_F(StampsTest, OpAmpWithPinOneOnGroundStampsNothing) {
  Gen({10, 22});
  Wire({10, 22}, {26, 22});
  auto* op = Add<TOPComponent>(CT_OPAMP, {30, 20});
  Gnd({26, 14});  // its symbol reaches down to pin 1 at (26, 18)
  R({34, 20}, false, 8.0);
  Gnd({42, 20});
  Rebuild();
  EXPECT_TRUE(op->pin1OnGround);
  // No unknown of its own: index 0 is ground's slot in the result.
  EXPECT_EQ(op->currentIndex, 0);
  ASSERT_EQ(design.nodes->Faults().size(), 1u);
  EXPECT_EQ(design.nodes->Faults()[0].kind, TConnectionFaultKind::InputOnGround);
  SolveAll();
  EXPECT_EQ(V(op, 3), TComplex());
}

TEST_F(StampsTest, FollowerAndTransformerGiveTheSameResultsInEitherOrder) {
  // gen -> 1 k -> follower -> 1:2 transformer -> 8 ohm; the transformer
  // writes into the follower's output row, which no longer moves.
  std::vector<TComplex> seen[2];
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order);
    Circuit t;
    TGeneratorComponent* g = t.Gen({10, 10});
    t.Wire({10, 10}, {14, 10});
    t.R({14, 10}, false, 1000.0);  // into the follower's pin 1 at (22, 10)
    TOPComponent* op = nullptr;
    TTrafoComponent* tr = nullptr;
    for (int k = 0; k < 2; ++k) {
      // True for k = 0 in order 0 and for k = 1 in order 1, so the op-amp goes into the list first
      // in one run and second in the other.
      if ((k == 0) == (order == 0)) {
        op = t.Add<TOPComponent>(CT_OPAMP, {26, 12});  // output pin 3 at (30, 12)
        t.Wire({22, 14}, {30, 12});
      } else {
        tr = t.Add<TTrafoComponent>(CT_TRAFO, {34, 16});  // primary (30, 12)-(30, 20)
      }
    }
    t.Gnd({30, 20});
    t.R({38, 12}, true, 8.0);  // across the secondary (38, 12)-(38, 20)
    t.Gnd({38, 20});
    t.Rebuild();
    EXPECT_TRUE(t.design.nodes->Faults().empty());
    for (int i = 0; i < 1000; i += 37) {
      ASSERT_FALSE(t.M().Solve(i));
      seen[order].push_back(t.V(tr, 3));
      seen[order].push_back(t.I(g->currentIndex));
      seen[order].push_back(t.I(op->currentIndex));
    }
    // The follower's pin 1 carries its 1e-9 S tie behind 1 k, and the
    // windings their 1e-9 S ties.
    const double input = 1.0 / (1.0 + 1e-6);
    // 1 k against 1e-9 S gives the divider 1 / (1 + 1000 * 1e-9), and the 1:2 winding doubles it.
    ExpectNear(t.V(tr, 3), 2.0 * input, 1e-8);
    // About 2 V across 8 ohm is 0.25 A in the secondary, which is 0.5 A in the primary.
    ExpectNear(t.I(op->currentIndex), -0.5 * input, 1e-8);
  }
  ASSERT_EQ(seen[0].size(), seen[1].size());
  // Compared with a tolerance and not bit for bit, since another list order may round differently.
  for (std::size_t k = 0; k < seen[0].size(); ++k) ExpectNear(seen[0][k], seen[1][k], 1e-14);
}

TEST_F(StampsTest, TwoWindingTransformer) {
  for (double n2 : {1.0, 2.0}) {
    SCOPED_TRACE(n2);
    Circuit t;
    TGeneratorComponent* g = t.Gen({10, 10});
    t.Wire({10, 10}, {20, 10});
    auto* tr = t.Add<TTrafoComponent>(CT_TRAFO, {24, 14});  // pins (20,10) (20,18) (28,10) (28,18)
    tr->values[0].N2 = n2;
    t.Gnd({20, 18});
    t.R({28, 10}, true, 8.0);
    // A floating secondary has no fixed potential against ground, so the checks below compare
    // differences between pins and not single nodes.
    if (n2 == 2.0) t.Gnd({28, 18});  // else the secondary floats on its ties
    t.Rebuild();
    ASSERT_FALSE(t.M().Solve(100));
    const TComplex v12 = t.V(tr, 1) - t.V(tr, 2);
    const TComplex v34 = t.V(tr, 3) - t.V(tr, 4);
    // Within the 1e-9 S ties between the windings.
    ExpectNear(v34, v12 * n2, 1e-8);
    // A load is seen through the square of the turns ratio: 8 ohm for N2 = 1, 8 / 4 = 2 ohm for N2
    // = 2.
    ExpectNear(GenZ(t, g), 8.0 / (n2 * n2), 1e-8);
  }
}

TEST_F(StampsTest, ThreeWindingTransformerIsIdeal) {
  for (bool thirdLoaded : {true, false}) {
    SCOPED_TRACE(thirdLoaded);
    Circuit t;
    TGeneratorComponent* g = t.Gen({10, 15});
    t.Wire({10, 15}, {24, 15});
    auto* tr = t.Add<TTrafo3Component>(CT_TRAFO3, {30, 20});
    // pins 1 (24,15) 2 (24,19) 3 (24,21) 4 (24,25) 5 (36,15) 6 (36,25)
    tr->values[0] = {1.0, 2.0, 0.5};
    t.Wire({24, 19}, {18, 19});
    t.Gnd({18, 19});
    t.Wire({24, 21}, {20, 21});
    t.R({20, 21}, true, 8.0);
    t.Wire({20, 29}, {24, 25});
    t.Gnd({24, 29});
    if (thirdLoaded) {
      t.R({36, 15}, true, 4.0);
      t.Wire({36, 23}, {36, 25});
    }
    t.Gnd({36, 25});
    t.Rebuild();
    // One of the three is the generator's current; the other two belong to the transformer.
    EXPECT_EQ(t.M().matrix(0).nUnknowns() - t.M().matrix(0).nodeCount(), 3);
    ASSERT_FALSE(t.M().Solve(100));
    ExpectNear(t.V(tr, 3) - t.V(tr, 4), 2.0, 1e-7);
    ExpectNear(t.V(tr, 5) - t.V(tr, 6), 0.5, 1e-7);
    // The 8 ohm appears as 8 / 2² = 2 ohm and the 4 ohm as 4 / 0.5² = 16 ohm; in parallel that is
    // 32 / 18 = 16/9. With the third winding open the 2 ohm remains.
    ExpectNear(GenZ(t, g), thirdLoaded ? 16.0 / 9.0 : 2.0, 1e-7);
  }
}

// A measured impedance with a hole in it.
class HoleyCurve : public ImpedanceCurveSource {
 public:
  bool LoadFromFile(const std::string&) override { return true; }
  void SetFlat() override {}
  TComplex At(int i) const override {
    // Sound at the other indices, so a failure can be traced to point 300 alone. The part's scale
    // of 2 makes the sound value 16 + 2j.
    return i == 300 ? TComplex(std::numeric_limits<double>::quiet_NaN(), 0.0) : TComplex(8.0, 1.0);
  }
};

TEST_F(StampsTest, FileImpedanceWithANaNIsSingularFromThere) {
  TGeneratorComponent* g = Source();
  TPassiveComponent* z = Part(CT_COMPLEXZ, {16, 10}, true, 1.0);
  Gnd({16, 18});
  z->current().file->scale = 2.0;
  z->current().file->data = std::make_unique<HoleyCurve>();
  Rebuild();
  ASSERT_FALSE(M().Solve(299));
  ExpectNear(GenZ(*this, g), TComplex(16.0, 2.0), 1e-9);
  const TComplex before = I(g->currentIndex);
  EXPECT_TRUE(M().Solve(300));
  // A singular point leaves the previous solution in place, so the result must not be read as that
  // of index 300.
  EXPECT_EQ(I(g->currentIndex), before);
  EXPECT_TRUE(M().status().singular);
  EXPECT_EQ(M().status().firstSingularIndex, 300);

  // Through the simulation road: the generator's impedance is fresh at
  // indices 0..299 and unchanged from there, and one warning tells.
  design.editMode = false;
  // A magnitude cannot be negative, so -1 marks the slots that Simulate has not written.
  std::fill(g->zMag, g->zMag + 1000, -1.0);
  design.Simulate();
  EXPECT_NEAR(g->zMag[0], std::abs(TComplex(16.0, 2.0)), 1e-9);
  EXPECT_NEAR(g->zMag[299], std::abs(TComplex(16.0, 2.0)), 1e-9);
  EXPECT_EQ(g->zMag[300], -1.0);
  // The curve is sound again after index 300, but the sweep does not resume.
  EXPECT_EQ(g->zMag[999], -1.0);
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text, "Singular matrix, make sure that circuit schematic is OK");
  EXPECT_EQ(ctx.script().shown[0].caption, "Node analysis");
}

}  // namespace
