#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "recording_context.h"
#include "schematic_builder.h"

// A design drawn in code from the real acoustic kinds (see
// SchematicBuilder), on a grid of its own.
class AcousticDesign {
 public:
  AcousticDesign(double f0, double f1, int points, bool logScale) {
    auto& r = *design.Settings().activeRange;
    r.fLowW = f0;
    r.fHighW = f1;
    r.nPoint = points;
    r.logFScale = logScale;
    design.Settings().BuildFrequencyGrid();
    design.editMode = false;
  }

  // The generator on net 1 (val 1, the range's vIn); as made, it alone
  // counts in the total impedance: the load it drives.
  void Generator(double vIn = 2.83) {
    design.Settings().activeRange->vIn = vIn;
    TComponentBase* g = b.Add(CT_GENERATOR);
    b.Join(g, {1});
  }

  // A T/S driver with the given unit values, coil on nets (1, 0).
  TTSDriverComponent* Driver(std::initializer_list<int> nets) {
    auto* d = b.Add<TTSDriverComponent>(CT_TSDRIVER);
    b.Join(d, nets);
    design.components.Rebuild();  // the next acoustic element numbers after it
    return d;
  }

  template <class T>
  T* Element(int type, std::initializer_list<int> nets) {
    auto* c = b.Add<T>(type);
    b.Join(c, nets);
    design.components.Rebuild();
    return c;
  }

  // A radiation element on (net, ground) referencing c.
  TRadiationComponent* Radiation(int net, TComponentBase* ref) {
    auto* r = Element<TRadiationComponent>(CT_RADIATION, {net, 0});
    r->refNum = ref->num;
    return r;
  }

  void Simulate() {
    b.Finish();
    design.Simulate(true);
  }

  double f(int i) const { return design.Settings().f[i]; }
  int points() const { return GetFreqPointCount(); }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  SchematicBuilder b{design};
};

// A fixture holding an empty design to which the test adds parts one at a
// time, each filed in the design's lists at once.
class PartsTest : public testing::Test {
 protected:
  template <class T>
  T* Add(int type) {
    auto* c = static_cast<T*>(CreateComponent(type, &design));
    design.components.Append(c);
    design.components.Rebuild();
    return c;
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
};

// Sets a unit's value by parameter index.
inline void SetUnit(TTSSpeaker& u, std::initializer_list<std::pair<int, double>> values) {
  for (auto [k, v] : values) u.P(k).val = v;
}
