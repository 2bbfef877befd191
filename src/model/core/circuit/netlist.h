#pragma once
#include <memory>
#include <vector>

#include "connection_faults.h"

class TComponentArray;
class TComponentBase;

// One pin that belongs to a node. A point owns the rest of its chain.
struct TSolderPoint {
  TSolderPoint(TComponentBase* component, int pin) : component(component), pin(pin) {}
  ~TSolderPoint();  // frees the chain without recursing along it
  TSolderPoint(const TSolderPoint&) = delete;
  TSolderPoint& operator=(const TSolderPoint&) = delete;

  TComponentBase* component;  // not owned
  int pin;                    // 1..lastPinIndex
  std::unique_ptr<TSolderPoint> next;
};

// The design's electrical nodes, derived from the drawing: two pins are
// joined when the end of one lies on the lead of the other on the same page,
// a wire joins its two ends, and connectors with equal numbers are one node
// across pages. The object the design owns is itself the first node of the
// list; the rest hangs from `next`. Ground nodes are numbered 0, the others
// 1, 2, ... in the order they are created, which fixes the numbers that
// probes and transfer-function pairs store:
//   connector nodes (in the order of each number's first connector), then
//   nodes started from wires in list order, then from the pins of the other
//   components in list order, pin by pin.
class TCompNode {
 public:
  TCompNode() = default;
  virtual ~TCompNode();  // frees the points and the rest of the list
  TCompNode(const TCompNode&) = delete;
  TCompNode& operator=(const TCompNode&) = delete;

  // Rebuilds the whole list from CL_ALL (which must be current), numbers
  // the nodes, writes every component's nodeOfPin and finds the connection
  // faults. Notes and kinds still kept as opaque sections take no part.
  void Build(TComponentArray& components);
  // The node, from this one along the list, that holds (component, pin);
  // for a wire any of its points matches. Null when none.
  TCompNode* Find(const TComponentBase* component, int pin);
  // One of the points belongs to a ground symbol.
  bool IsGround() const;
  // Ground nodes get 0, the others 1, 2, ... in list order; a node without
  // points gets no number.
  void NumberNodes();
  // The highest node number, which is the number of non-ground nodes.
  virtual int GetMaxNode() const { return maxNode_; }
  // The faults found by the last Build, for the schematic marks, the
  // solver status and simdump.
  const std::vector<TConnectionFault>& Faults() const { return faults_; }
  void Draw(class Canvas& canvas, int gridScale, bool editMode);  // the marks, node_marks.cpp

  int pointCount = 0;
  int number = 0;
  std::unique_ptr<TSolderPoint> points;
  std::unique_ptr<TCompNode> next;

 private:
  class Builder;
  friend class Builder;

  void Clear();

  int maxNode_ = 0;
  TSolderPoint* lastPoint_ = nullptr;  // the end of `points`, while a build appends
  std::vector<TConnectionFault> faults_;
};
