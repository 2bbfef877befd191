#include <gtest/gtest.h>

#include <vector>

#include "circuit_fixture.h"

namespace {

using NetlistTest = CircuitTest;

std::vector<int> Nodes(const TComponentBase* c) {
  return std::vector<int>(c->nodeOfPin.begin() + 1, c->nodeOfPin.begin() + 1 + c->lastPinIndex);
}

TEST_F(NetlistTest, ResistorsEndToEndShareOneNode) {
  TComponentBase* r1 = R({16, 20}, false, 1);
  TComponentBase* r2 = R({24, 20}, false, 1);
  Rebuild();
  EXPECT_EQ(Nodes(r1), (std::vector<int>{1, 2}));
  EXPECT_EQ(Nodes(r2), (std::vector<int>{2, 3}));
  EXPECT_EQ(design.nodes->GetMaxNode(), 3);
}

TEST_F(NetlistTest, PagesAreApartUntilConnectorsOfOneNumberJoinThem) {
  TComponentBase* a1 = R({16, 20}, false, 1, 0);
  TComponentBase* a2 = R({24, 20}, false, 1, 0);
  TComponentBase* b1 = R({16, 20}, false, 1, 1);
  TComponentBase* b2 = R({24, 20}, false, 1, 1);
  Rebuild();
  EXPECT_EQ(a1->nodeOfPin[2], a2->nodeOfPin[1]);
  EXPECT_EQ(b1->nodeOfPin[2], b2->nodeOfPin[1]);
  EXPECT_NE(a1->nodeOfPin[2], b1->nodeOfPin[2]);
  EXPECT_EQ(design.nodes->GetMaxNode(), 6);

  // A wire down from each joint to a connector numbered 1 on its page.
  Wire({24, 20}, {24, 26}, 0);
  Wire({24, 20}, {24, 26}, 1);
  TComponentBase* c1 = Add(CT_CONNECTOR, {28, 26}, -1, 0);
  TComponentBase* c2 = Add(CT_CONNECTOR, {28, 26}, -1, 1);
  c1->num = c2->num = 1;
  Rebuild();
  // The connector node is made first, so it is node 1 on both pages.
  for (const TComponentBase* c : {a1, b1}) EXPECT_EQ(c->nodeOfPin[2], 1);
  for (const TComponentBase* c : {a2, b2, c1, c2}) EXPECT_EQ(c->nodeOfPin[1], 1);
  EXPECT_EQ(design.nodes->GetMaxNode(), 5);
  EXPECT_TRUE(design.nodes->Faults().size() == 4u);  // the four outer resistor ends
}

TEST_F(NetlistTest, PinEndOnTheMiddleOfALeadConnects) {
  TComponentBase* across = R({16, 20}, false, 1);  // leads run along y = 20
  TComponentBase* down = R({22, 20}, true, 1);     // its pin 1 ends at (22, 20)
  Rebuild();
  EXPECT_EQ(down->nodeOfPin[1], across->nodeOfPin[2]);
  EXPECT_NE(down->nodeOfPin[1], across->nodeOfPin[1]);

  // Sliding along the lead keeps the connections and so the numbers.
  const std::vector<int> before = Nodes(down);
  down->MoveBy(1, 0);
  down->UpdateGeometry();
  Rebuild();
  EXPECT_EQ(Nodes(down), before);
  EXPECT_EQ(Nodes(across), (std::vector<int>{1, 2}));
}

TEST_F(NetlistTest, LoneWireIsOneNodeOfTwoPointsWithoutFault) {
  TComponentBase* w = Wire({10, 10}, {10, 20});
  Rebuild();
  EXPECT_EQ(Nodes(w), (std::vector<int>{1, 1}));
  EXPECT_EQ(design.nodes->pointCount, 2);
  EXPECT_EQ(design.nodes->next, nullptr);
  EXPECT_TRUE(design.nodes->Faults().empty());
}

TEST_F(NetlistTest, ConnectorsOfEqualNumberShareANode) {
  TComponentBase* a = Add(CT_CONNECTOR, {10, 10}, -1, 0);
  TComponentBase* b = Add(CT_CONNECTOR, {10, 10}, -1, 1);
  TComponentBase* c = Add(CT_CONNECTOR, {10, 10}, -1, 2);
  a->num = 1;
  b->num = 2;
  c->num = 1;
  Rebuild();
  EXPECT_EQ(a->nodeOfPin[1], 1);
  EXPECT_EQ(b->nodeOfPin[1], 2);
  EXPECT_EQ(c->nodeOfPin[1], 1);
  EXPECT_EQ(design.nodes->GetMaxNode(), 2);
}

TEST_F(NetlistTest, ConnectorsGrowTheirNodeAndJoinWhatTouchesThem) {
  // Connector 2 touches connector 1's wire: both numbers become one node,
  // and so does connector 2's partner on another page.
  TComponentBase* c1 = Add(CT_CONNECTOR, {14, 10}, -1, 0);  // pin at (10, 10)
  Wire({10, 10}, {10, 20}, 0);
  TComponentBase* c2 = Add(CT_CONNECTOR, {14, 20}, -1, 0);  // pin at (10, 20)
  TComponentBase* far = Add(CT_CONNECTOR, {14, 10}, -1, 1);
  TComponentBase* r = R({10, 10}, false, 1.0, 1);  // pin 1 on far's pin
  c1->num = 1;
  c2->num = 2;
  far->num = 2;
  Rebuild();
  for (const TComponentBase* c : {c1, c2, far}) EXPECT_EQ(c->nodeOfPin[1], 1);
  EXPECT_EQ(r->nodeOfPin[1], 1);
  EXPECT_EQ(design.nodes->GetMaxNode(), 2);
}

TEST_F(NetlistTest, SeparateGroundsAreAllNodeZero) {
  TComponentBase* r1 = R({10, 10}, true, 1);
  TComponentBase* r2 = R({40, 10}, true, 1);
  Gnd({10, 18});
  Gnd({40, 18});
  Rebuild();
  EXPECT_EQ(Nodes(r1), (std::vector<int>{1, 0}));
  EXPECT_EQ(Nodes(r2), (std::vector<int>{2, 0}));
  EXPECT_EQ(design.nodes->GetMaxNode(), 2);
}

TEST_F(NetlistTest, NotesAloneGiveNoNodes) {
  Add(CT_USERNOTE, {10, 10});
  Add(CT_USERNOTE, {50, 50});
  Rebuild();
  EXPECT_EQ(design.nodes->GetMaxNode(), 0);
  EXPECT_EQ(design.nodes->points, nullptr);
  EXPECT_TRUE(design.nodes->Faults().empty());
  EXPECT_EQ(design.matrices->count(), 0);
}

TEST_F(NetlistTest, NodeOrderOfASixPartFixture) {
  // gen -> R1 -> L1 -> C1 -> ground, and a wire hanging from the R1/L1
  // joint: the wire's node comes first, then the pins in list order.
  TComponentBase* gen = Gen({10, 20});
  TComponentBase* r1 = R({10, 20}, false, 8);
  TComponentBase* l1 = Part(CT_INDUCTOR, {18, 20}, false, 1e-3);
  TComponentBase* c1 = Part(CT_CAPACITOR, {26, 20}, true, 1e-6);
  TComponentBase* gnd = Gnd({26, 28});
  TComponentBase* w = Wire({18, 20}, {18, 30});
  Rebuild();
  EXPECT_EQ(Nodes(gen), (std::vector<int>{2}));
  EXPECT_EQ(Nodes(r1), (std::vector<int>{2, 1}));
  EXPECT_EQ(Nodes(l1), (std::vector<int>{1, 3}));
  EXPECT_EQ(Nodes(c1), (std::vector<int>{3, 0}));
  EXPECT_EQ(Nodes(gnd), (std::vector<int>{0}));
  EXPECT_EQ(Nodes(w), (std::vector<int>{1, 1}));
  EXPECT_EQ(design.nodes->GetMaxNode(), 3);
  EXPECT_TRUE(design.nodes->Faults().empty());

  // Find: any point of a wire matches; a pin of no node gives null.
  TCompNode* wireNode = design.nodes->Find(w, 2);
  ASSERT_NE(wireNode, nullptr);
  EXPECT_EQ(wireNode->number, 1);
  EXPECT_EQ(wireNode->pointCount, 4);
  EXPECT_EQ(design.nodes->Find(gnd, 1)->number, 0);
  EXPECT_TRUE(design.nodes->Find(gnd, 1)->IsGround());
  EXPECT_EQ(design.nodes->Find(r1, 5), nullptr);
}

TEST_F(NetlistTest, UnconnectedPinsAreFaults) {
  TComponentBase* r = R({10, 10}, false, 1);
  Rebuild();
  const auto& faults = design.nodes->Faults();
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0].component, r);
  EXPECT_EQ(faults[0].pin, 1);
  EXPECT_EQ(faults[1].pin, 2);
  EXPECT_EQ(faults[0].kind, TConnectionFaultKind::Unconnected);
  EXPECT_STREQ(ConnectionFaultText(faults[0].kind), "");
}

TEST_F(NetlistTest, ALongWireChainIsWalkedWithoutRecursion) {
  // 600 wires end to end: one node of 1200 points.
  for (int k = 0; k < 600; ++k) Wire({10 + (k % 200), 10 + 2 * (k / 200)}, {11 + (k % 200), 10 + 2 * (k / 200)});
  Wire({210, 10}, {210, 12});
  Wire({10, 12}, {10, 14});
  Rebuild();
  EXPECT_EQ(design.nodes->GetMaxNode(), 1);
  EXPECT_EQ(design.nodes->pointCount, 1204);
}

}  // namespace
