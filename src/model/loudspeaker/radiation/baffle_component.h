#pragma once
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "baffle_params.h"
#include "core/components/component_base.h"

// One unit of a baffle user as the baffle card sketches it (metres,
// degrees). Measured-data driver units are ellipses tilted by their aims.
struct BaffleUnit {
  double dX = 0, dY = 0, dZ = 0;
  double phiX = 0, phiY = 0;
  double radius = 0;
  bool ellipse = false;  // a measured-data driver unit
};

// A component that radiates from a baffle names it by number; the card asks
// every such component for the units it places on the baffle.
class BaffleUser {
 public:
  virtual ~BaffleUser() = default;
  // Appends the units placed on baffle number `baffleNum`, if any.
  virtual void BaffleUnits(int baffleNum, std::vector<BaffleUnit>& out) = 0;
};

// The front baffle of a cabinet and its place in a room (type 110). No
// pins: radiation elements and measured-data drivers name it by number and
// hand it to the edge-diffraction engine.
class TBaffleComponent : public TComponentBase, public BaffleParams {
 public:
  // Works without a design (the merge tool keeps a baffle of its own).
  explicit TBaffleComponent(TGenFilter* owner, int gridScale = 6);

  // The base geometry, then the card as the bounds.
  void UpdateGeometry() override;
  void Draw(Canvas& canvas, bool editMode) override;  // baffle_draw.cpp
  void Rotate() override {}
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  std::vector<std::string> Describe() override;
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;

  const BaffleParams& Params() const { return *this; }
  // Card width in grid units: 45 + 0.45·50·W/H.
  double CardWidth() const;
  // The lines of the simulations switched on, for the card and the
  // component list: each title led by indent, its values by one blank more.
  std::vector<std::string> SimulationLines(const std::string& indent) const;

 private:
  bool OpenDialog(AppContext::EditAction action, int x, int y);
};
