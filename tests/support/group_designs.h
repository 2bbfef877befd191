#pragma once
// Designs that hold one group, made as the user makes them: a group of the
// shipped Templates copied with a rubber band and pasted into a new design,
// or a filter the passive HP/LP wizard inserts with "Group items". The
// group's input (its open end furthest left) is wired to a generator and a
// filter's output (its open end furthest right) to a measured driver,
// through numbered connectors (a network with one open end gets the driver
// beside it on the generator), so that the design is a circuit that
// simulates, radiates and can be heard. The same recipe made twice gives
// the same design, part numbers included, so one made with the group and
// one made and then ungrouped can be compared part by part.
//
// Header-only, on the model library alone.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "dsp/passive_ladder.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/drivers/speaker.h"
#include "recording_context.h"
#include "recording_schematic.h"
#include "schematic_builder.h"
#include "shell/fixed_design.h"
#include "shell/passive_ladder_insert.h"
#include "shell/schematic_controller.h"

// One row of the tables over groups: a group of the shipped Templates,
// found by its nickname, or a filter the passive HP/LP wizard builds.
struct GroupRecipe {
  std::string name;          // a test name: letters, digits and underscores
  std::string templatesNick;  // empty: the ladder
  LadderSpec ladder;
};

inline void PrintTo(const GroupRecipe& recipe, std::ostream* out) { *out << recipe.name; }

// The shipped Templates, as the program reads them.
inline std::string ShippedTemplatesPath() { return TestDataPath("../../resources/Quenor_templates.kav"); }

// Every group of the design's chain, in chain order.
inline std::vector<TComponentGroup*> GroupsOf(TGenFilter& design) {
  std::vector<TComponentGroup*> groups;
  for (TComponentBase* c = design.components.head; c; c = c->next)
    if (auto* g = dynamic_cast<TComponentGroup*>(c)) groups.push_back(g);
  return groups;
}

// Every group of the shipped Templates (one per wizard type, pages 5 to 9),
// then the high-pass and the low-pass filter of the passive HP/LP wizard
// (8 ohm, second order, 500 Hz and 5 kHz), each grouped. Known before the
// kinds are registered, so a parameterised suite can be made of it; a test
// checks that it names every group the Templates hold.
inline std::vector<GroupRecipe> AllGroupRecipes() {
  std::vector<GroupRecipe> recipes;
  for (const char* nick : {"Active low pass", "Active high pass", "Series resonance", "Parallel resonance",
                           "Passive all-pass", "Passive band filter", "Closed box", "Bass-reflex box",
                           "Passive-radiator box", "Bandpass type I", "Bandpass type III", "Bandpass type II"}) {
    std::string name = "Templates_";
    for (const char* ch = nick; *ch; ++ch) name += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
    recipes.push_back({name, nick, {}});
  }
  recipes.push_back({"PassiveWizard_HighPass", "", {8, 500, 5000, 2, 0, true}});
  recipes.push_back({"PassiveWizard_LowPass", "", {8, 500, 5000, 0, 2, true}});
  return recipes;
}

// A measured driver's two files, written into dir: an SPL response
// (frequency, dB, degrees) flat at `level` with second-order slopes below
// fLow and above fHigh (0: none), and a flat resistive impedance.
struct MeasuredFiles {
  std::string spl, impedance;
};
inline MeasuredFiles WriteMeasuredDriverFiles(const std::string& dir, const std::string& name, double level,
                                              double fLow, double fHigh, double ohms = 8) {
  MeasuredFiles files{dir + "/" + name + ".frd", dir + "/" + name + ".zma"};
  std::ofstream spl(files.spl), z(files.impedance);
  for (int i = 0; i <= 300; ++i) {
    const double f = 10 * std::pow(3000.0, i / 300.0);  // 10 Hz .. 30 kHz
    double db = level;
    if (fLow > 0) db -= 10 * std::log10(1 + std::pow(fLow / f, 4));
    if (fHigh > 0) db -= 10 * std::log10(1 + std::pow(f / fHigh, 4));
    spl << f << ' ' << db << " 0\n";
    z << f << ' ' << ohms << " 0\n";
  }
  return files;
}

// Points a measured driver's unit at its files and reads them.
inline void UseMeasuredFiles(TDriverComponent& driver, const MeasuredFiles& files) {
  TSpeaker& unit = *driver.current().units[0];
  EXPECT_TRUE(unit.splData->LoadFromFile(files.spl)) << files.spl;
  EXPECT_TRUE(unit.impData->LoadFromFile(files.impedance)) << files.impedance;
}

// A pin end of a group member that meets nothing else on its page: neither
// another part's pin nor a lead.
struct OpenEnd {
  GridPoint at;
  GridPoint outward;
};
inline std::vector<OpenEnd> OpenEnds(TGenFilter& design, TComponentGroup& group) {
  std::vector<OpenEnd> ends;
  if (!group.CurrentList()) return ends;
  design.components.Rebuild();
  for (TComponentBase* m : group.CurrentList()->Members()) {
    m->UpdateGeometry();
    for (int pin = 1; pin <= m->lastPinIndex; ++pin) {
      const GridPoint p = m->GetPinPos(pin);
      bool meets = false;
      for (TComponentBase* other : design.components.list(CL_ALL)) {
        if (other == m || other == &group || other->page != m->page) continue;
        for (int k = 1; k <= other->lastPinIndex && !meets; ++k) meets = other->GetPinPos(k) == p;
        if (!meets) meets = other->FindPinOnLead(p.x, p.y, m->page) >= 0;
        if (meets) break;
      }
      if (!meets) ends.push_back({p, SchematicBuilder::Outward(*m, pin)});
    }
  }
  return ends;
}

// Makes the designs of the recipes in one context.
class GroupDesignMaker {
 public:
  static constexpr int kGroupPage = 1;  // the group's page; the sources are drawn on page 0
  static constexpr int kInputNet = 1;
  static constexpr int kOutputNet = 2;

  GroupDesignMaker(AppContext& context, std::string filesDir)
      : context_(context), filesDir_(std::move(filesDir)), templates_(context, false) {
    templatesRead_ = ReadFixedDesign(templates_, ShippedTemplatesPath());
  }

  // A new design holding the recipe's group on page 2, its input driven by
  // a generator and a filter's output loaded by a measured driver, in
  // simulate mode and simulated. Null (after a failure) when the group
  // could not be made.
  std::unique_ptr<TGenFilter> Make(const GroupRecipe& recipe) {
    auto design = std::make_unique<TGenFilter>(context_, false);
    design->editMode = true;
    design->page = kGroupPage;
    TComponentGroup* group = recipe.templatesNick.empty() ? Insert(*design, recipe.ladder)
                                                          : Paste(*design, recipe.templatesNick);
    EXPECT_NE(group, nullptr) << recipe.name;
    if (!group) return nullptr;
    Wire(*design, *group);
    design->page = kGroupPage;
    design->editMode = false;
    design->modified = false;
    EXPECT_TRUE(design->Simulate().Solved()) << recipe.name;
    return design;
  }

  TGenFilter& templates() { return templates_; }
  bool templatesRead() const { return templatesRead_; }

 private:
  // A rubber band around the group on its page, Copy; Paste in the new
  // design.
  TComponentGroup* Paste(TGenFilter& design, const std::string& nick) {
    TComponentGroup* found = nullptr;
    for (TComponentGroup* g : GroupsOf(templates_))
      if (g->CurrentList() && g->CurrentList()->nickName == nick) found = g;
    EXPECT_NE(found, nullptr) << "the Templates hold \"" << nick << "\"";
    if (!found) return nullptr;
    TComponentGroup& source = *found;
    RecordingSchematicHost host;
    RecordingSchematicSurface surface;
    SchematicController controller(host, context_);
    controller.setSurface(&surface);
    host.design = &templates_;
    templates_.editMode = true;
    templates_.page = source.page;
    source.UpdateExtent();
    const GridRect e = source.extent;
    const int g = source.gridScale;
    controller.Press(SchematicController::Button::Left, false, (e.left - 1) * g, (e.top - 1) * g);
    controller.Move(true, (e.right + 1) * g, (e.bottom + 1) * g);
    controller.Release(SchematicController::Button::Left, false, (e.right + 1) * g, (e.bottom + 1) * g);
    EXPECT_EQ(controller.selection, std::vector<TComponentBase*>{&source});
    if (!controller.Copy()) return nullptr;
    host.design = &design;
    controller.UpdateEditMode();
    controller.PasteAt({40, 40});
    const std::vector<TComponentGroup*> pasted = GroupsOf(design);
    return pasted.size() == 1 ? pasted[0] : nullptr;
  }

  TComponentGroup* Insert(TGenFilter& design, const LadderSpec& spec) {
    RecordingSchematicHost host;
    RecordingSchematicSurface surface;
    SchematicController controller(host, context_);
    controller.setSurface(&surface);
    host.design = &design;
    controller.insertPos = {40, 40};
    EXPECT_TRUE(InsertLadder(controller, spec));
    const std::vector<TComponentGroup*> made = GroupsOf(design);
    return made.size() == 1 ? made[0] : nullptr;
  }

  // The generator on the open end furthest left; a filter's open end
  // furthest right to a measured driver.
  void Wire(TGenFilter& design, TComponentGroup& group) {
    const std::vector<OpenEnd> ends = OpenEnds(design, group);
    EXPECT_FALSE(ends.empty()) << "the group has an input";
    if (ends.empty()) return;
    const OpenEnd* input = &ends[0];
    const OpenEnd* output = &ends[0];
    for (const OpenEnd& e : ends) {
      if (e.at.x < input->at.x) input = &e;
      if (e.at.x > output->at.x) output = &e;
    }
    SchematicBuilder draw(design);
    draw.JoinEnd(input->at, input->outward, group.page, kInputNet);
    draw.Join(draw.Add(CT_GENERATOR), {kInputNet});
    if (!group.IsEnclosureGroup()) {
      // A network with one open end is a load itself: the driver sits
      // beside it on the generator.
      const int net = output != input ? kOutputNet : kInputNet;
      if (output != input) draw.JoinEnd(output->at, output->outward, group.page, kOutputNet);
      auto* driver = draw.Add<TDriverComponent>(CT_DRIVER);
      draw.Join(driver, {net, 0});
      design.driverSet.AddComponent(driver);  // as the schematic does for a placed driver
      UseMeasuredFiles(*driver, WriteMeasuredDriverFiles(filesDir_, "load", 90, 40, 20000));
    }
    draw.Finish();
  }

  AppContext& context_;
  std::string filesDir_;
  TGenFilter templates_;
  bool templatesRead_ = false;
};
