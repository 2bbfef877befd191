// Driver sets: the list of sets, applying them, and their project-file block.
#include <gtest/gtest.h>

#include <sstream>

#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/driver_set.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "recording_context.h"

namespace {

class driverset_ : public ::testing::Test {
 protected:
  RecordingContext ctx;
  // Declared after the context it is built on, so it is also destroyed before it.
  TGenFilter d{ctx, false};

  // A Thiele/Small driver with the given number of setups, on top level.
  TTSDriverComponent* AddTS(int setups, int current) {
    // A created driver is counted as having one setup already, so the loop adds only the remaining
    // ones. The setups must exist before SetDriverIndex, which ignores an index beyond them.
    auto* c = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &d));
    for (int k = 1; k < setups; ++k) c->AddUnit(nullptr);
    c->SetDriverIndex(current);
    d.components.Append(c);
    return c;
  }
  TDriverComponent* AddMeasured(int setups) {
    auto* c = static_cast<TDriverComponent*>(CreateComponent(CT_DRIVER, &d));
    while (static_cast<int>(c->setups.size()) < setups) c->setups.push_back(std::make_unique<TDriver>(c));
    // The setups were pushed straight into the vector, so the separate count has to be brought in
    // line by hand.
    c->dCount = static_cast<int>(c->setups.size());
    d.components.Append(c);
    return c;
  }
  TComponentBase* AddOther(int typeId) {
    TComponentBase* c = CreateComponent(typeId, &d);
    d.components.Append(c);
    return c;
  }
  std::string Block() const {
    std::ostringstream out;
    d.driverSet.Save(out);
    return out.str();
  }
  // Reads a block (its header line included) into the design's sets.
  std::optional<std::string> Read(const std::string& text) {
    // Load expects the header line already taken from the stream, so it is read here and passed
    // along, and the stream stands on the line after it.
    std::istringstream in(text);
    std::string header;
    ReadLine(in, header);
    return d.driverSet.Load(header, in);
  }
};

// Only the recorded setup numbers, in entry order, so that a whole set can be compared with one
// list.
std::vector<int> Choices(const TDriverSetItems& set) {
  std::vector<int> out;
  for (const auto& e : set.entries) out.push_back(e.dIndex);
  return out;
}

}  // namespace

TEST_F(driverset_, NewDesignHasOneEmptySetNamedDriverSet) {
  ASSERT_EQ(d.driverSet.nItems(), 1);
  EXPECT_EQ(d.driverSet.itemsIndex(), 0);
  EXPECT_EQ(d.driverSet.currentSet().nickName, "Driver set");
  EXPECT_TRUE(d.driverSet.currentSet().entries.empty());
}

// The resistor sits between two drivers to show that other components are passed over without
// leaving a gap. The new set is appended after the first one and becomes current.
TEST_F(driverset_, NewSetTakesEveryTopLevelDriverInChainOrderWithItsSetup) {
  auto* a = AddTS(3, 2);
  AddOther(CT_RESISTOR);
  auto* m = AddMeasured(1);
  auto* b = AddTS(2, 0);
  d.driverSet.NewSet();
  ASSERT_EQ(d.driverSet.nItems(), 2);
  EXPECT_EQ(d.driverSet.itemsIndex(), 1);
  const auto& entries = d.driverSet.currentSet().entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].component, a);
  EXPECT_EQ(entries[1].component, m);
  EXPECT_EQ(entries[2].component, b);
  EXPECT_EQ(Choices(d.driverSet.currentSet()), (std::vector<int>{2, 0, 0}));
}

// Each set records the setup that was in use when it was made, so switching between sets 1 and 2
// moves the driver between setups 0 and 2.
TEST_F(driverset_, SelectingAppliesTheRecordedSetupsAndIgnoresBadIndices) {
  auto* a = AddTS(3, 0);
  d.driverSet.NewSet();  // set 1: a on setup 0
  a->SetDriverIndex(2);
  d.driverSet.NewSet();  // set 2: a on setup 2
  d.driverSet.SelectSet(1);
  EXPECT_EQ(a->dIndex, 0);
  EXPECT_EQ(d.driverSet.itemsIndex(), 1);
  d.driverSet.SelectSet(2);
  EXPECT_EQ(a->dIndex, 2);
  // With three sets the valid indices are 0 to 2, so 3 is the first one past the end. A refused
  // index changes neither the current set nor the driver.
  for (int bad : {3, -1, 99}) {
    d.driverSet.SelectSet(bad);
    EXPECT_EQ(d.driverSet.itemsIndex(), 2) << bad;
    EXPECT_EQ(a->dIndex, 2) << bad;
  }
  // An index beyond the driver's setups is ignored by the driver.
  d.driverSet.currentSet().entries[0].dIndex = 7;
  d.driverSet.SelectSet(2);
  EXPECT_EQ(a->dIndex, 2);
}

// Both sets are made while the driver is on setup 0. Only set 2 is current when the driver moves
// to setup 1, so set 1 still says 0.
TEST_F(driverset_, StoreChoicesRecordsPresentSetupsIntoTheCurrentSetOnly) {
  auto* a = AddTS(2, 0);
  d.driverSet.NewSet();
  d.driverSet.NewSet();
  a->SetDriverIndex(1);
  d.driverSet.StoreChoices();
  EXPECT_EQ(Choices(d.driverSet.set(2)), (std::vector<int>{1}));
  EXPECT_EQ(Choices(d.driverSet.set(1)), (std::vector<int>{0}));
}

TEST_F(driverset_, RemovedSetupShiftsOnlyThatDriversLaterChoices) {
  // Setups 0..3 of m; each set recalls one of them, b's entries are untouched.
  auto* m = AddMeasured(4);
  auto* b = AddTS(4, 3);
  const std::vector<int> recalled = {0, 1, 2, 3};
  for (int choice : recalled) {
    d.driverSet.NewSet();
    // Entry 0 belongs to m, which was placed first; entry 1 is b's and keeps the 3 it was recorded
    // with.
    d.driverSet.currentSet().entries[0].dIndex = choice;
  }
  // The driver's own index is put in place before the sets are told, because a set that recalled
  // the removed setup ends on the one the driver uses now.
  m->dIndex = 1;  // what the driver uses after setup 2 went
  d.driverSet.SetupRemoved(m, 2);
  // Set 0 is the design's first (empty) set; sets 1..4 recall 0, 1, 2, 3.
  const std::vector<int> expected = {0, 1, 1, 2};
  for (std::size_t k = 0; k < recalled.size(); ++k) {
    EXPECT_EQ(Choices(d.driverSet.set(static_cast<int>(k) + 1)), (std::vector<int>{expected[k], 3}))
        << "set recalling " << recalled[k];
  }
  EXPECT_EQ(b->dIndex, 3);
}

TEST_F(driverset_, DeleteSetKeepsTheNeighbourCurrentAndNeverTheLastSet) {
  struct Case {
    int current, expectIndex;
    std::vector<std::string> expectNames;
  };
  // Deleting the first set leaves index 0, now on the old second set. Otherwise the set before the
  // deleted one becomes current: 2 gives 1, and 1 gives 0.
  for (const Case& c : {Case{0, 0, {"B", "C"}}, Case{2, 1, {"A", "B"}}, Case{1, 0, {"A", "C"}}}) {
    // Each case needs its own design, since the deletion uses up the three sets.
    RecordingContext context;
    TGenFilter design(context, false);
    TDriverSet& s = design.driverSet;
    s.currentSet().nickName = "A";
    s.NewSet();
    s.currentSet().nickName = "B";
    s.NewSet();
    s.currentSet().nickName = "C";
    s.SelectSet(c.current);
    s.DeleteSet();
    ASSERT_EQ(s.nItems(), 2);
    EXPECT_EQ(s.itemsIndex(), c.expectIndex) << c.current;
    EXPECT_EQ(s.set(0).nickName, c.expectNames[0]);
    EXPECT_EQ(s.set(1).nickName, c.expectNames[1]);
  }
  // The fixture's design still has only its first set, so the deletion does nothing.
  d.driverSet.DeleteSet();
  EXPECT_EQ(d.driverSet.nItems(), 1);
}

TEST_F(driverset_, OnlyDriversJoinEverySetOnceWhenPlaced) {
  d.driverSet.NewSet();
  auto* a = AddTS(1, 0);
  TComponentBase* r = AddOther(CT_RESISTOR);
  // The driver was placed after both sets were made, so neither holds it yet. The second call must
  // not add it twice, and the resistor must not be added at all.
  d.driverSet.AddComponent(a);
  d.driverSet.AddComponent(a);
  d.driverSet.AddComponent(r);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(d.driverSet.set(i).entries.size(), 1u) << i;
}

TEST_F(driverset_, RemovedAndDestroyedDriversLeaveEverySet) {
  auto* a = AddTS(2, 1);
  auto* b = AddTS(1, 0);
  d.driverSet.NewSet();
  d.driverSet.NewSet();
  // Already confirmed, so the removals below ask no question.
  bool confirmed = true;
  // The driver is destroyed here, so a must not be used afterwards; the entries that pointed to it
  // have to go from every set at once.
  d.RemoveComponent(a, true, &confirmed);  // delete
  for (int i = 1; i < 3; ++i) {
    ASSERT_EQ(d.driverSet.set(i).entries.size(), 1u);
    EXPECT_EQ(d.driverSet.set(i).entries[0].component, b);
  }
  d.RemoveComponent(b, false, &confirmed);  // cut: unlinked, still alive
  EXPECT_TRUE(d.driverSet.set(1).entries.empty());
  // After a cut the design no longer holds the driver, so the test has to delete it.
  delete b;

  auto* c = AddTS(2, 1);
  d.driverSet.NewSet();
  // This frees c as well, and the current set must not keep an entry pointing to it.
  d.components.Destroy();  // as when the design is read again
  EXPECT_TRUE(d.driverSet.currentSet().entries.empty());
  (void)c;
  // Applying a set goes through its entries, so one left behind would lead to a destroyed driver.
  d.driverSet.SelectSet(3);  // nothing left to reach
}

TEST_F(driverset_, TwoSetsWriteTheDocumentedBlockAndReadBack) {
  AddTS(3, 2);
  AddMeasured(1);
  d.driverSet.currentSet().nickName = "Old";
  d.driverSet.currentSet().entries.clear();  // made before any driver was placed
  d.driverSet.NewSet();
  d.driverSet.currentSet().nickName = "Two drivers";
  // Set 0 has no entries, so selecting it leaves the first driver on setup 2, and that is the
  // value written for it below.
  d.driverSet.SelectSet(0);
  // Entries are written in chain order; a set that records no driver
  // writes each with its present setup, as reading gives it.
  const std::string items =
      "   DriverSetItem\n   {\n    release=6 34 0 20080813\n    dIndex=2\n   }\n"
      "   DriverSetItem\n   {\n    release=6 34 0 20080813\n    dIndex=0\n   }\n";
  const std::string expected =
      " DriverSet\n {\n  release=6 34 0 20080813\n  nItems=2\n  itemsIndex=0\n"
      "  DriverSetItems\n  {\n   release=6 34 0 20080813\n   nickName=\nOld\n"
      "   <##++--ENDOFSTRING--++##> \n" + items + "  }\n"
      "  DriverSetItems\n  {\n   release=6 34 0 20080813\n   nickName=\nTwo drivers\n"
      "   <##++--ENDOFSTRING--++##> \n" + items + "  }\n }\n";
  ASSERT_EQ(Block(), expected);

  // An empty result means that the block was read to its own end, with no line handed back.
  EXPECT_FALSE(Read(expected));
  ASSERT_EQ(d.driverSet.nItems(), 2);
  EXPECT_EQ(d.driverSet.itemsIndex(), 0);
  EXPECT_EQ(d.driverSet.set(0).nickName, "Old");
  EXPECT_EQ(d.driverSet.set(1).nickName, "Two drivers");
  EXPECT_EQ(d.driverSet.set(1).release, (std::array<int, 4>{6, 34, 0, 20080813}));
  EXPECT_EQ(Choices(d.driverSet.set(0)), (std::vector<int>{2, 0}));
  EXPECT_EQ(Choices(d.driverSet.set(1)), (std::vector<int>{2, 0}));
  // Read back, the block is written as it was read.
  EXPECT_EQ(Block(), expected);
}

// An entry in the file names no driver; it belongs to one by its position in the chain. A driver
// the set does not record must therefore still be written, or the later entries would move up.
TEST_F(driverset_, AGapBeforeARecordedDriverIsFilledSoPositionsHold) {
  auto* a = AddTS(2, 1);
  auto* b = AddTS(3, 2);
  d.driverSet.NewSet();
  // Set 1 now holds only b with setup 2. The block writes a's present setup 1 in the gap, followed
  // by b's 2.
  d.driverSet.RemoveComponent(a);  // as if a had been pasted in later
  // Moving b before writing, and both drivers before reading, shows that the 1 and 2 read back
  // come from the block and not from the drivers' present setups.
  b->SetDriverIndex(0);
  const std::string text = Block();
  b->SetDriverIndex(1);
  a->SetDriverIndex(0);
  Read(text);
  // b's recorded 2 comes back to b, not to a.
  EXPECT_EQ(Choices(d.driverSet.set(1)), (std::vector<int>{1, 2}));
}

// The drivers stand on setups 1 and 0, and these fill entries that are missing or negative, hence
// the frequent {1, 0}. Entries beyond the two drivers are dropped: -4, 1, 2 is read as {1, 1}.
TEST_F(driverset_, DamagedBlocksAreRepaired) {
  AddTS(3, 1);
  AddTS(2, 0);
  const std::string set = "  DriverSetItems\n  {\n   nickName=\nS\n   <##++--ENDOFSTRING--++##> \n";
  const std::string entry = "   DriverSetItem\n   {\n    dIndex=%\n   }\n";
  auto withIndex = [&](const std::string& v) {
    std::string e = entry;
    e.replace(e.find('%'), 1, v);
    return e;
  };
  struct Case {
    std::string name, text;
    int nItems, itemsIndex;
    std::vector<int> lastChoices;
    bool stray;
  };
  // The number of sets is what the block really contains, but at least one. When the count or the
  // index does not fit or is missing, the last set becomes current: a count of 3 with two sets
  // gives index 1, although the file says 0.
  const std::vector<Case> cases = {
      {"no set", " DriverSet\n {\n  nItems=3\n  itemsIndex=1\n }\n", 1, 0, {1, 0}, false},
      {"count too high", " DriverSet\n {\n  nItems=3\n  itemsIndex=0\n" + set + "  }\n" + set + "  }\n }\n",
       2, 1, {1, 0}, false},
      {"index at count", " DriverSet\n {\n  nItems=2\n  itemsIndex=2\n" + set + "  }\n" + set + "  }\n }\n",
       2, 1, {1, 0}, false},
      {"negative index", " DriverSet\n {\n  nItems=2\n  itemsIndex=-1\n" + set + "  }\n" + set + "  }\n }\n",
       2, 1, {1, 0}, false},
      {"no keys", " DriverSet\n {\n" + set + "  }\n" + set + "  }\n }\n", 2, 1, {1, 0}, false},
      {"negative and surplus entries",
       " DriverSet\n {\n  nItems=1\n  itemsIndex=0\n" + set + withIndex("-4") + withIndex("1") +
           withIndex("2") + "  }\n }\n",
       1, 0, {1, 1}, false},
      {"cut at the end of the file",
       " DriverSet\n {\n  nItems=1\n  itemsIndex=0\n" + set + "   DriverSetItem\n   {\n    dIndex=2\n", 1, 0,
       {2, 0}, false},
      {"document ends inside", " DriverSet\n {\n  nItems=1\n  itemsIndex=0\n" + set + "}\n", 1, 0, {1, 0}, true},
  };
  for (const Case& c : cases) {
    // The cases share one design, so each read has to replace the sets of the one before. Only the
    // last case hands a line back, because an unindented brace closes the document while the set
    // is still open.
    const auto stray = Read(c.text);
    EXPECT_EQ(d.driverSet.nItems(), c.nItems) << c.name;
    EXPECT_EQ(d.driverSet.itemsIndex(), c.itemsIndex) << c.name;
    EXPECT_EQ(Choices(d.driverSet.set(d.driverSet.nItems() - 1)), c.lastChoices) << c.name;
    EXPECT_EQ(stray.has_value(), c.stray) << c.name;
  }
}

TEST_F(driverset_, LongNicknamesAreCutAtACharacterBoundary) {
  // The two characters added below take two bytes each. A plain cut after 51 bytes would keep half
  // of the first one, so the name has to end after the 50 single-byte letters.
  std::string name(50, 'x');
  name += "\xc3\xa9\xc3\xa9";  // 54 bytes; byte 51 falls inside a character
  Read(" DriverSet\n {\n  DriverSetItems\n  {\n   nickName=\n" + name +
       "\n   <##++--ENDOFSTRING--++##> \n  }\n }\n");
  EXPECT_EQ(d.driverSet.currentSet().nickName, std::string(50, 'x'));
}
