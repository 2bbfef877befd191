#pragma once

class TCompNode;
class TComponentArray;

// One admittance matrix per generator sub-circuit, built from the node list
// and the components. Holds nothing until the solver arrives; a rebuild
// replaces the whole object.
class TAdmittanceMatrices {
 public:
  TAdmittanceMatrices(const TCompNode& nodes, const TComponentArray& components) {}
};
