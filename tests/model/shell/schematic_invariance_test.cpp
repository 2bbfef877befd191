// Editing an RC circuit with the schematic's commands leaves it the same
// circuit: grouping, ungrouping, and copying it into a new design.
#include <cmath>
#include <complex>

#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "schematic_fixture.h"
#include "core/support/angles.h"

namespace {

constexpr double kR = 8;
constexpr double kC = 10e-6;

class schematic_invariance : public SchematicFixture {
 protected:
  // Generator, R1, C1, a wire and a ground placed with the mouse; the
  // wire's pin 2 stretched onto the ground's pin.
  void DrawRc() {
    Place(CT_GENERATOR, 96, 144);
    auto* r = static_cast<TPassiveComponent*>(Place(CT_RESISTOR, 120, 120));
    auto* c = static_cast<TPassiveComponent*>(Place(CT_CAPACITOR, 168, 120));
    Place(CT_WIRE, 216, 120);
    Place(CT_GND, 264, 144);
    controller.EndPlacing();
    Click(216, 120);
    Drag(240, 120, 264, 120);
    r->current().val = kR;
    c->current().val = kC;
  }

  // Simulates the shown design and checks its generator against
  // Z = R + 1/(jωC) at every grid point.
  void ExpectAnalyticImpedance(const char* step) {
    SCOPED_TRACE(step);
    controller.ChangeMode(false);
    TGenFilter& d = *host.design;
    ASSERT_FALSE(d.editMode);
    TComponentBase* gen = nullptr;
    for (TComponentBase* c : d.components.list(CL_ALL))
      if (c->typeId == CT_GENERATOR) gen = c;
    ASSERT_NE(gen, nullptr);
    const auto& f = d.Settings().f;
    const std::size_t points = static_cast<std::size_t>(GetFreqPointCount());
    ASSERT_GT(points, 10u);
    ASSERT_GE(f.size(), points);
    for (std::size_t i = 0; i < points; ++i) {
      const std::complex<double> z = kR + 1.0 / (std::complex<double>(0, 2 * kPiExact * f[i]) * kC);
      ASSERT_LE(std::abs(gen->workArray[i] - z) / std::abs(z), 1e-9) << "f = " << f[i];
    }
    controller.ChangeMode(true);
  }

  TGenFilter fresh{ctx, false};
};

TEST_F(schematic_invariance, GroupingUngroupingAndPastingKeepTheImpedance) {
  DrawRc();
  ExpectAnalyticImpedance("drawn");

  Click(120, 120);
  Click(168, 120, true);
  ASSERT_EQ(controller.selection.size(), 2u);
  controller.Group();
  ASSERT_EQ(design.components.count(CL_TOPLEVEL), 4);
  ExpectAnalyticImpedance("grouped");

  TComponentBase* group = nullptr;
  for (TComponentBase* c = design.components.head; c; c = c->next)
    if (c->typeId == CT_GROUP) group = c;
  ASSERT_NE(group, nullptr);
  Click(group->pt[0].x * 6, group->pt[0].y * 6);
  ASSERT_EQ(controller.selection.size(), 1u);
  prompter().queue(Prompter::Answer::Yes);
  controller.Ungroup();
  ASSERT_EQ(design.components.count(CL_TOPLEVEL), 5);
  ExpectAnalyticImpedance("ungrouped");

  // All five into a new design, the block's corner at pixel (300, 300).
  Drag(6, 6, 600, 600);
  ASSERT_EQ(controller.selection.size(), 5u);
  ASSERT_TRUE(controller.Copy());
  host.design = &fresh;
  controller.UpdateEditMode();
  menus.answers.push_back(SchematicCommand::Paste);
  controller.Press(Button::Right, false, 300, 300);
  controller.Release(Button::Right, false, 300, 300);
  ASSERT_EQ(fresh.components.count(CL_TOPLEVEL), 5);
  ExpectAnalyticImpedance("pasted into a new design");
}

}  // namespace
