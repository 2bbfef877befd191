// The Klippel element: a 1 ohm load whose response is its pin voltage and
// which radiates a flat unit pressure.
#include <gtest/gtest.h>

#include <sstream>

#include "../acoustic_fixture.h"
#include "core/components/active_generator.h"
#include "core/document/key_value.h"
#include "loudspeaker/drivers/klippel_component.h"

namespace {

TEST(Klippel, AloneOnTheGenerator) {
  AcousticDesign a(20, 20000, 100, true);
  a.Generator(1);
  a.design.components.Rebuild();
  ASSERT_EQ(a.design.components.count(CL_GENERATORS), 1);
  static_cast<TGeneratorComponent*>(a.design.components.at(CL_GENERATORS, 0))->val = 2;
  auto* k = a.Element<TKlippelComponent>(CT_KLIPPEL, {1, 0});
  auto& position = a.design.Settings().overlaySettings[0];
  // Switched on before Simulate, whose run fills the response read below.
  position.show = true;
  a.Simulate();
  // Stops the test here if the response is too short, since the loop indexes it without a check.
  ASSERT_GE(position.response.size(), static_cast<std::size_t>(a.points()));
  for (int i = 0; i < a.points(); ++i) {
    ASSERT_EQ(k->zMag[i], 1);
    ASSERT_EQ(k->zPhase[i], 0);
    // The 2 V of the generator in decibels: 20 log10(2) = 6.0206.
    ASSERT_NEAR(k->vMag[i], 6.0206, 1e-4);
    ASSERT_EQ(k->coneExcursion[i], 2828.0);
    ASSERT_NEAR(a.design.zMag[i], 1, 1e-8);
    // Stays at 1 with 2 V on the pins, so the pressure does not scale with the voltage.
    ASSERT_EQ(position.response[static_cast<std::size_t>(i)], TComplex(1, 0));
  }
}

TEST(Klippel, SectionKeepsTheSparePinSlots) {
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  std::unique_ptr<TKlippelComponent> k(static_cast<TKlippelComponent*>(CreateComponent(CT_KLIPPEL, &design)));
  ASSERT_TRUE(k);
  EXPECT_EQ(k->nickName.rfind("KLIPPEL transducer model ", 0), 0u);
  // Each slot gets its own number and the opposite sign for y, so a mixed-up slot or swapped
  // coordinates would show in the text.
  for (int p = 3; p <= 8; ++p) k->pt[p] = {p, -p};
  std::ostringstream out;
  k->Save(out);
  const std::string text = out.str();
  ASSERT_NE(text.find("pt[8]=8 -8"), std::string::npos);

  std::istringstream in(text);
  std::string header;
  // Load starts after the section's header line, so that line is taken off first.
  ReadLine(in, header);
  std::unique_ptr<TKlippelComponent> read(static_cast<TKlippelComponent*>(CreateComponent(CT_KLIPPEL, &design)));
  read->Load(in);
  // The spare slots come back from the file but do not count as pins: the last pin stays 2.
  EXPECT_EQ(read->lastPinIndex, 2);
  EXPECT_EQ(read->pt[5].x, 5);
  std::ostringstream again;
  read->Save(again);
  EXPECT_EQ(again.str(), text);
  std::string rest;
  EXPECT_FALSE(ReadLine(in, rest));  // the whole section was read

  // A click inside is taken, and opens nothing.
  design.page = read->page;
  // The bounds are worked out here and must be current before the points below are taken from
  // them.
  read->UpdateGeometry();
  EXPECT_TRUE(read->Click(read->bounds.left + 1, read->bounds.top + 1));
  // Ten units beyond the right edge, so the element must not answer.
  EXPECT_FALSE(read->Edit(read->bounds.right + 10, read->bounds.top));
}

}  // namespace
