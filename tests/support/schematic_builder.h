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

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/circuit/netlist.h"
#include "core/components/passive_component.h"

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

  // A part made elsewhere (a kind a test registered itself) in the next
  // free cell.
  template <class T>
  T* Place(T* part) {
    PlaceInNextCell(*part);
    design_.components.Append(part);
    return part;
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

  // Joins a point drawn elsewhere (an open end of a pasted part) to a net:
  // a connector whose pin end meets the point and whose lead points the
  // way `outward` (a unit step) on the page.
  void JoinEnd(GridPoint end, GridPoint outward, int page, int net) {
    if (net == 0 && !groundDrawn_) DrawGround();
    PlaceConnector(end, outward, page, net == 0 ? kGroundNet : net);
  }

  // Files the parts and builds the network; node numbers are known after.
  void Finish() { design_.RebuildNetwork(); }

  static int NodeOf(const TComponentBase* part, int pin) { return part->nodeOfPin[pin]; }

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
    PlaceConnector(part->GetPinPos(pin), Outward(*part, pin), part->page, number);
  }

  void PlaceConnector(GridPoint end, GridPoint out, int page, int number) {
    TComponentBase* mark = CreateComponent(CT_CONNECTOR, &design_);
    if (!mark) return;
    // The connector's own pin is 4 units from its origin, against its
    // rotation.
    mark->rot = out.x > 0 ? 0 : out.y > 0 ? 1 : out.x < 0 ? 2 : 3;
    mark->pt[0] = {end.x + 4 * out.x, end.y + 4 * out.y};
    mark->page = page;
    mark->num = number;
    mark->UpdateGeometry();
    design_.components.Append(mark);
  }
  static int Sign(int v) { return (v > 0) - (v < 0); }

  TGenFilter& design_;
  int cell_ = 0;
  bool groundDrawn_ = false;
};

// An LC ladder drawn without connectors, for sizes beyond what one
// connector per pin allows (the design holds at most 1000 components): the
// generator, then `sections` times a series inductor (val, ri) whose pin 2
// meets a capacitor (val, esr) standing down to a ground symbol, then the
// load resistor to ground. A row holds 30 sections; a full row hands on to
// the next through two connectors numbered by the section, and 12 rows
// fill a page. Nodes: sections + 1; tfNum/tfDen: V(load)/V(generator).
// With a series resistor (seriesR > 0) each section starts with it, before
// the inductor: 2 sections + 1 nodes, 15 sections a row.
struct LadderValues {
  double l = 1e-4;
  double ri = 0.01;
  double c = 1e-6;
  double esr = 0.01;
  double load = 8;
  double seriesR = 0;
};

inline void DrawLadder(TGenFilter& design, int sections, const LadderValues& v = {}) {
  int page = 0;
  auto place = [&](int type, int x, int y, int rot) {
    TComponentBase* c = CreateComponent(type, &design);
    if (!c) return c;
    c->page = page;
    c->rot = rot;
    c->pt[0] = {x, y};
    c->UpdateGeometry();
    design.components.Append(c);
    return c;
  };
  auto value = [](TComponentBase* part) -> TPassiveComponent::TCData& {
    return static_cast<TPassiveComponent*>(part)->current();
  };
  int x = 12, y = 6;
  TComponentBase* gen = place(CT_GENERATOR, 8, y + 4, 1);  // its pin at (8, y): the first pin 1
  for (int k = 1; k <= sections; ++k) {
    if (v.seriesR > 0) {
      value(place(CT_RESISTOR, x, y, 0)).val = v.seriesR;  // pins (x-4, y), (x+4, y)
      x += 8;
    }
    TComponentBase* l = place(CT_INDUCTOR, x, y, 0);
    value(l).val = v.l;
    value(l).ri = v.ri;
    TComponentBase* c = place(CT_CAPACITOR, x + 4, y + 4, 1);  // pins (x+4, y), (x+4, y+8)
    value(c).val = v.c;
    value(c).esr = v.esr;
    place(CT_GND, x + 4, y + 12, 1);
    x += 8;
    if (x > 244 && k < sections) {
      if (TComponentBase* out = place(CT_CONNECTOR, x, y, 0)) out->num = k;  // pin at (x-4, y)
      y += 16;
      if (y > 190) {
        y = 6;
        ++page;
      }
      x = 12;
      if (TComponentBase* in = place(CT_CONNECTOR, x - 8, y, 2)) in->num = k;  // pin at (x-4, y)
    }
  }
  TComponentBase* r = place(CT_RESISTOR, x, y, 0);
  value(r).val = v.load;
  place(CT_GND, x + 4, y + 4, 1);
  design.RebuildNetwork();
  design.tfNum = {0, r->nodeOfPin[1]};
  // Connector nodes are numbered first: the generator's node need not be 1.
  design.tfDen = {0, gen ? gen->nodeOfPin[1] : 0};
}
