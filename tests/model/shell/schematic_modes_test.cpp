// The Edit and Simulate tabs and the pages, as the controller carries them
// out.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "counting_resistor.h"
#include "schematic_fixture.h"

namespace {

// The tests change modes and pages through the controller and read the effects back from the
// design, the host's call log and the recorded drawing. Parts are appended with chosen numbers, so
// the order of the component list can be told apart from chain order. A resistor that counts its
// calculations shows how often a simulation ran. Log and counter both accumulate, so the log is
// cleared before a step is measured, while the counter is compared with its earlier value.
class schematic_modes : public SchematicFixture {
 protected:
  TComponentBase* Numbered(TComponentBase* c, int num, GridPoint at) {
    c->num = num;
    c->pt[0] = at;
    c->UpdateGeometry();
    design.components.Append(c);
    design.components.Rebuild();
    return c;
  }
  std::vector<std::string> ListOf(std::initializer_list<TComponentBase*> parts) {
    // The expected lines come from each part's own Describe(), so a comparison with this list
    // checks which parts appear and in what order, not their wording.
    std::vector<std::string> lines{"Passive components:"};
    for (TComponentBase* c : parts)
      for (const std::string& line : c->Describe()) lines.push_back(line);
    return lines;
  }
};

TEST_F(schematic_modes, AComponentOnAnotherPageIsNotDrawn) {
  controller.ForceRedraw(true);
  // Whatever an empty page draws is the baseline; a part on page index 1 must add nothing to it
  // while index 0 is shown.
  const std::size_t emptyPage = surface.screenCanvas.calls.size();
  Add(CT_RESISTOR, 20, 20, 1);
  surface.Clear();
  controller.ForceRedraw(true);
  EXPECT_EQ(surface.screenCanvas.calls.size(), emptyPage);
  EXPECT_EQ(controller.Caption(), "Schema, page 1");
  controller.ChangePage(1);
  EXPECT_GT(surface.screenCanvas.calls.size(), emptyPage);
}

TEST_F(schematic_modes, SimulateClearsTheSelectionSimulatesOnceAndListsTheParts) {
  // In chain order R2, C1, R1.
  auto* r2 = static_cast<CountingResistor*>(Numbered(new CountingResistor(&design), 2, {20, 20}));
  TComponentBase* c1 = Numbered(CreateComponent(CT_CAPACITOR, &design), 1, {28, 20});
  TComponentBase* r1 = Numbered(CreateComponent(CT_RESISTOR, &design), 1, {36, 20});
  design.RebuildNetwork();
  Click(120, 120);
  ASSERT_EQ(controller.selection.size(), 1u);
  host.calls.clear();

  controller.ChangeMode(false);
  EXPECT_FALSE(design.editMode);
  EXPECT_TRUE(controller.selection.empty());
  EXPECT_FALSE(r2->IsSelected());
  EXPECT_EQ(r2->computed, 1);
  // Resistors come before the capacitor and run by number, so the chain R2, C1, R1 is listed as
  // R1, R2, C1.
  EXPECT_EQ(host.componentList, ListOf({r1, r2, c1}));
  EXPECT_EQ(host.count("showGraph"), 1);

  // Edit: the list empties first, then the tool windows are stopped and
  // closed.
  host.calls.clear();
  controller.ChangeMode(true);
  EXPECT_TRUE(design.editMode);
  EXPECT_TRUE(host.componentList.empty());
  const auto list = std::find(host.calls.begin(), host.calls.end(), "componentList");
  const auto tools = std::find(host.calls.begin(), host.calls.end(), "closeTools");
  ASSERT_NE(list, host.calls.end());
  ASSERT_NE(tools, host.calls.end());
  // Both iterators point into the same log, so the smaller one is the earlier call.
  EXPECT_LT(list, tools);
  EXPECT_EQ(host.count("hideGraph"), 1);
  EXPECT_EQ(r2->computed, 1);  // edit mode simulates nothing

  // Simulate ends placing: the preview goes and the tool is let go.
  controller.StartPlacing(CT_INDUCTOR);
  controller.Move(false, 300, 300);
  ASSERT_NE(controller.floating, nullptr);
  controller.ChangeMode(false);
  EXPECT_EQ(controller.floating, nullptr);
  EXPECT_EQ(controller.placeTypeId, 0);
  EXPECT_EQ(ChainLength(), 3);
  EXPECT_EQ(r2->computed, 2);
}

}  // namespace
