// A group's members are the parts they are. For every group of the shipped
// Templates and both filters the passive HP/LP wizard builds with "Group
// items", the design holding the group and the same design after Ungroup
// give the same tolerance corners and spread, the same emulator drivers and
// emulator output, the same optimizer targets and the same curves on every
// graph page; every curve ticked in the settings is drawn. Deleting,
// cutting, undoing over, switching value sets of and closing a design with
// the group all run clean (this runs under ASan/UBSan too).
#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/plot/curve.h"
#include "core/plot/graph_assignment.h"
#include "core/settings/gen_settings.h"
#include "core/support/fft.h"
#include "core/support/fft_work.h"
#include "core/support/random.h"
#include "group_designs.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "shell/net_opt_undo.h"
#include "shell/settings_actions.h"
#include "shell/store_areas.h"
#include "shell_test_support.h"
#include "text_difference.h"
#include "tools/emulator/emulator.h"
#include "tools/optimizer/net_opt_run.h"
#include "tools/optimizer/net_opt_settings.h"
#include "tools/tolerance/tol_analysis.h"

namespace {

// A part named the same way in both designs: kind and running number.
std::string Key(const TComponentBase& c) { return std::to_string(c.typeId) + "#" + std::to_string(c.num); }

// What the tools and the graph pages make of a design.
struct Seen {
  // Tolerance analysis, seeded.
  int corners = 0;
  bool exhaustive = false;
  std::vector<double> splMin, splMax, zMin, zMax;
  double splSpread = 0, zSpread = 0;
  // Emulator: the drivers listed, and what each one's filter makes of the
  // calibration signal on its own output.
  std::vector<std::string> drivers;
  std::vector<std::vector<double>> outputs;
  // Optimizer: the parts a run varies.
  std::vector<std::string> targets;
  bool hasTargets = false;
  // Graph pages: "page/group: name" of every curve, and its points.
  std::vector<std::string> curves;
  std::vector<std::vector<double>> curvePoints;
};

// Both within a relative 1e-6 (an absolute 1e-9 near zero).
void ExpectClose(const std::vector<double>& a, const std::vector<double>& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double scale = std::max({std::abs(a[i]), std::abs(b[i]), 1e-3});
    if (std::isnan(a[i]) && std::isnan(b[i])) continue;
    ASSERT_LE(std::abs(a[i] - b[i]), 1e-6 * scale) << what << " at " << i;
  }
}

class group_members : public testing::TestWithParam<GroupRecipe> {
 protected:
  void SetUp() override {
    ctx.optimizerShown = true;
    ASSERT_TRUE(maker.templatesRead());
  }

  std::unique_ptr<TGenFilter> Make() { return maker.Make(GetParam()); }

  static TComponentGroup* OnlyGroup(TGenFilter& design) {
    const std::vector<TComponentGroup*> groups = GroupsOf(design);
    return groups.size() == 1 ? groups[0] : nullptr;
  }

  // The schematic editor on the design, in edit mode, with the group
  // selected by a click on its marker.
  struct Editor {
    RecordingSchematicHost host;
    RecordingSchematicSurface surface;
    ScriptedMenuPresenter menus;
    std::unique_ptr<SchematicController> controller;
  };
  std::unique_ptr<Editor> SelectGroup(TGenFilter& design, TComponentGroup& group) {
    auto editor = std::make_unique<Editor>();
    editor->host.design = &design;
    editor->controller = std::make_unique<SchematicController>(editor->host, ctx);
    editor->controller->setSurface(&editor->surface);
    editor->controller->setMenuPresenter(&editor->menus);
    design.page = group.page;
    editor->controller->ChangeMode(true);
    const int x = group.pt[0].x * group.gridScale, y = group.pt[0].y * group.gridScale;
    editor->controller->Press(SchematicController::Button::Left, false, x, y);
    editor->controller->Release(SchematicController::Button::Left, false, x, y);
    EXPECT_EQ(editor->controller->selection, std::vector<TComponentBase*>{&group});
    return editor;
  }

  // Ungroup from the menu, answered Yes; back in simulate mode, simulated.
  void Ungroup(TGenFilter& design) {
    TComponentGroup* group = OnlyGroup(design);
    ASSERT_NE(group, nullptr);
    auto editor = SelectGroup(design, *group);
    ctx.script().queue(Prompter::Answer::Yes);
    editor->controller->Ungroup();
    ASSERT_TRUE(GroupsOf(design).empty()) << "ungrouped";
    editor->controller->ChangeMode(false);
    ASSERT_TRUE(design.Simulate().Solved());
  }

  // Every value the tolerance analysis can vary is ticked +-10 % (the
  // defaults), as the user ticks them in the parts' dialogs.
  static void TickTolerances(TGenFilter& design) {
    for (TComponentBase* c : design.components.list(CL_ALL)) {
      if (c->typeId == CT_RESISTOR || c->typeId == CT_INDUCTOR || c->typeId == CT_CAPACITOR)
        static_cast<TPassiveComponent*>(c)->current().tol.enable = true;
      if (auto* driver = dynamic_cast<TTSDriverComponent*>(c); driver && !driver->units.empty())
        for (int k : {TTSSpeaker::kRe, TTSSpeaker::kMmd, TTSSpeaker::kCms, TTSSpeaker::kBl})
          if (TComp* p = driver->unit().params[k].get()) p->tol.enable = true;
    }
  }

  // Every part that holds a value is marked for the optimizer in its own
  // dialog (or the ">>>" list); the group itself is not.
  static void MarkForOptimizer(TGenFilter& design) {
    for (TComponentBase* c : design.components.list(CL_ALL))
      if (c->typeId != CT_GROUP && ValuedPart(*c)) c->optM = true;
  }
  static bool ValuedPart(TComponentBase& c) {
    return c.typeId == CT_RESISTOR || c.typeId == CT_INDUCTOR || c.typeId == CT_CAPACITOR ||
           !c.Parameters().empty();
  }

  void SeeTolerance(TGenFilter& design, Seen& seen) {
    TickTolerances(design);
    TolAnalysis tol;
    TRandom random(1);
    tol.Start(design, random);
    while (!tol.Step()) {
    }
    tol.Stop();
    seen.corners = tol.runCount;
    seen.exhaustive = tol.exhaustive;
    const auto n = static_cast<std::size_t>(tol.pointCount);
    seen.splMin.assign(tol.splMin.begin(), tol.splMin.begin() + n);
    seen.splMax.assign(tol.splMax.begin(), tol.splMax.begin() + n);
    seen.zMin.assign(tol.impedanceMin.begin(), tol.impedanceMin.begin() + n);
    seen.zMax.assign(tol.impedanceMax.begin(), tol.impedanceMax.begin() + n);
    for (std::size_t i = 0; i < n; ++i) {
      if (std::isfinite(tol.splMax[i] - tol.splMin[i]))
        seen.splSpread = std::max(seen.splSpread, tol.splMax[i] - tol.splMin[i]);
      if (std::isfinite(tol.impedanceMax[i] - tol.impedanceMin[i]))
        seen.zSpread = std::max(seen.zSpread, tol.impedanceMax[i] - tol.impedanceMin[i]);
    }
    ASSERT_TRUE(design.Simulate().Solved());
  }

  // The emulator as Start makes it: the design's drivers collected and
  // designed; each mapped to a logical output of its own and fed the
  // calibration signal for one block.
  void SeeEmulator(TGenFilter& design, Seen& seen) {
    std::recursive_mutex lock;
    TFFT fft;
    TFftWorkBuffers work;
    TEmulator emulator(lock, fft, work);
    TEmulatorInOut& io = emulator.io();
    io.emulatorInput = static_cast<int>(EmuInput::Calibration);
    io.random.Seed(1);
    emulator.BuildFreqTables(&design);
    emulator.CollectDrivers(&design);
    for (TComponentBase* c : design.components.list(CL_ALL)) {
      TDPoZeFilt* f = c->EmulatorFilter();
      if (f && std::count(emulator.filters().begin(), emulator.filters().end(), f)) seen.drivers.push_back(Key(*c));
    }
    int output = 0;
    for (TDPoZeFilt* f : emulator.filters()) {
      f->active = true;
      f->mapL = std::min(++output, TEmulatorOutput::kChannels);
      f->mapR = 0;
    }
    for (const std::string& failure : emulator.DesignFilters()) ADD_FAILURE() << failure;
    emulator.ProcessBlock(1024, EmuSampleFormat::Float32);
    for (int k = 0; k < output && k < TEmulatorOutput::kChannels; ++k) {
      const auto& samples = emulator.output().channels[static_cast<std::size_t>(k)].samples;
      seen.outputs.emplace_back(samples.begin(), samples.begin() + 1024);
    }
    emulator.SetFilters({});
  }

  void SeeOptimizer(TGenFilter& design, Seen& seen) {
    MarkForOptimizer(design);
    for (TComponentBase* c : design.components.list(CL_ALL))
      if (c->typeId != CT_GROUP && ValuedPart(*c) && c->IsOptimizerTarget()) seen.targets.push_back(Key(*c));
    seen.hasTargets = NetOptRun::HasTargets(design);
  }

  void SeeCurves(TGenFilter& design, Seen& seen) {
    const GraphAssignment g = AssignGraphs(design);
    for (int page = 0; page < GP_COUNT; ++page) {
      if (page == GP_TIME || page == GP_POLAR) continue;  // computed by their windows
      for (int k = 0; k < 3; ++k) {
        for (const TCurve* c : g.pages[static_cast<std::size_t>(page)].groups[static_cast<std::size_t>(k)].curves) {
          seen.curves.push_back(std::to_string(page) + "/" + std::to_string(k) + ": " + c->name);
          std::vector<double> points;
          if (const double* values = c->Values())
            for (int i = g.lo; i < g.hi && i < c->GetCount(); ++i) points.push_back(values[i]);
          seen.curvePoints.push_back(std::move(points));
        }
      }
    }
  }

  Seen See(TGenFilter& design) {
    Seen seen;
    SeeCurves(design, seen);
    SeeTolerance(design, seen);
    SeeEmulator(design, seen);
    SeeOptimizer(design, seen);
    return seen;
  }

  // Every curve ticked in a settings list is on its page.
  static void ExpectTickedCurvesDrawn(TGenFilter& design) {
    const GraphAssignment g = AssignGraphs(design);
    const auto ticked = [&](SettingsList list, int skip) {
      int n = 0;
      const std::vector<SettingsRow> rows = BindSettingsRows(design, list);
      for (std::size_t k = static_cast<std::size_t>(skip); k < rows.size(); ++k) n += rows[k].checked;
      return n;
    };
    const auto& spl = g.pages[GP_SPL].groups[0].curves;
    const long radiatorCurves = std::count_if(spl.begin(), spl.end(), [&](const TCurve* c) {
      return c != &design.hCurveMag && c != &design.Settings().refSettings.curve;
    });
    EXPECT_GE(radiatorCurves, ticked(SettingsList::SplShow, 2)) << "SPL: every ticked radiator drawn";
    EXPECT_GE(static_cast<int>(g.pages[GP_PHASE].groups[0].curves.size()), ticked(SettingsList::PhaseShow, 0))
        << "SPL phase: every ticked radiator drawn";
  }

  RecordingContext ctx;
  std::string dir = MakeTestDir("group_members");
  GroupDesignMaker maker{ctx, dir};
};

TEST_P(group_members, GroupedAndUngroupedDesignsAreTheSame) {
  std::unique_ptr<TGenFilter> grouped = Make();
  std::unique_ptr<TGenFilter> ungrouped = Make();
  ASSERT_TRUE(grouped && ungrouped);
  ASSERT_NE(OnlyGroup(*grouped), nullptr);
  ASSERT_NO_FATAL_FAILURE(Ungroup(*ungrouped));

  {
    SCOPED_TRACE("grouped");
    ExpectTickedCurvesDrawn(*grouped);
  }
  {
    SCOPED_TRACE("ungrouped");
    ExpectTickedCurvesDrawn(*ungrouped);
  }
  const Seen a = See(*grouped);
  const Seen b = See(*ungrouped);

  // Tolerance: the same corners, the same spread.
  EXPECT_EQ(a.corners, b.corners) << "tolerance corners";
  EXPECT_EQ(a.exhaustive, b.exhaustive);
  EXPECT_GT(b.corners, 1) << "the members have toleranced values";
  EXPECT_GT(b.zSpread + b.splSpread, 0) << "the ungrouped members vary";
  EXPECT_NEAR(a.zSpread, b.zSpread, 1e-6 * std::max(1.0, b.zSpread)) << "impedance spread";
  EXPECT_NEAR(a.splSpread, b.splSpread, 1e-6 * std::max(1.0, b.splSpread)) << "SPL spread";
  if (a.corners == b.corners) {
    ExpectClose(a.splMin, b.splMin, "SPL min");
    ExpectClose(a.splMax, b.splMax, "SPL max");
    ExpectClose(a.zMin, b.zMin, "impedance min");
    ExpectClose(a.zMax, b.zMax, "impedance max");
  }
  // Emulator: the same drivers, the same sound.
  EXPECT_EQ(a.drivers, b.drivers) << "emulator drivers";
  EXPECT_FALSE(b.drivers.empty()) << "the design has a driver to hear";
  EXPECT_EQ(a.outputs.size(), b.outputs.size());
  for (std::size_t k = 0; k < std::min(a.outputs.size(), b.outputs.size()); ++k)
    ExpectClose(a.outputs[k], b.outputs[k], "emulator output " + std::to_string(k + 1));
  // Optimizer: the same marked parts take part.
  EXPECT_EQ(a.targets, b.targets) << "optimizer targets";
  EXPECT_EQ(a.hasTargets, b.hasTargets);
  EXPECT_TRUE(b.hasTargets);
  // Graph pages: the same curves.
  EXPECT_EQ(a.curves, b.curves) << "curves drawn";
  if (a.curves == b.curves)
    for (std::size_t k = 0; k < a.curves.size(); ++k) ExpectClose(a.curvePoints[k], b.curvePoints[k], a.curves[k]);
}

// Delete and Cut of the group, and Paste after the cut, answered as the
// user does; the design then simulates.
TEST_P(group_members, DeleteAndCutOfTheGroupRunClean) {
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut" : "delete");
    std::unique_ptr<TGenFilter> design = Make();
    ASSERT_TRUE(design);
    TComponentGroup* group = OnlyGroup(*design);
    ASSERT_NE(group, nullptr);
    const int before = design->components.count(CL_TOPLEVEL);
    auto editor = SelectGroup(*design, *group);
    const GridPoint corner{group->extent.left, group->extent.top};
    ctx.script().queue(Prompter::Answer::Yes);
    if (cut)
      editor->controller->Cut();
    else
      editor->controller->Delete();
    EXPECT_TRUE(GroupsOf(*design).empty());
    EXPECT_EQ(design->components.count(CL_TOPLEVEL), before - 1);
    editor->controller->ChangeMode(false);
    EXPECT_TRUE(design->Simulate().Solved());
    if (cut) {
      editor->controller->ChangeMode(true);
      editor->controller->PasteAt(corner);
      EXPECT_EQ(GroupsOf(*design).size(), 1u) << "pasted back";
      editor->controller->ChangeMode(false);
      EXPECT_TRUE(design->Simulate().Solved());
    }
  }
}

// A value set cloned, switched to, and deleted; then Ungroup; the design
// simulates at every step.
TEST_P(group_members, ValueSetsAndUngroupRunClean) {
  std::unique_ptr<TGenFilter> design = Make();
  ASSERT_TRUE(design);
  TComponentGroup* group = OnlyGroup(*design);
  ASSERT_NE(group, nullptr);
  group->CloneCurrentList();
  ASSERT_EQ(group->ListCount(), 2);
  EXPECT_TRUE(design->Simulate().Solved());
  group->index = 0;
  ASSERT_TRUE(group->ActivateCurrentList());
  EXPECT_TRUE(design->Simulate().Solved());
  group->index = 1;
  ASSERT_TRUE(group->ActivateCurrentList());
  group->DeleteCurrentList();
  EXPECT_EQ(group->ListCount(), 1);
  design->RebuildNetwork();
  EXPECT_TRUE(design->Simulate().Solved());
  Ungroup(*design);
}

// In a session: the optimizer's undo record written, every member changed
// by a seeded run, Undo restores every value (the design's content is
// replaced, group and all); then File > Close, and the design goes.
TEST_P(group_members, OptimizerUndoAndCloseRunClean) {
  RecentFiles recent;
  RecordingShellHooks hooks;
  ProjectSession session(ctx, hooks, recent);
  // As start-up leaves it: the three fixed designs first.
  for (const char* name : {ProjectSession::kTemplatesName, ProjectSession::kUserTemplatesName})
    session.AppendDesign(std::make_unique<TGenFilter>(ctx, false)).nickName = name;
  session.New().nickName = ProjectSession::kScratchPadName;
  std::unique_ptr<TGenFilter> made = Make();
  ASSERT_TRUE(made);
  TGenFilter& design = session.AppendDesign(std::move(made));
  session.SelectDesign(session.Count() - 1);
  ASSERT_EQ(session.currentFilter(), &design);
  MarkForOptimizer(design);
  const std::string before = SavedText(design);

  StoreAreaHooks storeHooks;
  StoreAreas areas(session, storeHooks);
  NetOptUndo undo;
  std::string reason;
  ASSERT_TRUE(undo.Write(design, ctx.paths(), areas, reason)) << reason;
  NetOptSettings s;
  s.netOptTo = NetOptTarget::TransferFunction;
  s.hp.enable = s.lp.enable = false;
  s.incl = {20, 20000};
  TRandom random(1);
  {
    NetOptRun run(design, random);
    ASSERT_TRUE(run.Start(s));
    for (int k = 0; k < 5; ++k) run.Pass(s);
    run.Stop(s);
  }
  EXPECT_NE(FirstDifference(SavedText(design), before), "") << "the run varied the marked members";
  ASSERT_TRUE(undo.Restore(session, areas));
  EXPECT_EQ(FirstDifference(SavedText(*session.currentFilter()), before), "") << "Undo restores every value";
  ASSERT_EQ(GroupsOf(*session.currentFilter()).size(), 1u);
  EXPECT_TRUE(session.currentFilter()->Simulate().Solved());

  session.currentFilter()->modified = false;
  const int count = session.Count();
  EXPECT_TRUE(session.CloseCurrent());
  EXPECT_EQ(session.Count(), count - 1);
}

INSTANTIATE_TEST_SUITE_P(AllGroups, group_members, testing::ValuesIn(AllGroupRecipes()),
                         [](const testing::TestParamInfo<GroupRecipe>& row) { return row.param.name; });

// The table names every group of the shipped Templates, so a new one is
// not left out.
TEST(group_members_table, NamesEveryGroupOfTheTemplates) {
  RecordingContext ctx;
  TGenFilter templates(ctx, false);
  ASSERT_TRUE(ReadFixedDesign(templates, ShippedTemplatesPath()));
  std::vector<std::string> shipped, named;
  for (TComponentGroup* g : GroupsOf(templates)) shipped.push_back(g->CurrentList()->nickName);
  for (const GroupRecipe& r : AllGroupRecipes())
    if (!r.templatesNick.empty()) named.push_back(r.templatesNick);
  std::sort(shipped.begin(), shipped.end());
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, shipped);
}

}  // namespace
