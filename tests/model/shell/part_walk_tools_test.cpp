// Parts inside groups are parts: the tolerance analysis, the emulator, the
// optimizer and the graph pages find the same parts, and give the same
// result, whether the design holds them in groups or after Ungroup.
#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <set>
#include <string>
#include <utility>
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
// Paths made when a test asks: the test main sets the data folder after
// static initialisation.
std::string TwoWayPath() { return TestDataPath("emu_twoway.kav"); }
std::string TemplatesPath() { return TestDataPath("../../resources/Quenor_templates.kav"); }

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
  Read(plain, TwoWayPath());
  Read(grouped, TwoWayPath());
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
  Read(templates, TemplatesPath());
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

// A kind the tolerance analysis has never heard of, with three values of
// which the first and the last are toleranced.
constexpr int kToleranceStandIn = 252;  // an id no file and no subsystem uses
class ToleranceStandIn : public TComponentBase {
 public:
  explicit ToleranceStandIn(TGenFilter* owner) : TComponentBase(kToleranceStandIn, 2, 6, owner) {
    records[0].enable = true;
    records[2].enable = true;
  }
  void AppendToleranceItems(std::vector<ToleranceItem>& items) override {
    for (TTolerance& r : records)
      if (r.enable) items.push_back({&r, this});
  }
  std::array<TTolerance, 3> records;
};

// Its values are items in its place in the chain, inside a group as
// outside one.
TEST_F(part_walk_tools, AKindsOwnTolerancedValuesAreItemsGroupedOrNot) {
  const auto standIn = [this](int gx, int gy) {
    auto* part = new ToleranceStandIn(&design);
    part->pt[0] = {gx, gy};
    part->UpdateGeometry();
    design.components.Append(part);
    design.components.Rebuild();
    return part;
  };
  ToleranceStandIn* first = standIn(12, 12);
  auto* resistor = static_cast<TPassiveComponent*>(Add(CT_RESISTOR, 36, 12));
  ToleranceStandIn* second = standIn(60, 12);
  resistor->current().tol.enable = true;
  const auto items = [this] {
    std::vector<std::pair<TTolerance*, TComponentBase*>> out;
    for (const ToleranceItem& item : CollectToleranceItems(design, TolAnalysis::kMaxItems))
      out.emplace_back(item.tol, item.owner);
    return out;
  };
  const std::vector<std::pair<TTolerance*, TComponentBase*>> inOrder{
      {&first->records[0], first},   {&first->records[2], first}, {&resistor->current().tol, resistor},
      {&second->records[0], second}, {&second->records[2], second}};
  EXPECT_EQ(items(), inOrder);
  // The group takes the place of its members at the end of the chain.
  GroupParts(design, {resistor, second});
  ASSERT_EQ(GroupedCount(design), 2);
  {
    SCOPED_TRACE("grouped");
    EXPECT_EQ(items(), inOrder);
  }
  UngroupAll(design);
  ASSERT_EQ(GroupedCount(design), 0);
  {
    SCOPED_TRACE("ungrouped again");
    EXPECT_EQ(items(), inOrder);
  }
}

// --- emulator ----------------------------------------------------------------

std::vector<TComponentBase*> EmulatedDrivers(TGenFilter& d) {
  std::recursive_mutex lock;
  TFFT fft;
  TFftWorkBuffers work;
  TEmulator emulator(lock, fft, work);
  emulator.CollectDrivers(&d);
  std::vector<TComponentBase*> owners;
  for (TDPoZeFilt* f : emulator.filters()) owners.push_back(f->owner);
  return owners;
}

// The shipped enclosures hold their woofers inside their groups: every one
// is emulated, grouped or not, and can be mapped.
TEST_F(part_walk_tools, TheEmulatorListsTheDriversInsideGroups) {
  TGenFilter templates{ctx, false};
  Read(templates, TemplatesPath());
  std::vector<TComponentBase*> drivers;
  for (TComponentBase* c : templates.components.list(CL_ALL))
    if (c->typeId == CT_TSDRIVER || c->typeId == CT_DRIVER) drivers.push_back(c);
  ASSERT_EQ(drivers.size(), 6u);
  const std::vector<TComponentBase*> grouped = EmulatedDrivers(templates);
  EXPECT_EQ(grouped, drivers);
  for (TComponentBase* c : grouped) {
    EXPECT_TRUE(c->inGroup) << c->nickName;
    ASSERT_NE(c->EmulatorFilter(), nullptr);
    c->EmulatorFilter()->mapL = 1;  // mapped like any other
    EXPECT_TRUE(TDPoZeFilt::IsMapped(c->EmulatorFilter()->mapL));
  }
  UngroupAll(templates);
  ASSERT_EQ(GroupedCount(templates), 0);
  EXPECT_EQ(EmulatedDrivers(templates), grouped);
}

// --- optimizer ---------------------------------------------------------------

std::vector<TComponentBase*> Targets(TGenFilter& d) {
  std::vector<TComponentBase*> out;
  for (TComponentBase* c : d.components.list(CL_ALL))
    if (c->IsOptimizerTarget()) out.push_back(c);
  return out;
}

std::vector<double> PartValues(TGenFilter& d) {
  std::vector<double> out;
  for (TComponentBase* c : d.components.list(CL_RLC)) out.push_back(static_cast<TPassiveComponent*>(c)->current().val);
  return out;
}

// Runs passes of the impedance fit with a fixed seed; the parts' values.
std::vector<double> Optimize(TGenFilter& d, int passes) {
  TRandom random(7);
  NetOptSettings s;
  s.netOptTo = NetOptTarget::Impedance;
  NetOptRun run(d, random);
  EXPECT_TRUE(run.Start(s));
  for (int k = 0; k < passes; ++k) run.Pass(s);
  run.Stop(s);
  return PartValues(d);
}

// A part marked in the optimizer's list (or its own dialog) takes part also
// inside a group; a part whose group is marked takes part too.
TEST_F(part_walk_tools, TheOptimizerVariesMarkedPartsInsideGroups) {
  ctx.optimizerShown = true;
  TGenFilter grouped{ctx, false};
  Read(grouped, TwoWayPath());
  TComponentBase* wooferL = Passive(grouped, 0);
  TComponentBase* tweeterC = Passive(grouped, 2);
  TComponentBase* tweeterL = Passive(grouped, 3);
  TComponentGroup* group = GroupParts(grouped, {tweeterC, tweeterL});
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(Targets(grouped).empty());
  EXPECT_FALSE(NetOptRun::HasTargets(grouped));

  // The group's own mark: both members.
  group->optM = true;
  EXPECT_EQ(Targets(grouped), (std::vector<TComponentBase*>{tweeterC, tweeterL, group}));
  group->optM = false;

  // Marks of the parts themselves, one inside the group, one outside.
  tweeterC->optM = true;
  wooferL->optM = true;
  const std::vector<TComponentBase*> marked{wooferL, tweeterC};
  EXPECT_EQ(Targets(grouped), marked);
  EXPECT_TRUE(NetOptRun::HasTargets(grouped));

  // The same design ungrouped: the same targets, and the same passes move
  // the same parts to the same values.
  TGenFilter ungrouped{ctx, false};
  Read(ungrouped, TwoWayPath());
  GroupParts(ungrouped, {Passive(ungrouped, 2), Passive(ungrouped, 3)});
  UngroupAll(ungrouped);
  ASSERT_EQ(GroupedCount(ungrouped), 0);
  Passive(ungrouped, 0)->optM = true;
  Passive(ungrouped, 2)->optM = true;
  EXPECT_EQ(Targets(ungrouped), (std::vector<TComponentBase*>{Passive(ungrouped, 0), Passive(ungrouped, 2)}));

  const std::vector<double> start = PartValues(grouped);
  const std::vector<double> moved = Optimize(grouped, 8);
  EXPECT_NE(moved[0], start[0]);
  EXPECT_NE(moved[2], start[2]);  // the member
  EXPECT_EQ(moved[1], start[1]);  // unmarked, outside
  EXPECT_EQ(moved[3], start[3]);  // unmarked, inside
  const std::vector<double> movedUngrouped = Optimize(ungrouped, 8);
  ASSERT_EQ(movedUngrouped.size(), moved.size());
  for (std::size_t k = 0; k < moved.size(); ++k) EXPECT_NEAR(movedUngrouped[k], moved[k], 1e-12 * moved[k]) << k;
}

// --- graph pages ---------------------------------------------------------------

// The curves of every page, by page.
std::vector<std::set<const TCurve*>> DrawnCurves(TGenFilter& d) {
  const GraphAssignment g = d.UpdateGraphs();
  std::vector<std::set<const TCurve*>> pages;
  for (const GraphPageContent& page : g.pages) {
    std::set<const TCurve*> curves;
    for (const GraphGroup& group : page.groups) curves.insert(group.curves.begin(), group.curves.end());
    pages.push_back(std::move(curves));
  }
  return pages;
}

// Every radiator ticked in Settings > SPL/Xfer > Show is drawn on the SPL
// page, and in the phase list on the phase page: a driver's sound by its
// radiation element's curve, inside a group or not.
TEST_F(part_walk_tools, EveryTickedRadiatorIsDrawnGroupedOrNot) {
  TGenFilter templates{ctx, false};
  Read(templates, TemplatesPath());
  const auto& radiators = templates.components.list(CL_RADIATORS);
  for (TComponentBase* c : radiators) {
    c->showh[0] = true;
    c->showh[1] = true;
  }
  const std::vector<TComponentBase*> owners = RadiatorFlagOwners(templates.components);
  ASSERT_EQ(owners.size(), radiators.size());
  int drivers = 0;
  const auto pages = DrawnCurves(templates);
  for (std::size_t k = 0; k < radiators.size(); ++k) {
    SCOPED_TRACE(radiators[k]->nickName + ":" + owners[k]->nickName);
    if (radiators[k]->typeId == CT_TSDRIVER) {
      ++drivers;
      EXPECT_EQ(owners[k]->typeId, CT_RADIATION);
    }
    ASSERT_NE(owners[k]->hCurveMag, nullptr);
    EXPECT_TRUE(pages[GP_SPL].count(owners[k]->hCurveMag));
    EXPECT_TRUE(pages[GP_PHASE].count(owners[k]->hCurvePhase));
  }
  EXPECT_EQ(drivers, 3);  // the driver radiation of the closed, vented and passive-radiator boxes
  UngroupAll(templates);
  ASSERT_EQ(GroupedCount(templates), 0);
  EXPECT_EQ(DrawnCurves(templates), pages);
}

}  // namespace
