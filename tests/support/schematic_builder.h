#pragma once
// Draws a design in code as a user would on the schematic: every part sits
// in a cell of its own, and each pin is joined to its net by a connector
// numbered by the net, whose pin end meets the part's pin end and whose lead
// points away from the part. Net 0 is ground: its connectors carry the
// number kGroundNet, and one ground symbol in a cell of its own meets one of
// them (a ground symbol always stands upright, so it cannot be turned away
// from a part). Cells are far enough apart that nothing else touches, so
// the netlist the program builds from the drawing is exactly the nets given
// here.
//
// Header-only, on the model library alone, so that benchmarks and fixture
// generators can use it as well as the tests.
#include <initializer_list>

#include "core/component_array.h"
#include "core/component_base.h"
#include "core/gen_filter.h"
#include "core/netlist.h"

class SchematicBuilder {
 public:
  static constexpr int kCell = 24;     // grid units between part origins
  static constexpr int kColumns = 11;  // 264 grid units across a page
  static constexpr int kRows = 8;      // 198 grid units down a page
  static constexpr int kPages = 10;
  static constexpr int kGroundNet = 999;  // connector number of ground

  explicit SchematicBuilder(TGenFilter& design) : design_(design) {}

  // A new part of the type in the next free cell (null when the factory
  // refuses); the caller sets its values.
  template <class T = TComponentBase>
  T* Add(int type) {
    TComponentBase* part = CreateComponent(type, &design_);
    if (!part) return nullptr;
    PlaceInNextCell(*part);
    design_.components.Append(part);
    return static_cast<T*>(part);
  }

  // Joins pin k of the part to nets[k - 1] (0: ground).
  void Join(TComponentBase* part, std::initializer_list<int> nets) {
    int pin = 1;
    for (int net : nets) Join(part, pin++, net);
  }
  void Join(TComponentBase* part, int pin, int net) {
    if (net == 0 && !groundDrawn_) DrawGround();
    JoinConnector(part, pin, net == 0 ? kGroundNet : net);
  }

  // Files the parts and builds the network; node numbers are known after.
  void Finish() { design_.RebuildNetwork(); }

  static int NodeOf(const TComponentBase* part, int pin) { return part->nodeOfPin[pin]; }

 private:
  void PlaceInNextCell(TComponentBase& part) {
    const int page = cell_ / (kColumns * kRows);
    const int inPage = cell_ % (kColumns * kRows);
    ++cell_;
    part.page = page < kPages ? page : kPages - 1;
    part.pt[0] = {kCell / 2 + kCell * (inPage % kColumns), kCell / 2 + kCell * (inPage / kColumns)};
    part.UpdateGeometry();
  }

  void DrawGround() {
    groundDrawn_ = true;
    if (TComponentBase* ground = Add(CT_GND)) JoinConnector(ground, 1, kGroundNet);
  }

  void JoinConnector(TComponentBase* part, int pin, int number) {
    part->UpdateGeometry();
    const GridPoint end = part->GetPinPos(pin);
    const GridPoint out = Outward(*part, pin);
    TComponentBase* mark = CreateComponent(CT_CONNECTOR, &design_);
    if (!mark) return;
    // The connector's own pin is 4 units from its origin, against its
    // rotation.
    mark->rot = out.x > 0 ? 0 : out.y > 0 ? 1 : out.x < 0 ? 2 : 3;
    mark->pt[0] = {end.x + 4 * out.x, end.y + 4 * out.y};
    mark->page = part->page;
    mark->num = number;
    mark->UpdateGeometry();
    design_.components.Append(mark);
  }

  // The unit step from the pin's lead towards its end: the way out of the part.
  static GridPoint Outward(TComponentBase& part, int pin) {
    const GridPoint end = part.leads[pin][0];
    for (int j = 1; j < part.leadCount[pin]; ++j) {
      const GridPoint p = part.leads[pin][j];
      if (p == end) continue;
      return {Sign(end.x - p.x), Sign(end.y - p.y)};
    }
    return {1, 0};
  }
  static int Sign(int v) { return (v > 0) - (v < 0); }

  TGenFilter& design_;
  int cell_ = 0;
  bool groundDrawn_ = false;
};
