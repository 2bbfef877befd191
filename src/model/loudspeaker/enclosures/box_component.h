#pragma once
#include <array>
#include <memory>

#include "box_bound_component.h"
#include "loudspeaker/common/box_base.h"
#include "core/plot/curve.h"

// The box (type 83): an acoustic compliance with absorption and leakage
// losses. Ports and passive radiators referencing it follow its volume.
class TBoxComponent : public TBoxComponentBase {
 public:
  static constexpr int kPoints = 1000;

  // The four parameters of a value record, in grid order.
  struct TCData {
    explicit TCData(TComponentBase* owner);
    TComp V, fill, Qb, Ql;
  };

  explicit TBoxComponent(TGenFilter* owner, int gridScale = 6);

  std::string SymbolName() const override { return LiesHorizontal() ? "boxh" : "boxv"; }
  void StoreValues(int index) override;
  void RestoreValues(int index) override;
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  std::vector<std::string> Describe() override;
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;
  void Compute(const TComplex* s) override;
  void PostSolve(const TComplex* result, int freqIndex) override;
  void UpdateCurveNames() override;
  // box_volume_lock.cpp
  void MoveOptimizerValues(OptimizerMoves& moves) override;

  // The acoustic compliance the network uses (m^3/Pa).
  double Compliance() const;
  TCData& current() { return *values[0]; }
  const TCData& current() const { return *values[0]; }

  std::array<TComplex, kPoints> Z{};
  std::array<double, kPoints> pressure{};  // dB re 1 Pa
  std::array<std::unique_ptr<TCData>, 2> values;  // current, stored
  bool lockSumVolume = false;
  TCurve pressureCurveOwn;

 protected:
  int BoundsHalfWidth() const override { return 2; }
};

// The box load (type 81): the air-load mass of a referenced T/S driver, or
// one acoustic ohm without a reference.
class TBoxLoadComponent : public TBoxBoundComponent {
 public:
  static constexpr int kPoints = 1000;

  explicit TBoxLoadComponent(TGenFilter* owner, int gridScale = 6);

  std::string SymbolName() const override { return LiesHorizontal() ? "boxlh" : "boxlv"; }
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;

  const TComplex* loadArray = nullptr;  // what the stamp reads
  std::array<TComplex, kPoints> ownLoad;

 protected:
  void ResolveOwnReference() override;
};
