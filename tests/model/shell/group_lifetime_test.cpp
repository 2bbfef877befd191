// A design holding a group, for every group of the shipped templates and
// the groups the passive wizard builds: delete, cut, ungroup, a value set
// deleted or switched, the optimizer's undo, a recall, close, and open of a
// saved copy. The members go with their group (or stay, after an ungroup)
// without any part or the optimizer's response source keeping a pointer to
// what went; the sanitized tree runs every case.
#include <memory>
#include <string>
#include <vector>

#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "dsp/passive_ladder.h"
#include "recording_schematic.h"
#include "shell/fixed_design.h"
#include "shell/net_opt_undo.h"
#include "shell/passive_ladder_insert.h"
#include "shell/schematic_controller.h"
#include "shell/store_areas.h"
#include "shell_test_support.h"
#include "test_environment.h"
#include "core/components/passive_component.h"
#include "core/support/random.h"
#include "tools/optimizer/net_opt_source.h"
#include "tools/tolerance/tol_analysis.h"

namespace {

using Answer = Prompter::Answer;

enum class Op {
  Delete,
  Cut,
  Ungroup,
  DeleteValueSet,
  SwitchValueSet,
  OptimizerUndo,
  Recall,
  Close,
  OpenSavedAndClose,
};

const char* Name(Op op) {
  switch (op) {
    case Op::Delete: return "Delete";
    case Op::Cut: return "Cut";
    case Op::Ungroup: return "Ungroup";
    case Op::DeleteValueSet: return "DeleteValueSet";
    case Op::SwitchValueSet: return "SwitchValueSet";
    case Op::OptimizerUndo: return "OptimizerUndo";
    case Op::Recall: return "Recall";
    case Op::Close: return "Close";
    case Op::OpenSavedAndClose: return "OpenSavedAndClose";
  }
  return "";
}

constexpr Op kOps[] = {Op::Delete,        Op::Cut,    Op::Ungroup, Op::DeleteValueSet,
                       Op::SwitchValueSet, Op::OptimizerUndo, Op::Recall,  Op::Close,
                       Op::OpenSavedAndClose};

// Where the group comes from: a group of the templates (by its position
// among the templates' groups) or the passive wizard's high-pass or
// low-pass group.
struct GroupSource {
  int templateGroup = -1;
  int nHP = 0, nLP = 0;
};

class group_lifetime : public SessionTest {
 protected:
  group_lifetime() {
    EXPECT_TRUE(ReadFixedDesign(templates, TestDataPath("../../resources/Quenor_templates.kav")));
    controller.setSurface(&surface);
    controller.setMenuPresenter(&menus);
  }

  static std::vector<TComponentGroup*> Groups(TGenFilter& d) {
    std::vector<TComponentGroup*> out;
    for (TComponentBase* c = d.components.head; c; c = c->next)
      if (auto* g = dynamic_cast<TComponentGroup*>(c)) out.push_back(g);
    return out;
  }
  static TComponentBase* Member(TComponentGroup& g, int type) {
    for (TComponentBase* m : g.CurrentList()->Members())
      if (m->typeId == type) return m;
    return nullptr;
  }
  TComponentBase* AddPart(TGenFilter& d, int type, int gx, int gy) {
    TComponentBase* c = CreateComponent(type, &d);
    c->pt[0] = {gx, gy};
    c->UpdateGeometry();
    d.components.Append(c);
    d.components.Rebuild();
    return c;
  }
  void Select(TComponentBase* c) {
    controller.ClearSelectionList();
    c->selected[0] = true;
    ASSERT_TRUE(controller.AddToSelection(c));
  }

  // A new design holding the group, with a second value set (a clone,
  // current), a measured driver after it whose radiator mark is the only
  // one set, and, when the group holds a T/S driver, a radiation element
  // outside the group that radiates for it. Simulated.
  TGenFilter& DesignWith(const GroupSource& from) {
    TGenFilter& d = session.New();
    host.design = &d;
    if (from.templateGroup >= 0) {
      TComponentGroup* source = Groups(templates)[static_cast<std::size_t>(from.templateGroup)];
      host.design = &templates;
      templates.page = source->page;
      Select(source);
      EXPECT_TRUE(controller.Copy());
      source->selected[0] = false;
      host.design = &d;
      controller.PasteAt({20, 20});
    } else {
      controller.insertPos = {20, 20};
      EXPECT_TRUE(InsertLadder(controller, {8, 500, 5000, from.nHP, from.nLP, true}));
    }
    controller.ClearSelectionList();
    d.components.ClearSelection();
    const auto groups = Groups(d);
    EXPECT_EQ(groups.size(), 1u);
    group = groups.empty() ? nullptr : groups.front();
    if (!group) return d;
    group->CloneCurrentList();
    outsideDriver = AddPart(d, CT_DRIVER, 200, 150);
    outsideRadiation = nullptr;
    if (TComponentBase* woofer = Member(*group, CT_TSDRIVER)) {
      outsideRadiation = AddPart(d, CT_RADIATION, 200, 100);
      outsideRadiation->refNum = woofer->num;
      outsideRadiation->ResolveReferences(false);
      d.components.Rebuild();
      EXPECT_EQ(outsideRadiation->RadiatorEntry(), woofer);
    }
    d.editMode = false;
    d.Simulate(true);
    d.radiator.fill(false);
    d.radiator[static_cast<std::size_t>(RadiatorIndex(d, outsideDriver))] = true;
    return d;
  }
  static int RadiatorIndex(TGenFilter& d, const TComponentBase* c) {
    const auto& list = d.components.list(CL_RADIATORS);
    for (std::size_t k = 0; k < list.size(); ++k)
      if (list[k] == c) return static_cast<int>(k);
    return -1;
  }

  // Reads every part the design and the source reach; a freed one is a
  // sanitizer error.
  static void Touch(TGenFilter& d, DesignResponseSource& source) {
    d.components.Rebuild();
    for (TComponentBase* c : d.components.list(CL_ALL)) {
      if (TComponentBase* entry = c->RadiatorEntry()) {
        EXPECT_GT(entry->typeId, 0);
      }
    }
    ASSERT_EQ(source.radiatorCount(), d.components.count(CL_RADIATORS));
    for (int k = 0; k < source.radiatorCount(); ++k) {
      if (TCurve* curve = source.radiatorCurve(k)) {
        EXPECT_GE(curve->layer, 0);
      }
      (void)source.radiatorResponse(k, 0);
    }
    d.editMode = false;
    d.Simulate(true);
  }

  void Run(TGenFilter& d, Op op) {
    std::string reason;
    switch (op) {
      case Op::Delete:
      case Op::Cut:
        d.editMode = true;
        Select(group);
        prompter().queue(Answer::Yes);
        if (op == Op::Delete)
          controller.Delete();
        else
          controller.Cut();
        break;
      case Op::Ungroup:
        d.editMode = true;
        Select(group);
        prompter().queue(Answer::Yes);
        controller.Ungroup();
        break;
      case Op::DeleteValueSet:
        group->DeleteCurrentList();
        break;
      case Op::SwitchValueSet:
        group->index = 0;
        group->ActivateCurrentList();
        break;
      case Op::OptimizerUndo:
        ASSERT_TRUE(undo.Write(d, ctx.paths(), areas, reason)) << reason;
        group->DeleteCurrentList();
        ASSERT_TRUE(undo.Restore(session, areas));
        break;
      case Op::Recall:
        ASSERT_TRUE(areas.StoreSet(1, false));
        ASSERT_TRUE(areas.RecallSet(1));
        break;
      case Op::Close:
        // Not saved: the question's No (the prompter's answer when none is
        // queued) discards it.
        ASSERT_TRUE(session.CloseCurrent());
        break;
      case Op::OpenSavedAndClose: {
        const std::string path = dir + "/grouped.kav";
        hooks.savePaths.push_back(path);
        ASSERT_TRUE(session.SaveCurrentAs());
        ASSERT_TRUE(session.Open(path));
        ASSERT_EQ(Groups(*session.currentFilter()).size(), 1u);
        for (int k = 0; k < 2; ++k) {
          session.currentFilter()->modified = false;
          ASSERT_TRUE(session.CloseCurrent());
        }
        break;
      }
    }
  }

  // What stays after the operation.
  void ExpectAfter(TGenFilter& d, Op op) {
    const auto groups = Groups(d);
    const bool groupGone = op == Op::Delete || op == Op::Cut || op == Op::Ungroup;
    EXPECT_EQ(groups.size(), groupGone ? 0u : 1u);
    if (op == Op::Delete || op == Op::Cut) {
      // The outside parts stay; the one that radiated for the woofer
      // radiates for nothing, and the driver keeps its own mark.
      int n = 0;
      for (TComponentBase* c = d.components.head; c; c = c->next) ++n;
      EXPECT_EQ(n, outsideRadiation ? 2 : 1);
      if (outsideRadiation) {
        EXPECT_EQ(outsideRadiation->refNum, -1);
        EXPECT_EQ(outsideRadiation->RadiatorEntry(), nullptr);
      }
      EXPECT_EQ(RadiatorIndex(d, outsideDriver), 0);
      EXPECT_TRUE(d.radiator[0]);
      for (std::size_t k = 1; k < d.radiator.size(); ++k) EXPECT_FALSE(d.radiator[k]) << k;
    }
    if (op == Op::Ungroup && outsideRadiation) {
      ASSERT_NE(outsideRadiation->RadiatorEntry(), nullptr);
      EXPECT_EQ(outsideRadiation->RadiatorEntry()->typeId, CT_TSDRIVER);
    }
    if (op == Op::Ungroup || op == Op::Delete || op == Op::Cut) {
      // The marks follow the radiators: the driver's is still set.
      EXPECT_TRUE(d.radiator[static_cast<std::size_t>(RadiatorIndex(d, outsideDriver))]);
    }
    if (op == Op::DeleteValueSet) {
      ASSERT_EQ(groups.size(), 1u);
      EXPECT_EQ(groups[0]->ListCount(), 1);
    }
  }

  TGenFilter templates{ctx, false};
  RecordingSchematicHost host;
  RecordingSchematicSurface surface;
  ScriptedMenuPresenter menus;
  SchematicController controller{host, ctx};
  StoreAreaHooks storeHooks;
  StoreAreas areas{session, storeHooks};
  NetOptUndo undo;
  TComponentGroup* group = nullptr;
  TComponentBase* outsideDriver = nullptr;
  TComponentBase* outsideRadiation = nullptr;
};

// One operation (the parameter) over every group of the shipped templates
// and the passive wizard's high-pass and low-pass groups.
class group_lifetime_op : public group_lifetime, public testing::WithParamInterface<Op> {};

TEST_P(group_lifetime_op, OnEveryShippedAndWizardGroupIsClean) {
  const Op op = GetParam();
  std::vector<std::pair<std::string, GroupSource>> sources;
  const auto shipped = Groups(templates);
  ASSERT_GE(shipped.size(), 6u);
  for (std::size_t i = 0; i < shipped.size(); ++i) {
    GroupSource s;
    s.templateGroup = static_cast<int>(i);
    sources.push_back({"template " + shipped[i]->CurrentList()->nickName + " (wizard type " +
                           std::to_string(int(shipped[i]->wizardType)) + ")",
                       s});
  }
  sources.push_back({"passive high-pass", {-1, 2, 0}});
  sources.push_back({"passive low-pass", {-1, 0, 3}});

  for (const auto& [name, from] : sources) {
    SCOPED_TRACE(name + ", " + Name(op));
    TGenFilter& d = DesignWith(from);
    ASSERT_NE(group, nullptr);
    const int designs = session.Count();
    auto source = std::make_unique<DesignResponseSource>(d);
    for (int k = 0; k < source->radiatorCount(); ++k) (void)source->radiatorCurve(k);
    Run(d, op);
    if (op == Op::Close || op == Op::OpenSavedAndClose) {
      // The design went; nothing of it may be read again.
      EXPECT_EQ(session.Count(), designs - 1);
      continue;
    }
    ExpectAfter(d, op);
    Touch(d, *source);
    d.modified = false;
    ASSERT_TRUE(session.CloseCurrent());
  }
}

INSTANTIATE_TEST_SUITE_P(Ops, group_lifetime_op, testing::ValuesIn(kOps),
                         [](const testing::TestParamInfo<Op>& row) { return std::string(Name(row.param)); });

// The parts generation moves whenever a part goes or the lists file other
// parts, and stays while nothing changes: what holders of parts compare.
TEST_F(group_lifetime, PartsGenerationMovesOnlyWhenPartsChange) {
  TGenFilter& d = DesignWith({-1, 2, 0});
  d.components.Rebuild();
  const auto start = d.components.generation();
  d.Simulate(true);
  d.components.Rebuild();
  EXPECT_EQ(d.components.generation(), start);
  group->index = 0;
  group->ActivateCurrentList();
  const auto switched = d.components.generation();
  EXPECT_NE(switched, start);
  TComponentBase* extra = AddPart(d, CT_RESISTOR, 100, 100);
  const auto added = d.components.generation();
  EXPECT_NE(added, switched);
  d.editMode = true;
  Select(extra);
  prompter().queue(Answer::Yes);
  controller.Delete();
  EXPECT_NE(d.components.generation(), added);
}

// A tolerance run holds its items between two corners: when a value set is
// deleted meanwhile, the next corner ends the run without reading them.
TEST_F(group_lifetime, AToleranceRunEndsWhenThePartsChange) {
  TGenFilter& d = DesignWith({-1, 0, 2});
  auto* r = static_cast<TPassiveComponent*>(AddPart(d, CT_RESISTOR, 100, 100));
  r->current().tol.enable = true;
  for (TComponentBase* m : group->CurrentList()->Members())
    if (auto* part = dynamic_cast<TPassiveComponent*>(m); part && m->typeId != CT_WIRE && m->typeId != CT_GND)
      part->current().tol.enable = true;
  d.Simulate(true);
  TRandom random;
  TolAnalysis run;
  run.Start(d, random);
  ASSERT_GE(run.items().size(), 1u);
  ASSERT_GE(run.runCount, 2);
  EXPECT_FALSE(run.Step());
  group->DeleteCurrentList();
  EXPECT_TRUE(run.Step());
  EXPECT_TRUE(run.partsChanged);
  EXPECT_TRUE(run.items().empty());
  run.Stop();
  EXPECT_FALSE(d.toleranceRun);
  // A new run starts afresh.
  run.Start(d, random);
  EXPECT_FALSE(run.partsChanged);
  EXPECT_FALSE(run.Step());
  run.Stop();
}

}  // namespace
