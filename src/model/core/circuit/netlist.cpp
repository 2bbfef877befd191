#include "netlist.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "part_cells.h"

TSolderPoint::~TSolderPoint() {
  while (next) next = std::move(next->next);
}

TCompNode::~TCompNode() {
  while (next) next = std::move(next->next);
}

void TCompNode::Clear() {
  while (next) next = std::move(next->next);
  points.reset();
  lastPoint_ = nullptr;
  pointCount = 0;
  number = 0;
  maxNode_ = 0;
  faults_.clear();
}

TCompNode* TCompNode::Find(const TComponentBase* component, int pin) {
  const bool wire = component && component->typeId == CT_WIRE;
  for (TCompNode* n = this; n; n = n->next.get()) {
    for (TSolderPoint* p = n->points.get(); p; p = p->next.get()) {
      if (p->component == component && (wire || p->pin == pin)) return n;
    }
  }
  return nullptr;
}

bool TCompNode::IsGround() const {
  for (const TSolderPoint* p = points.get(); p; p = p->next.get()) {
    if (p->component->typeId == CT_GND) return true;
  }
  return false;
}

void TCompNode::NumberNodes() {
  int highest = 0;
  for (TCompNode* n = this; n; n = n->next.get()) {
    if (!n->points) {
      n->number = 0;
    } else {
      n->number = n->IsGround() ? 0 : ++highest;
    }
  }
  maxNode_ = highest;
}

// Collects the nodes of one build. Pin ends and lead boxes are taken once
// and filed by grid cell, and a table per component answers "which node
// holds this pin" at once, so the walk costs what the touch tests near each
// pin cost. The walk is depth first in the order of the recursive
// description: every component of the list in order, its pins touching the
// grown pin first, then the grown pin on its leads; each new point is grown
// from before the walk goes on.
class TCompNode::Builder {
 public:
  Builder(TCompNode& root, TComponentArray& components) : root_(root), tail_(&root) {
    parts_.reserve(components.list(CL_ALL).size());
    for (TComponentBase* c : components.list(CL_ALL)) {
      if (!TakesPartInNetlist(*c)) continue;
      Part part;
      part.c = c;
      c->UpdateGeometry();
      part.box = LeadBox(*c);
      for (int k = 1; k <= c->lastPinIndex; ++k) part.pinEnd[k] = c->GetPinPos(k);
      cells_.AddPart(part.box, std::span(part.pinEnd).subspan(1, static_cast<std::size_t>(std::max(c->lastPinIndex, 0))));
      parts_.push_back(part);
    }
  }

  void Run() {
    // Connectors first, each number once; the other connectors of that
    // number join the node as it is made.
    for (int q = 0; q < Count(); ++q) {
      if (parts_[q].c->typeId == CT_CONNECTOR) StartNode(q, 1);
    }
    for (int q = 0; q < Count(); ++q) {
      if (parts_[q].c->typeId == CT_WIRE) StartNode(q, 1);
    }
    for (int q = 0; q < Count(); ++q) {
      const int last = parts_[q].c->typeId == CT_WIRE ? 1 : parts_[q].c->lastPinIndex;
      for (int k = 1; k <= last; ++k) StartNode(q, k);
    }
  }

 private:
  struct Part {
    TComponentBase* c = nullptr;
    GridRect box;  // grid units around every lead point
    std::array<GridPoint, TComponentBase::kMaxPins + 1> pinEnd{};
    std::array<TCompNode*, TComponentBase::kMaxPins + 1> node{};
  };
  struct Pin {
    int part;
    int pin;
  };
  // One level of the depth-first walk from (part, pin). The levels are
  // kept between walks, with the room their sets took.
  struct Frame {
    Pin from{};
    PartCells::PartSet near;  // the components that may touch it
    int q = 0;          // component being looked at
    int i = 1;          // its next pin to test
    bool reverse = false;  // its own leads were tested against the grown pin
    std::vector<Pin> pending;  // points just added, still to be grown from
    std::size_t nextPending = 0;
  };

  static GridRect LeadBox(const TComponentBase& c) {
    GridRect r{c.pt[0].x, c.pt[0].y, c.pt[0].x, c.pt[0].y};
    for (int k = 1; k <= c.lastPinIndex; ++k) {
      for (int j = 0; j < c.leadCount[k]; ++j) {
        const GridPoint p = c.leads[k][j];
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
      }
    }
    return r;
  }

  int Count() const { return static_cast<int>(parts_.size()); }

  // The pin of part q whose lead passes through the given pin end, or -1.
  int PinOnLead(int q, const Part& of, int pin) {
    const Part& on = parts_[q];
    const GridPoint e = of.pinEnd[pin];
    if (on.c->page != of.c->page) return -1;
    if (e.x < on.box.left || e.x > on.box.right || e.y < on.box.top || e.y > on.box.bottom) {
      return -1;
    }
    return on.c->FindPinOnLead(e.x, e.y, of.c->page);
  }

  bool Held(int q, int pin) const { return parts_[q].node[pin] != nullptr; }

  TCompNode* NewNode() {
    if (!headUsed_) {
      headUsed_ = true;
      return &root_;
    }
    tail_->next = std::make_unique<TCompNode>();
    tail_ = tail_->next.get();
    return tail_;
  }

  void Append(TCompNode* node, int q, int pin, std::vector<Pin>& added) {
    auto point = std::make_unique<TSolderPoint>(parts_[q].c, pin);
    TSolderPoint* raw = point.get();
    if (TSolderPoint* last = node->lastPoint_) {
      last->next = std::move(point);
    } else {
      node->points = std::move(point);
    }
    node->lastPoint_ = raw;
    ++node->pointCount;
    parts_[q].node[pin] = node;
    added.push_back({q, pin});
  }

  // Puts (q, pin) into the node with what comes along with it: a wire's
  // other end, and every other connector of the same number.
  void AppendWithPartners(TCompNode* node, int q, int pin, std::vector<Pin>& added) {
    const TComponentBase* c = parts_[q].c;
    Append(node, q, pin, added);
    if (c->typeId == CT_WIRE) {
      const int other = (pin % 2) + 1;
      if (!Held(q, other)) Append(node, q, other, added);
    } else if (c->typeId == CT_CONNECTOR) {
      for (int r = 0; r < Count(); ++r) {
        const TComponentBase* d = parts_[r].c;
        if (d->typeId == CT_CONNECTOR && d->num == c->num && !Held(r, 1)) {
          Append(node, r, 1, added);
        }
      }
    }
  }

  void StartNode(int q, int pin) {
    if (Held(q, pin)) return;
    started_.clear();
    AppendWithPartners(NewNode(), q, pin, started_);
    for (const Pin& p : started_) GrowFrom(p);
  }

  // Adds to the node of `start` everything that touches it, and everything
  // that touches those.
  void GrowFrom(Pin start) {
    std::size_t depth = 0;
    Push(depth, start);
    while (depth > 0) {
      Frame& f = frames_[depth - 1];
      if (f.nextPending < f.pending.size()) {
        Push(depth, f.pending[f.nextPending++]);  // f may move; it is not used again here
        continue;
      }
      f.pending.clear();
      f.nextPending = 0;
      if (!Step(f)) --depth;
    }
  }

  // Opens the level `depth` of the walk, from `from`, and goes down to it.
  void Push(std::size_t& depth, Pin from) {
    if (depth == frames_.size()) frames_.emplace_back();
    Frame& f = frames_[depth++];
    f.from = from;
    f.q = 0;
    f.i = 1;
    f.reverse = false;
    f.pending.clear();
    f.nextPending = 0;
    const Part& part = parts_[from.part];
    cells_.Near(part.box, part.pinEnd[from.pin], f.near);
  }

  // Advances the frame to its next touching pin and queues what it added;
  // false when the frame has looked at every component near it. Those not
  // near it touch it nowhere: skipping them keeps the walk's order.
  bool Step(Frame& f) {
    const Part& from = parts_[f.from.part];
    TCompNode* node = from.node[f.from.pin];
    for (; (f.q = cells_.NextIn(f.near, f.q)) < Count(); ++f.q, f.i = 1, f.reverse = false) {
      const int q = f.q;
      if (q == f.from.part) continue;
      const TComponentBase* other = parts_[q].c;
      for (; !f.reverse && f.i <= other->lastPinIndex; ++f.i) {
        if (Held(q, f.i)) continue;
        if (PinOnLead(f.from.part, parts_[q], f.i) != f.from.pin) continue;
        AppendWithPartners(node, q, f.i, f.pending);
        ++f.i;
        return true;
      }
      if (!f.reverse) {
        f.reverse = true;
        const int j = PinOnLead(q, from, f.from.pin);
        if (j != -1 && !Held(q, j)) {
          AppendWithPartners(node, q, j, f.pending);
          return true;
        }
      }
    }
    return false;
  }

  TCompNode& root_;
  TCompNode* tail_;
  bool headUsed_ = false;
  std::vector<Part> parts_;
  PartCells cells_;
  std::vector<Frame> frames_;  // the walk's levels, deepest last
  std::vector<Pin> started_;   // a new node's first points
};

namespace {

void FindFaults(TCompNode& root, TComponentArray& components, std::vector<TConnectionFault>& out) {
  for (TCompNode* n = &root; n; n = n->next.get()) {
    if (n->pointCount == 1) {
      out.push_back({n->points->component, n->points->pin, TConnectionFaultKind::Unconnected});
    }
  }
  for (TComponentBase* c : components.list(CL_ALL)) {
    if (c->typeId == CT_OPAMP && TakesPartInNetlist(*c) && c->nodeOfPin[1] == 0) {
      out.push_back({c, 1, TConnectionFaultKind::InputOnGround});
    }
  }
  for (const TDriverState& d : ClassifyDrivers(components)) {
    if (d.onGround && d.component->typeId != CT_GENERATOR) {
      out.push_back({d.component, d.pin, TConnectionFaultKind::OutputOnGround});
    } else if (d.shared) {
      out.push_back({d.component, d.pin, TConnectionFaultKind::OutputsTogether});
    }
  }
}

}  // namespace

void TCompNode::Build(TComponentArray& components) {
  Clear();
  for (TComponentBase* c : components.list(CL_ALL)) c->nodeOfPin.fill(0);
  Builder builder(*this, components);
  builder.Run();
  NumberNodes();
  for (TCompNode* n = this; n; n = n->next.get()) {
    for (TSolderPoint* p = n->points.get(); p; p = p->next.get()) {
      p->component->nodeOfPin[p->pin] = n->number;
    }
  }
  FindFaults(*this, components, faults_);
}
