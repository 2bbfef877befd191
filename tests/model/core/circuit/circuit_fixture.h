#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "core/components/active_delay.h"
#include "core/components/active_gain.h"
#include "core/components/active_generator.h"
#include "core/components/active_opamp.h"
#include "core/circuit/admittance_matrices.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/circuit/netlist.h"
#include "core/components/passive_component.h"
#include "core/components/trafo.h"
#include "recording_context.h"

// Builds schematics from the real component kinds, placed by their pin
// ends in grid units, so that connectivity comes from the drawing exactly
// as in a project file.
class Circuit {
 public:
  // The log grid 20..20000 Hz with 1000 points.
  Circuit() {
    design.Settings().activeRange->nPoint = 1000;
    design.Settings().BuildFrequencyGrid();
  }
  Circuit(const Circuit&) = delete;
  Circuit& operator=(const Circuit&) = delete;

  // A component of the type with its origin at o; rot < 0 keeps the kind's
  // own rotation.
  template <class T = TComponentBase>
  T* Add(int type, GridPoint o, int rot = -1, int page = 0) {
    TComponentBase* c = CreateComponent(type, &design);
    c->pt[0] = o;
    if (rot >= 0) c->rot = rot;
    c->page = page;
    c->UpdateGeometry();
    design.components.Append(c);
    design.components.Rebuild();
    return static_cast<T*>(c);
  }

  // A two-pin part whose pin 1 lies at `from` and pin 2 four grid units
  // further on, eight in all, to the right or (vertical) downwards.
  TPassiveComponent* Part(int type, GridPoint from, bool vertical, double value, int page = 0) {
    const GridPoint o = vertical ? GridPoint{from.x, from.y + 4} : GridPoint{from.x + 4, from.y};
    auto* p = Add<TPassiveComponent>(type, o, vertical ? 1 : 0, page);
    p->current().val = value;
    return p;
  }
  TPassiveComponent* R(GridPoint from, bool vertical, double ohm, int page = 0) {
    return Part(CT_RESISTOR, from, vertical, ohm, page);
  }

  // A wire from a to b: straight when they share a row or column, else
  // along the row of a, then down or up to b.
  TPassiveComponent* Wire(GridPoint a, GridPoint b, int page = 0) {
    auto* w = Add<TPassiveComponent>(CT_WIRE, a, 0, page);
    w->pt[1] = {0, 0};
    w->pt[2] = {b.x - a.x, b.y - a.y};
    w->UpdateGeometry();
    return w;
  }

  // A generator whose pin sits at p (the symbol below it).
  TGeneratorComponent* Gen(GridPoint p, double val = 1.0) {
    auto* g = Add<TGeneratorComponent>(CT_GENERATOR, {p.x, p.y + 4});
    g->val = val;
    return g;
  }
  // A ground symbol whose pin sits at p.
  TComponentBase* Gnd(GridPoint p) { return Add(CT_GND, {p.x, p.y + 4}); }
  // A gain block with its input at `in` and output six units to the right.
  TGainComponent* Gain(GridPoint in, TComplex g) {
    auto* b = Add<TGainComponent>(CT_GAIN, {in.x + 3, in.y});
    b->values[0].re.val = g.real();
    b->values[0].im.val = g.imag();
    return b;
  }

  // Netlist, links and matrices, then every part's per-point data.
  void Rebuild() {
    design.RebuildNetwork();
    Compute();
  }
  void Compute() {
    for (TComponentBase* c : design.components.list(CL_ALL)) {
      if (c->typeId == CT_DELAY) {
        static_cast<TDelayComponent*>(c)->ComputeDelayResponse(design.Settings());
      } else {
        c->Compute(design.Settings().s.data());
      }
    }
  }

  TAdmittanceMatrices& M() { return *design.matrices; }
  TComplex V(int node) const { return design.matrices->result()[node]; }
  TComplex V(const TComponentBase* c, int pin) const { return V(c->nodeOfPin[pin]); }
  TComplex I(int index) const { return design.matrices->result()[index]; }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
};

class CircuitTest : public testing::Test, public Circuit {};

inline void ExpectNear(TComplex got, TComplex want, double tol) {
  EXPECT_LE(std::abs(got - want), tol) << "got " << got << " want " << want;
}
