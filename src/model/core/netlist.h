#pragma once

class TComponentArray;

// The design's node list. Until the circuit solver arrives this only walks
// the pins of every component, so a rebuild touches each of them, and knows
// no nodes beyond ground.
class TCompNode {
 public:
  virtual ~TCompNode() = default;
  // Numbers the nodes of the components filed in CL_ALL.
  void Build(TComponentArray& components);
  // Highest node number in use; 0 (ground only) for now.
  virtual int GetMaxNode() const { return maxNode_; }

 private:
  int maxNode_ = 0;
};
