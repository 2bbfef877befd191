#pragma once
#include <istream>
#include <ostream>
#include <string>

#include "component_base.h"

// A named connector (type 4): every connector with the same running number
// num joins one node, across pages.
class TConnectorComponent : public TComponentBase {
 public:
  explicit TConnectorComponent(TGenFilter* owner);

  void UpdateGeometry() override;
  void Draw(Canvas& canvas, bool editMode) override;  // small_parts_draw.cpp
  // Both open the number editor at the symbol.
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;

  // The caption: "Connector %d" with num.
  std::string Caption() const;
};
