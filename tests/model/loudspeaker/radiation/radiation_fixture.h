#pragma once
// A radiation element over a radiating kind made for the tests: radiation
// impedance 1+0j, a settable piston radius and unit count, type 84 (its own
// response arrays) or 80 (the element's arrays and the driver's extras).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <memory>

#include "../acoustic_fixture.h"
#include "core/components/component_array.h"
#include "core/curves/data.h"
#include "loudspeaker/radiation/radiation_source.h"
#include "core/support/angles.h"

class TestSource : public TComponentBase, public RadiationSource {
 public:
  TestSource(TGenFilter& design, int type) : TComponentBase(type, 0, 6, &design) {
    impedance.fill(TComplex(1, 0));
    reOverZe.fill(TComplex(1, 0));
    positionResponse = response.data();
    hMag = mag.data();
    hPhase = phase.data();
    hGDelay = groupDelay.data();
    hf.data = std::make_unique<TData>(&design.dataContext(), TDataKind::Spl);
  }

  const TComplex* RadiationImpedance() const override { return impedance.data(); }
  int RadiatingUnits() const override { return ClampedUnits(units); }
  double PistonRadius() const override { return radius; }
  PositionArrays PositionOutputs(TComponentBase& element) override {
    if (typeId == CT_TSDRIVER)
      return {element.positionResponse, element.hMag, element.hPhase, groupDelay.data()};
    return {response.data(), mag.data(), phase.data(), groupDelay.data()};
  }
  bool Driver(DriverRadiation& out) override {
    if (typeId != CT_TSDRIVER) return false;
    out = {&nickName, &hf, acDelay, indSim, reOverZe.data()};
    return true;
  }

  std::array<TComplex, 1000> impedance{};
  std::array<TComplex, 1000> response{};
  std::array<double, 1000> mag{}, phase{}, groupDelay{};
  std::array<TComplex, 1000> reOverZe{};
  TTSSpeaker::HFModel hf;
  double radius = 0.05;
  int units = 1;
  double acDelay = 0;
  int indSim = 2;
};

// A design on its own grid holding one test source and a radiation element
// that references it; the tests write `pressure` and ask for positions.
class RadiationCase : public AcousticDesign {
 public:
  explicit RadiationCase(int type = CT_PORT, double f0 = 20, double f1 = 20000, int points = 1000)
      : AcousticDesign(f0, f1, points, true) {
    source = new TestSource(design, type);
    design.components.Append(source);
    design.components.Rebuild();
    element = static_cast<TRadiationComponent*>(CreateComponent(CT_RADIATION, &design));
    design.components.Append(element);
    design.components.Rebuild();
    element->refNum = source->num;
    element->ResolveReferences(false);
    for (int i = 0; i < points; ++i) element->pressure[i] = Monopole(f(i));
  }

  // The pressure of a 1 m³/s-per-ohm source at 1 m, as PostSolve gives it
  // for 1 V across 1 acoustic ohm.
  static TComplex Monopole(double f) { return f * TComplex(0, -0.5) * 1.18 / 0.00002; }

  TGenSettings& settings() { return design.Settings(); }
  // The response the element wrote (its own for a driver).
  const TComplex* response() const {
    return source->typeId == CT_TSDRIVER ? element->positionResponse : source->response.data();
  }
  TComplex At(double a, double b, int i) {
    element->ComputeAtPosition(a, b, -1);
    return response()[i];
  }

  TestSource* source = nullptr;
  TRadiationComponent* element = nullptr;
};

// Phase difference wrapped into (-π, π].
inline double WrappedPhase(double x) { return std::remainder(x, 2 * kPiExact); }
