// The shipped templates' enclosure groups as the schematic takes them: a
// group whose wizard type is set names and links its members at once, and
// a pasted group is connected and linked at once, to its own woofer.
#include <memory>
#include <vector>

#include "core/components/component_group.h"
#include "schematic_fixture.h"
#include "shell/fixed_design.h"
#include "test_environment.h"

namespace {

class templates_link : public SchematicFixture {
 protected:
  templates_link() {
    EXPECT_TRUE(ReadFixedDesign(templates, TestDataPath("../../resources/Quenor_templates.kav")));
  }
  static std::vector<TComponentGroup*> Enclosures(TGenFilter& d) {
    std::vector<TComponentGroup*> groups;
    for (TComponentBase* c : d.components.list(CL_ALL))
      if (auto* g = dynamic_cast<TComponentGroup*>(c); g && g->IsEnclosureGroup()) groups.push_back(g);
    return groups;
  }
  static TComponentBase* Member(TComponentGroup& g, int type) {
    for (TComponentBase* m : g.CurrentList()->Members())
      if (m->typeId == type) return m;
    return nullptr;
  }
  // The roles the card and the window look for, by kind.
  static std::vector<const char*> Roles(int type) {
    switch (type) {
      case TComponentGroup::WT_CLOSED_BOX: return {"Box"};
      case TComponentGroup::WT_BASS_REFLEX: return {"Box", "Port"};
      case TComponentGroup::WT_PASSIVE_RADIATOR: return {"Box", "ABR"};
      case TComponentGroup::WT_BANDPASS_1: return {"Front box", "Rear box", "Port"};
      default: return {"Front box", "Rear box", "Front port", "Rear port"};
    }
  }
  static void ExpectLinked(TComponentGroup& g) {
    for (const char* role : Roles(g.wizardType))
      EXPECT_TRUE(g.FindBoxQuiet(role) || g.FindPortQuiet(role) || g.FindABRQuiet(role)) << role;
    EXPECT_EQ(g.FindBoxLoadDriverQuiet("Box load"), Member(g, CT_TSDRIVER));
  }

  TGenFilter templates{ctx, false};
};

TEST_F(templates_link, SettingTheTypeNamesAndLinksAtOnce) {
  const auto groups = Enclosures(templates);
  ASSERT_EQ(groups.size(), 6u);
  for (TComponentGroup* g : groups) {
    const unsigned char type = g->wizardType;
    SCOPED_TRACE(int(type));
    // A hand-made group: no type, no names, no references.
    g->wizardType = 0;
    for (TComponentBase* m : g->CurrentList()->Members()) {
      if (m->typeId == CT_TSDRIVER) continue;
      m->gname.clear();
      m->refNum = -1;
      m->ResolveReferences(false);
    }
    ASSERT_EQ(g->FindBoxQuiet(Roles(type)[0]), nullptr);
    g->SetWizardType(type);
    ExpectLinked(*g);
    EXPECT_TRUE(templates.modified);
  }
}

TEST_F(templates_link, APastedEnclosureIsConnectedAndLinkedAtOnce) {
  TComponentGroup* source = nullptr;
  for (TComponentGroup* g : Enclosures(templates))
    if (g->wizardType == TComponentGroup::WT_BASS_REFLEX) source = g;
  ASSERT_NE(source, nullptr);
  host.design = &templates;
  templates.page = source->page;
  controller.ClearSelectionList();
  source->selected[0] = true;
  ASSERT_TRUE(controller.AddToSelection(source));
  ASSERT_TRUE(controller.Copy());

  // Beside a resistor of the user's, on page 1 of a new design.
  Add(CT_RESISTOR, 20, 20);
  host.design = &design;
  controller.Press(Button::Left, false, 300, 300);
  controller.Release(Button::Left, false, 300, 300);
  controller.Paste();
  const auto pasted = Enclosures(design);
  ASSERT_EQ(pasted.size(), 1u);
  TComponentGroup& g = *pasted[0];
  ExpectLinked(g);
  EXPECT_NE(Member(g, CT_TSDRIVER), Member(*source, CT_TSDRIVER));
  // The network knows the pasted members: the port starts on the box's node.
  TComponentBase* box = g.FindBoxQuiet("Box");
  TComponentBase* port = g.FindPortQuiet("Port");
  ASSERT_TRUE(box && port);
  EXPECT_GT(box->nodeOfPin[1], 0);
  EXPECT_EQ(port->nodeOfPin[1], box->nodeOfPin[1]);
  EXPECT_EQ(box->nodeOfPin[2], 0);
}

}  // namespace
