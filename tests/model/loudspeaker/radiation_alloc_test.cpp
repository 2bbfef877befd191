// The simulation road of an enclosure allocates nothing once its network is
// built: the radiation element's pressure, its 20 listening positions and
// the polar data with baffle diffraction included. Counted by replacing the
// global allocation functions of this test binary; they count only while a
// test arms them and otherwise behave as the standard ones.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "acoustic_fixture.h"
#include "loudspeaker/baffle_component.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// A place for a debugger's breakpoint when the count is not 0.
[[gnu::noinline]] void RadiationAllocationSeen() { gAllocations.fetch_add(1, std::memory_order_relaxed); }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) RadiationAllocationSeen();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (gCounting.load(std::memory_order_relaxed)) RadiationAllocationSeen();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
#pragma GCC diagnostic pop

namespace {

template <class F>
long CountAllocations(F f) {
  gAllocations = 0;
  gCounting = true;
  f();
  gCounting = false;
  return gAllocations.load();
}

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
