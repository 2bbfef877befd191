// Parts inside groups are parts: the tolerance analysis, the emulator, the
// optimizer and the graph pages find the same parts, and give the same
// result, whether the design holds them in groups or after Ungroup.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/components/component_group.h"
#include "core/components/radiator_items.h"
#include "core/document/program_values.h"
#include "core/plot/graph_assignment.h"
#include "core/settings/gen_settings.h"
#include "core/support/dpozefilt.h"
#include "core/support/fft.h"
#include "core/support/fft_work.h"
#include "core/support/random.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "schematic_fixture.h"
#include "shell/fixed_design.h"
#include "test_environment.h"
#include "tools/emulator/emulator.h"
#include "tools/optimizer/net_opt_run.h"
#include "tools/tolerance/tol_analysis.h"
#include "tools/tolerance/tolerance_items.h"

namespace {

// The flat two-way: woofer L and C, tweeter C and L, in this chain order.
const std::string kTwoWay = TestDataPath("emu_twoway.kav");
const std::string kTemplates = TestDataPath("../../resources/Quenor_templates.kav");

class part_walk_tools : public SchematicFixture {
 protected:
  ~part_walk_tools() override {
    SetFreqStep(1);
    SetQuickSimulation(false);
  }

  // Reads a fixture in simulate mode and simulates it on its own grid.
  void Read(TGenFilter& d, const std::string& path) {
    ASSERT_TRUE(ReadFixedDesign(d, path)) << path;
    d.editMode = false;
    Simulate(d);
  }
  static void Simulate(TGenFilter& d) {
    SetFreqPointCount(d.Settings().activeRange->nPoint);
    SetFreqStep(1);
    d.RebuildNetwork();
    d.Simulate(true);
  }
  static TComponentBase* Passive(TGenFilter& d, int k) { return d.components.at(CL_RLC, k); }

  // Selects the parts as the user does and groups them; the new group.
  TComponentGroup* GroupParts(TGenFilter& d, const std::vector<TComponentBase*>& parts) {
    host.design = &d;
    controller.ClearSelectionList();
    for (TComponentBase* c : parts) {
      c->selected[0] = true;
      EXPECT_TRUE(controller.AddToSelection(c));
    }
    controller.Group();
    Simulate(d);
    TComponentGroup* group = nullptr;
    for (TComponentBase* c = d.components.head; c; c = c->next)
      if (auto* g = dynamic_cast<TComponentGroup*>(c)) group = g;
    EXPECT_NE(group, nullptr);
    return group;
  }
  // Ungroups every group of the design (nested ones as they come out).
  void UngroupAll(TGenFilter& d) {
    host.design = &d;
    for (;;) {
      TComponentGroup* group = nullptr;
      for (TComponentBase* c = d.components.head; c && !group; c = c->next) group = dynamic_cast<TComponentGroup*>(c);
      if (!group) break;
      controller.ClearSelectionList();
      group->selected[0] = true;
      ASSERT_TRUE(controller.AddToSelection(group));
      prompter().queue(Prompter::Answer::Yes);
      controller.Ungroup();
    }
    Simulate(d);
  }
  static int GroupedCount(TGenFilter& d) {
    return static_cast<int>(std::count_if(d.components.list(CL_ALL).begin(), d.components.list(CL_ALL).end(),
                                          [](TComponentBase* c) { return c->inGroup; }));
  }
};

// --- tolerance analysis ---------------------------------------------------------

struct Spread {
  int runs = 0;
  std::vector<double> splMin, splMax, zMin, zMax;
};

Spread RunTolerance(TGenFilter& d) {
  TolAnalysis tol;
  TRandom random(1);
  tol.CopyFreqAxis(d);
  tol.Start(d, random);
  int guard = 0;
  while (!tol.Step() && ++guard < 100000) {
  }
  tol.Stop();
  Spread s;
  s.runs = tol.runCount;
  for (int i = 0; i < tol.pointCount; ++i) {
    s.splMin.push_back(tol.splMin[i]);
    s.splMax.push_back(tol.splMax[i]);
    s.zMin.push_back(tol.impedanceMin[i]);
    s.zMax.push_back(tol.impedanceMax[i]);
  }
  return s;
}

void ExpectSameSpread(const Spread& a, const Spread& b) {
  ASSERT_EQ(a.runs, b.runs);
  ASSERT_EQ(a.splMin.size(), b.splMin.size());
  for (std::size_t i = 0; i < a.splMin.size(); ++i) {
    ASSERT_NEAR(a.splMin[i], b.splMin[i], 1e-6) << i;
    ASSERT_NEAR(a.splMax[i], b.splMax[i], 1e-6) << i;
    ASSERT_NEAR(a.zMin[i], b.zMin[i], 1e-9 * a.zMax[i]) << i;
    ASSERT_NEAR(a.zMax[i], b.zMax[i], 1e-9 * a.zMax[i]) << i;
  }
}

double LargestSplSpread(const Spread& s) {
  double widest = 0;
  for (std::size_t i = 0; i < s.splMin.size(); ++i) widest = std::max(widest, s.splMax[i] - s.splMin[i]);
  return widest;
}

TEST_F(part_walk_tools, ToleranceVariesThePartsOfAGroupAsWithoutIt) {
  TGenFilter plain{ctx, false}, grouped{ctx, false};
  Read(plain, kTwoWay);
  Read(grouped, kTwoWay);
  for (TGenFilter* d : {&plain, &grouped}) {
    ASSERT_EQ(d->components.count(CL_RLC), 4);
    for (TComponentBase* c : d->components.list(CL_RLC)) static_cast<TPassiveComponent*>(c)->current().tol.enable = true;
  }
  // The tweeter's filter becomes a group; the woofer's two stay outside.
  GroupParts(grouped, {Passive(grouped, 2), Passive(grouped, 3)});
  ASSERT_EQ(GroupedCount(grouped), 2);

  const Spread reference = RunTolerance(plain);
  EXPECT_EQ(reference.runs, 16);  // every corner of 4 parts
  EXPECT_GT(LargestSplSpread(reference), 1.0);
  {
    SCOPED_TRACE("grouped");
    ExpectSameSpread(RunTolerance(grouped), reference);
  }
  UngroupAll(grouped);
  ASSERT_EQ(GroupedCount(grouped), 0);
  {
    SCOPED_TRACE("ungrouped");
    ExpectSameSpread(RunTolerance(grouped), reference);
  }
}

// The drivers of the shipped enclosures sit inside their groups: their
// toleranced values are items as those of a driver outside. (The shipped
// enclosures are not driven, so only the items are compared.)
TEST_F(part_walk_tools, ToleranceTakesDriversInsideEnclosureGroups) {
  TGenFilter templates{ctx, false};
  Read(templates, kTemplates);
  int drivers = 0;
  for (TComponentBase* c : templates.components.list(CL_ALL)) {
    if (c->typeId != CT_TSDRIVER) continue;
    ASSERT_TRUE(c->inGroup) << c->nickName;
    auto* driver = static_cast<TTSDriverComponent*>(c);
    ASSERT_FALSE(driver->units.empty());
    driver->unit().params[TTSSpeaker::kRe]->tol.enable = true;
    driver->unit().params[TTSSpeaker::kBl]->tol.enable = true;
    ++drivers;
  }
  ASSERT_EQ(drivers, 6);
  const auto items = [&templates] {
    std::vector<std::pair<TTolerance*, TComponentBase*>> out;
    for (const ToleranceItem& item : CollectToleranceItems(templates, TolAnalysis::kMaxItems))
      out.emplace_back(item.tol, item.owner);
    return out;
  };
  const auto grouped = items();
  EXPECT_EQ(grouped.size(), 12u);
  UngroupAll(templates);
  ASSERT_EQ(GroupedCount(templates), 0);
  EXPECT_EQ(items(), grouped);
}

}  // namespace
