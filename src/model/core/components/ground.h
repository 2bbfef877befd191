#pragma once
#include <istream>
#include <ostream>

#include "component_base.h"

// The ground symbol (type 3): its pin is node 0 of the netlist.
class TGNDComponent : public TComponentBase {
 public:
  explicit TGNDComponent(TGenFilter* owner);

  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;
};
