// The simulation road of an enclosure allocates nothing once its network is
// built: the radiation element's pressure, its 20 listening positions and
// the polar data with baffle diffraction included.
#include <gtest/gtest.h>

#include "../acoustic_fixture.h"
#include "allocation_count.h"
#include "loudspeaker/radiation/baffle_component.h"

namespace {

TEST(radiation_alloc, EnclosureRoadAllocatesNothingOnceBuilt) {
  AcousticDesign a(20, 20000, 1000, true);
  a.Generator(2.83);
  TTSDriverComponent* d = a.Driver({1, 0, 2, 0, 3, 0});
  TRadiationComponent* front = a.Radiation(2, d);
  auto* box = a.Element<TBoxComponent>(CT_BOX, {3, 0});
  box->current().V.val = 0.020;
  auto* baffle = a.Element<TBaffleComponent>(CT_BAFFLE, {});
  front->baffleRef = baffle->num;
  front->dType = 1;
  front->dX[0] = 0.05;
  auto& st = a.design.Settings();
  for (int k = 0; k < TGenSettings::kPositions; ++k) {
    st.overlaySettings[k].show = true;
    st.overlaySettings[k].phiX = -90 + 9 * k;
  }
  st.polarSettings.enableAll = true;
  a.Simulate();
  ASSERT_FALSE(a.design.singular);
  EXPECT_EQ(front->baffle, baffle);  // diffraction is part of the road
  EXPECT_EQ(CountAllocations([&] { a.design.ComputeTotals(true); }), 0);
  EXPECT_EQ(CountAllocations([&] { a.design.Simulate(true); }), 0);
  // A renamed driver renames the element's curves once, then never again.
  d->SetNickName("Woofer");
  a.design.Simulate(true);
  EXPECT_EQ(front->hCurveMag->name, "Woofer");
  EXPECT_EQ(CountAllocations([&] { a.design.Simulate(true); }), 0);
}

}  // namespace
