// The eight store areas: store, recall and delete.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_group.h"
#include "core/settings/gen_settings.h"
#include "core/components/note.h"
#include "core/components/active_delay.h"
#include "core/components/passive_component.h"
#include "core/document/program_values.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/unit_copies.h"
#include "shell/store_areas.h"
#include "shell_test_support.h"

namespace {

// Records the window, lock and emulator calls in order; the name box
// answers from a queue (empty: cancelled).
class RecordingStoreHooks : public StoreAreaHooks {
 public:
  bool askName(const std::string& caption, const std::string& prompt, std::string& name) override {
    calls.push_back("ask:" + caption + "/" + prompt + "/" + name);
    if (names.empty()) return false;
    name = names.front();
    names.pop_front();
    return true;
  }
  void storeAreasChanged() override { calls.push_back("areas"); }
  void disableRecallButtons() override { calls.push_back("disable"); }
  void showCurrentSet(const std::string& text) override { label = text; }
  void lockSimulation() override { calls.push_back("lock"); }
  void unlockSimulation() override { calls.push_back("unlock"); }
  void pauseStream() override { calls.push_back("pause"); }
  void muteNextBlock() override { calls.push_back("mute"); }
  void resumeStream() override { calls.push_back("resume"); }
  void designReplacing(TGenFilter& design) override {
    calls.push_back("replacing");
    componentsBefore = design.components.liveCount;
  }
  void designRecalled(TGenFilter&) override { calls.push_back("recalled"); }

  std::deque<std::string> names;
  std::vector<std::string> calls;
  std::string label;
  int componentsBefore = 0;
};

class StoreAreasTest : public SessionTest {
 protected:
  StoreAreasTest() {
    design = session.currentFilter();
    BuildDesign();
  }

  TComponentBase* Add(int type, GridPoint origin) {
    TComponentBase* c = CreateComponent(type, design);
    c->pt[0] = origin;
    c->UpdateGeometry();
    design->components.Append(c);
    design->components.Rebuild();
    return c;
  }
  // A generator, R, C, ground, a group of two value sets and a note, shown
  // in simulate mode.
  void BuildDesign() {
    design->nickName = "Variants";
    design->fileName = "/somewhere/variants.kav";
    Add(CT_GENERATOR, {16, 24});
    r = static_cast<TPassiveComponent*>(Add(CT_RESISTOR, {20, 20}));
    r->current().val = 8;
    auto* c = static_cast<TPassiveComponent*>(Add(CT_CAPACITOR, {28, 20}));
    c->current().val = 10e-6;
    Add(CT_GND, {32, 24});
    TComponentGroup* group = TComponentGroup::Create(design);
    TComponentLList& first = group->AddList();
    first.Append(new TPassiveComponent(CT_RESISTOR, design));
    group->AddList().Append(new TPassiveComponent(CT_INDUCTOR, design));
    group->List(1).nickName = "Second set";
    group->pt[0] = {60, 60};
    design->components.Append(group);
    auto* note = static_cast<TUserNoteComponent*>(Add(CT_USERNOTE, {80, 80}));
    note->SetText("first line\nsecond line");
    design->editMode = false;
    design->RebuildNetwork();
    design->Simulate();
    design->modified = false;
  }
  static std::string Text(TGenFilter& d) {
    std::ostringstream out;
    d.Save(out);
    return out.str();
  }

  RecordingStoreHooks storeHooks;
  StoreAreas areas{session, storeHooks};
  TGenFilter* design = nullptr;
  TPassiveComponent* r = nullptr;
};

TEST_F(StoreAreasTest, store_areas_StoreNamesTheAreaAndCutsLongNames) {
  storeHooks.names = {"Variant A", std::string(50, 'x')};
  ASSERT_TRUE(areas.StoreSet(1, true));
  EXPECT_EQ(storeHooks.calls.front(), "ask:Store as.../Enter a nickname/Unused 1");
  ASSERT_NE(design->StoredSet(1), nullptr);
  EXPECT_EQ(design->setName[1], "Variant A");
  EXPECT_EQ(storeHooks.label, "Current : R1");
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(StoreAreas::RecallButtonsEnabled(*design, false),
            (std::array<bool, 9>{false, true, false, false, false, false, false, false, false}));
  // The variant shares the design's settings and holds its components.
  EXPECT_EQ(design->StoredSet(1)->settings, design->settings);
  EXPECT_EQ(design->StoredSet(1)->components.count(CL_TOPLEVEL), design->components.count(CL_TOPLEVEL));

  ASSERT_TRUE(areas.StoreSet(2, true));
  EXPECT_EQ(design->setName[2], std::string(47, 'x'));
}

TEST_F(StoreAreasTest, store_areas_CancellingTheNameBoxChangesNothing) {
  storeHooks.names = {"Kept"};
  ASSERT_TRUE(areas.StoreSet(1, true));
  TGenFilter* kept = design->StoredSet(1);
  design->modified = false;
  storeHooks.label = "before";
  storeHooks.calls.clear();
  EXPECT_FALSE(areas.StoreSet(1, true));
  EXPECT_FALSE(areas.StoreSet(2, true));
  EXPECT_EQ(design->StoredSet(1), kept);
  EXPECT_EQ(design->StoredSet(2), nullptr);
  EXPECT_EQ(design->setName[1], "Kept");
  EXPECT_EQ(design->setName[2], "Unused 2");
  EXPECT_EQ(storeHooks.label, "before");
  EXPECT_FALSE(design->modified);
  EXPECT_EQ(storeHooks.calls.size(), 2u);  // the two name boxes only
}

TEST_F(StoreAreasTest, store_areas_RecallGivesBackTheStoredDesignByteForByte) {
  const std::string t0 = Text(*design);
  storeHooks.names = {"Variant A"};
  ASSERT_TRUE(areas.StoreSet(1, true));
  const std::string storedText = Text(*design->StoredSet(1));

  // Change the design after storing.
  r->current().val = 33;
  Add(CT_RESISTOR, {100, 100});
  const int index = session.currentIndex();
  ASSERT_NE(Text(*design), t0);

  storeHooks.calls.clear();
  hooks.calls.clear();
  ASSERT_TRUE(areas.RecallSet(1));
  EXPECT_EQ(session.currentFilter(), design);
  EXPECT_EQ(session.currentIndex(), index);
  EXPECT_EQ(design->fileName, "/somewhere/variants.kav");
  EXPECT_EQ(Text(*design), t0);
  EXPECT_EQ(storeHooks.calls,
            (std::vector<std::string>{"disable", "lock", "pause", "mute", "replacing", "recalled",
                                      "resume", "areas", "unlock", "areas"}));
  EXPECT_GT(storeHooks.componentsBefore, 0);
  EXPECT_EQ(hooks.count("show:Variants"), 1);  // observers refill from the design
  EXPECT_EQ(storeHooks.label, "Current : R1");
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(design->setName[1], "Variant A");
  EXPECT_EQ(Text(*design->StoredSet(1)), storedText);
  // The recalled design is simulated: its generator sees 8 ohm again.
  ASSERT_TRUE(design->simStatus.Solved());

  r = nullptr;  // gone with the old components
  ASSERT_TRUE(areas.RecallSet(1));
  EXPECT_EQ(Text(*design), t0);
  EXPECT_EQ(Text(*design->StoredSet(1)), storedText);
}

TEST_F(StoreAreasTest, store_areas_TheOptimizerRunDisablesEveryRecallButton) {
  ASSERT_TRUE(areas.StoreSet(1, false));
  ASSERT_TRUE(areas.StoreSet(3, false));
  std::array<bool, 9> none{};
  EXPECT_EQ(StoreAreas::RecallButtonsEnabled(*design, true), none);
  std::array<bool, 9> used{};
  used[1] = used[3] = true;
  EXPECT_EQ(StoreAreas::RecallButtonsEnabled(*design, false), used);
}

TEST_F(StoreAreasTest, store_areas_DeletingAnAreaAsksFirst) {
  ASSERT_TRUE(areas.StoreSet(1, false));
  EXPECT_FALSE(areas.DeleteStoredSet(1));  // answered No
  ASSERT_EQ(prompter().shown.size(), 1u);
  EXPECT_EQ(prompter().shown[0].text, "Do you really want to delete this entry");
  EXPECT_EQ(prompter().shown[0].caption, "Delete entry 1 from set");
  EXPECT_TRUE(prompter().shown[0].isQuestion);
  EXPECT_NE(design->StoredSet(1), nullptr);

  prompter().queue(Prompter::Answer::Yes);
  EXPECT_TRUE(areas.DeleteStoredSet(1));
  EXPECT_EQ(design->StoredSet(1), nullptr);
  EXPECT_FALSE(design->setUsed[1]);
  EXPECT_EQ(design->setName[1], "Unused 1");
  EXPECT_FALSE(StoreAreas::RecallButtonsEnabled(*design, false)[1]);
  EXPECT_FALSE(areas.DeleteStoredSet(1));  // an empty area asks nothing
  EXPECT_EQ(prompter().shown.size(), 2u);
}

TEST_F(StoreAreasTest, store_areas_AFailedStoreKeepsThePreviousVariant) {
  storeHooks.names = {"Good"};
  ASSERT_TRUE(areas.StoreSet(1, true));
  TGenFilter* good = design->StoredSet(1);
  areas.writer = [](TGenFilter& d, std::ostream& out) {
    out << "GenFilter Set\n{\n";  // cut short
    return false;
  };
  storeHooks.names = {"Bad"};
  EXPECT_FALSE(areas.StoreSet(1, true));
  EXPECT_EQ(design->StoredSet(1), good);
  EXPECT_EQ(design->setName[1], "Good");
  ASSERT_EQ(prompter().shown.size(), 1u);
  EXPECT_EQ(prompter().shown[0].text, "Cannot store the design in area 1");
  EXPECT_EQ(prompter().shown[0].caption, "Store as...");

  // A recall that cannot write the variant leaves the design alone.
  const std::string before = Text(*design);
  EXPECT_FALSE(areas.RecallSet(1));
  EXPECT_EQ(Text(*design), before);
  EXPECT_EQ(storeHooks.calls.back(), "areas");
}

// Every T/S unit of a design as its file would hold it, with its file name,
// whether it holds unsaved edits and whether it is its driver's current one.
std::vector<std::string> UnitStates(const TGenFilter& d) {
  std::vector<std::string> states;
  for (TTSDriverComponent* driver : EveryTSDriver(d)) {
    for (const auto& unit : driver->units) {
      std::ostringstream text;
      unit->WriteText(text, false);
      states.push_back(driver->nickName + " " + unit->fileName + (unit->HasUnsavedEdits() ? " edited" : "") +
                       (unit.get() == &driver->unit() ? " current\n" : "\n") + text.str());
    }
  }
  return states;
}

// The small unit as typed into the unit editor: Mmd 0.4 g, Cms 60 um/N,
// Sd 8 cm^2, Bl 3.5 N/A, each edit computing what depends on it.
void TypeSmallUnit(TTSSpeaker& unit) {
  using S = TTSSpeaker;
  for (auto [k, v] : {std::pair{S::kMmd, 0.4e-3}, {S::kCms, 60e-6}, {S::kSd, 8e-4}, {S::kBl, 3.5}}) {
    unit.P(k).val = v;
    unit.UpdateDependentParameters(k);
  }
}

// A stored set holds the design's T/S units themselves, not what their
// files hold: an untitled unit edited and never saved, a unit read from its
// file and edited, a driver's second unit, and the drivers of both value
// sets of a group come back on recall, with their unsaved edits still
// counted as such. Neither storing nor recalling reads a unit file.
TEST_F(StoreAreasTest, store_areas_RecallGivesBackTheStoredDriverUnits) {
  using S = TTSSpeaker;
  const std::string dir = MakeTestDir("store_area_units");
  const std::string wooferPath = dir + "/woofer.unt";
  WriteBytes(wooferPath, FileBytes(TestDataPath("loudspeaker/woofer17.unt")));

  auto* small = static_cast<TTSDriverComponent*>(Add(CT_TSDRIVER, {40, 40}));
  TypeSmallUnit(small->unit());
  small->unit().dualVc = true;
  small->SelectUnit();
  const double storedFs = small->unit().V(S::kFs);
  ASSERT_NE(storedFs, 50.0);  // not the default unit's
  auto* woofer = static_cast<TTSDriverComponent*>(Add(CT_TSDRIVER, {60, 40}));
  ASSERT_TRUE(woofer->unit().LoadFromFile(wooferPath).unitRead);
  woofer->unit().P(S::kRe).val = 5.5;
  woofer->AddUnit(nullptr);
  woofer->unit().model = "Second";
  woofer->dIndex = 0;
  woofer->SelectUnit();
  TComponentGroup* group = TComponentGroup::Create(design);
  for (const char* model : {"Set A", "Set B"}) {
    auto* member = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, design));
    member->unit().model = model;
    member->unit().P(S::kBl).val = 4.5;
    group->AddList().Append(member);
  }
  group->pt[0] = {100, 40};
  design->components.Append(group);
  design->RebuildNetwork();
  const std::vector<std::string> stored = UnitStates(*design);
  ASSERT_EQ(stored.size(), 5u);
  ctx.missingFiles.clear();  // the woofer's HF curve file is not there

  ASSERT_TRUE(areas.StoreSet(1, false));
  EXPECT_EQ(UnitStates(*design->StoredSet(1)), stored);

  // Change every unit, and what the woofer's file holds.
  for (TTSDriverComponent* driver : EveryTSDriver(*design))
    for (const auto& unit : driver->units) unit->P(S::kRe).val = 3.3;
  WriteBytes(wooferPath, FileBytes(TestDataPath("loudspeaker/w40.unt")));
  ASSERT_NE(UnitStates(*design), stored);

  ASSERT_TRUE(areas.RecallSet(1));
  EXPECT_EQ(UnitStates(*design), stored);
  TTSDriverComponent* recalled = EveryTSDriver(*design).front();
  EXPECT_EQ(recalled->unit().V(S::kFs), storedFs);
  EXPECT_EQ(recalled->unit().V(S::kSd), 8e-4);
  EXPECT_EQ(recalled->lastPinIndex, 8);  // the dual coil's pins
  EXPECT_EQ(recalled->params[S::kRe], &recalled->unit().P(S::kRe));
  EXPECT_TRUE(prompter().shown.empty());
  EXPECT_TRUE(ctx.missingFiles.empty());
  // The area still holds the same, and recalls the same again.
  EXPECT_EQ(UnitStates(*design->StoredSet(1)), stored);
  ASSERT_TRUE(areas.RecallSet(1));
  EXPECT_EQ(UnitStates(*design), stored);
}

TEST_F(StoreAreasTest, store_areas_AreasAreSavedWithTheProjectAndRecalledAfterOpening) {
  storeHooks.names = {"First", "Third"};
  ASSERT_TRUE(areas.StoreSet(1, true));
  r->current().val = 47;
  ASSERT_TRUE(areas.StoreSet(3, true));
  const std::string third = Text(*design->StoredSet(3));
  r->current().val = 5;

  const std::string path = MakeTestDir("store_areas") + "/variants.kav";
  hooks.savePaths.push_back(path);
  ASSERT_TRUE(session.SaveCurrentAs());
  ASSERT_TRUE(session.Open(path));
  TGenFilter* reopened = session.currentFilter();
  ASSERT_NE(reopened, design);
  ASSERT_NE(reopened->StoredSet(1), nullptr);
  ASSERT_NE(reopened->StoredSet(3), nullptr);
  EXPECT_EQ(reopened->StoredSet(2), nullptr);
  EXPECT_EQ(reopened->setName[1], "First");
  EXPECT_EQ(reopened->setName[3], "Third");

  ASSERT_TRUE(areas.RecallSet(3));
  double value = 0;
  for (TComponentBase* c : reopened->components.list(CL_TOPLEVEL))
    if (c->typeId == CT_RESISTOR) value = static_cast<TPassiveComponent*>(c)->current().val;
  EXPECT_EQ(value, 47);
}

// A stored set's parts get no per-point arrays until recalled; a delay among
// them crashed the open, and the store, as its network was laid out.
TEST_F(StoreAreasTest, store_areas_AStoredDelayOpensAndRecallsToTheSameResponse) {
  ASSERT_TRUE(session.Open(TestDataPath("shell/delay_stored_set.kav")));
  TGenFilter* opened = session.currentFilter();
  ASSERT_NE(opened->StoredSet(1), nullptr);
  auto delayResponse = [opened] {
    for (TComponentBase* c : opened->components.list(CL_ALL))
      if (c->typeId == CT_DELAY) {
        const TComplex* h = static_cast<TDelayComponent*>(c)->response;
        if (!h) break;
        return std::vector<TComplex>(h, h + GetFreqPointCount());
      }
    return std::vector<TComplex>{};
  };
  const std::vector<TComplex> before = delayResponse();
  ASSERT_FALSE(before.empty());
  ASSERT_NE(before.back(), TComplex(1, 0)) << "a 1 ms delay turns the phase at the top of the grid";

  ASSERT_TRUE(areas.StoreSet(2, false));
  ASSERT_NE(opened->StoredSet(2), nullptr);
  ASSERT_TRUE(areas.RecallSet(1));
  EXPECT_EQ(delayResponse(), before);
}

}  // namespace
