// templates <resources dir>: writes the shipped "Templates" design
// (Quenor_templates.kav), the unit file of its woofer
// (Quenor_templates_woofer.unt) and the empty "User defined templates" and
// "Scratch pad" designs. Run it whenever the file formats or the
// templates change; the test templates_regenerate checks that the shipped
// files are what this writes, byte for byte.
//
// Pages 1 to 4 hold small loose circuits (a low pass, a high pass, a Zobel
// network, an L-pad). Pages 5 to 9 hold one group of each design type of
// the group wizard: active filters, resonance circuits, an all-pass and a
// passive band filter, and the six enclosures around one woofer. Every
// group is drawn with wires and its own grounds, apart from the others, so
// that it can be selected and copied alone; its input is the open wire end
// at its left (the driver's coil for an enclosure), and its values are the
// ones the wizard writes for the targets named in its description.
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "core/components/component_group.h"
#include "core/components/note.h"
#include "core/components/passive_component.h"
#include "core/settings/gen_settings.h"
#include "dump_registry.h"
#include "fixture_builder.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/common/box_base.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/enclosures/wizard_design.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUnitFile = "Quenor_templates_woofer.unt";

// Places parts at grid points of one page, offset by an origin, and keeps
// what it placed until Take.
class Sheet {
 public:
  Sheet(TGenFilter& design, int page, GridPoint origin) : design_(design), page_(page), o_(origin) {}

  // rot -1 keeps the kind's own: a ground or a generator stores none, so
  // the file gives it back turned as made, and the design must be drawn so.
  template <class T = TComponentBase>
  T* Put(int type, int x, int y, int rot = -1) {
    TComponentBase* c = CreateComponent(type, &design_);
    if (!c) return nullptr;
    c->page = page_;
    if (rot >= 0) c->rot = rot;
    c->pt[0] = {o_.x + x, o_.y + y};
    c->UpdateGeometry();
    design_.components.Append(c);
    design_.components.Rebuild();
    placed_.push_back(c);
    return static_cast<T*>(c);
  }
  // A two-pin part centred on (x, y), across or upright.
  TPassiveComponent* Passive(int type, const char* name, double value, int x, int y, bool upright) {
    auto* c = Put<TPassiveComponent>(type, x, y, upright ? 1 : 0);
    c->SetGName(name);
    c->current().val = value;
    return c;
  }
  template <class T>
  T* Acoustic(int type, const char* nick, int x, int y, bool upright) {
    T* c = Put<T>(type, x, y, upright ? 1 : 0);
    c->nickName = nick;
    c->showParam = false;  // the card shows the values
    return c;
  }
  // Wires along the points (each step straight).
  void Wire(std::initializer_list<GridPoint> points) {
    const GridPoint* prev = nullptr;
    for (const GridPoint& p : points) {
      if (prev) {
        TComponentBase* w = Put(CT_WIRE, prev->x, prev->y);
        w->pt[1] = {0, 0};
        w->pt[2] = {p.x - prev->x, p.y - prev->y};
        w->UpdateGeometry();
      }
      prev = &p;
    }
  }
  // A ground symbol whose pin is at (x, y); it hangs below.
  void Ground(int x, int y) { Put(CT_GND, x, y + 4); }
  void Note(int x, int y, int w, int h, const std::string& text) {
    auto* n = Put<TUserNoteComponent>(CT_USERNOTE, x, y);
    n->pt[1] = {w, h};
    n->SetText(text);
    n->UpdateGeometry();
  }
  std::vector<TComponentBase*> Take() { return std::exchange(placed_, {}); }
  TGenFilter& design() { return design_; }

 private:
  TGenFilter& design_;
  int page_;
  GridPoint o_;
  std::vector<TComponentBase*> placed_;
};

// Moves the parts into a new group of the wizard type; the group's value set
// gets the name and the description.
TComponentGroup* Group(Sheet& s, unsigned char wizardType, const std::string& nick, const std::string& text,
                       GridPoint nameAt, GridPoint textAt) {
  if (nick.size() > TComponentLList::kMaxNickName || text.size() > TComponentLList::kMaxDText) {
    std::cerr << nick << ": name or description too long\n";
    return nullptr;
  }
  const std::vector<TComponentBase*> members = s.Take();
  TGenFilter& design = s.design();
  TComponentGroup* group = TComponentGroup::Create(&design);
  if (!group) return nullptr;
  TComponentLList& list = group->AddList();
  for (TComponentBase* c : members) {
    design.RemoveComponent(c, false, nullptr);
    list.Append(c);
  }
  list.nickName = nick;
  list.dText = text;
  group->wizardType = wizardType;
  group->page = members.front()->page;
  // The group's own handle counts in its extent: first on a member.
  group->pt[0] = members.front()->pt[0];
  group->pt[9] = group->pt[10] = {0, 0};
  group->UpdateExtent();
  group->pt[0] = {group->extent.left, group->extent.top};
  group->pt[9] = {nameAt.x - group->extent.left, nameAt.y - group->extent.top};
  group->pt[10] = {textAt.x - group->extent.left, textAt.y - group->extent.top};
  group->UpdateGeometry();
  design.components.Append(group);
  design.components.Rebuild();
  return group;
}

// --- the loose circuits of pages 1 to 4 ----------------------------------------

void LooseCircuits(TGenFilter& design) {
  struct Ladder {
    int page;
    const char* title;
    int seriesType;
    const char* seriesName;
    double seriesValue;
    int shuntType;
    const char* shuntName;
    double shuntValue;
  };
  const Ladder ladders[] = {
      {0, "2nd-order low-pass, 1 kHz, into 8 ohm", CT_INDUCTOR, "L low-pass", 1.8006e-3, CT_CAPACITOR,
       "C low-pass", 1.4067e-5},
      {1, "2nd-order high-pass, 1 kHz, into 8 ohm", CT_CAPACITOR, "C high-pass", 1.4067e-5, CT_INDUCTOR,
       "L high-pass", 1.8006e-3},
      {3, "L-pad, -6 dB, into 8 ohm", CT_RESISTOR, "Series R", 4, CT_RESISTOR, "Shunt R", 8},
  };
  auto named = [](TComponentBase* c, const char* nick, double value) {
    auto* p = static_cast<TPassiveComponent*>(c);
    p->nickName = nick;
    p->current().val = value;
    // An upright part's value block stands beside it, above its middle,
    // where the name's own place would write over it: the name goes under
    // the block, beside the lower lead.
    if (p->rot == 1) p->pt[10] = {3, -1};
  };
  for (const Ladder& l : ladders) {
    Sheet s(design, l.page, {0, 0});
    s.Note(8, 4, 52, 5, l.title);
    s.Put(CT_GENERATOR, 10, 24, 1);
    s.Wire({{10, 20}, {20, 20}});
    named(s.Put(l.seriesType, 24, 20), l.seriesName, l.seriesValue);
    s.Wire({{28, 20}, {40, 20}});
    s.Wire({{40, 20}, {56, 20}});
    named(s.Put(l.shuntType, 40, 24, 1), l.shuntName, l.shuntValue);
    s.Ground(40, 28);
    named(s.Put(CT_RESISTOR, 56, 24, 1), "Load", 8);
    s.Ground(56, 28);
  }
  Sheet s(design, 2, {0, 0});
  s.Note(8, 4, 52, 5, "Zobel network across a 6 ohm, 0.5 mH driver");
  s.Put(CT_GENERATOR, 10, 28, 1);
  s.Wire({{10, 24}, {20, 24}});
  named(s.Put(CT_RESISTOR, 24, 24), "Re", 6);
  s.Wire({{28, 24}, {36, 24}});
  named(s.Put(CT_INDUCTOR, 36, 28, 1), "Le", 5e-4);
  s.Ground(36, 32);
  s.Wire({{20, 24}, {20, 14}});
  s.Wire({{20, 14}, {52, 14}});
  named(s.Put(CT_RESISTOR, 52, 18, 1), "Zobel R", 6);
  named(s.Put(CT_CAPACITOR, 52, 26, 1), "Zobel C", 1.39e-5);
  s.Ground(52, 30);
}

// --- the wizard groups -------------------------------------------------------------

// Sets the group's targets and writes its members by the wizard's own design
// step, so that the wizard opened on the template shows these targets and
// Apply keeps the values.
bool Designed(TComponentGroup* group, std::initializer_list<std::pair<const char*, double>> targets) {
  if (!group) return false;
  WizardDesign wizard(*group);
  for (TComp* t : wizard.targets(group->wizardType))
    for (const auto& [name, value] : targets)
      if (t->name == name) t->val = value;
  const WizardOutcome out = wizard.apply(group->wizardType, WizardDesign::InitialChoices(group->wizardType));
  for (const WizardMessage& m : out.messages) std::cerr << group->CurrentList()->nickName << ": " << m.text << '\n';
  return out.messages.empty();
}

const char* const kUse =
    "Copy, paste into your design, wire\nyour source to the input at the left;\nSimulate: right-click it, Wizard...";

// Unity-gain Sallen-Key: the path parts in a row from the input, the
// feedback part above, the part to ground below, the op-amp a follower.
bool SallenKey(TGenFilter& design, bool lowPass, int page, GridPoint at) {
  Sheet s(design, page, at);
  const int path = lowPass ? CT_RESISTOR : CT_CAPACITOR;
  const int other = lowPass ? CT_CAPACITOR : CT_RESISTOR;
  s.Wire({{0, 20}, {6, 20}});
  s.Passive(path, lowPass ? "R1" : "C1", 1, 10, 20, false);
  s.Wire({{14, 20}, {20, 20}});
  s.Passive(path, lowPass ? "R2" : "C2", 1, 24, 20, false);
  s.Wire({{28, 20}, {42, 20}, {42, 22}});
  s.Passive(other, lowPass ? "C2" : "R2", 1, 28, 28, true);  // pins (28, 24) and (28, 32)
  s.Wire({{28, 20}, {28, 24}});
  s.Ground(28, 32);
  s.Put(CT_OPAMP, 46, 24);  // + (42, 22), - (42, 26), out (50, 24)
  s.Wire({{42, 26}, {42, 30}, {52, 30}, {52, 24}, {50, 24}});
  s.Wire({{52, 24}, {58, 24}});
  s.Wire({{18, 20}, {18, 10}});
  s.Passive(other, lowPass ? "C1" : "R1", 1, 22, 10, false);  // feedback from the output
  s.Wire({{26, 10}, {54, 10}, {54, 24}});
  auto* g = Group(s, lowPass ? 1 : 2, lowPass ? "Active low pass" : "Active high pass",
                  std::string("2nd-order Sallen-Key ") + (lowPass ? "low" : "high") +
                      " pass, 1 kHz, Q 0.707,\nunity gain, output at the right.\n" + kUse,
                  {at.x, at.y + 4}, {at.x, at.y + 40});
  return lowPass ? Designed(g, {{"fc", 1000}, {"Q", 0.707}, {"Rref", 10000}})
                 : Designed(g, {{"fc", 1000}, {"Q", 0.707}, {"Cref", 10e-9}});
}

bool ActiveFilters(TGenFilter& design) {
  return SallenKey(design, true, 4, {8, 8}) && SallenKey(design, false, 4, {8, 70});
}

// Series resonance to ground, parallel resonance in the line, the first-order
// all-pass lattice and the midrange band filter.
bool PassiveNetworks(TGenFilter& design) {
  const int page = 5;
  {
    Sheet s(design, page, {8, 8});
    s.Wire({{0, 14}, {12, 14}});
    s.Passive(CT_RESISTOR, "R", 1, 12, 18, true);
    s.Passive(CT_INDUCTOR, "L", 1, 12, 26, true);
    s.Passive(CT_CAPACITOR, "C", 1, 12, 34, true);
    s.Ground(12, 38);
    auto* g = Group(s, 5, "Series resonance",
                    "Notch to ground: R, L, C in series,\n2 kHz, Q 2, 8 ohm at the dip.\n" + std::string(kUse),
                    {8, 12}, {8, 56});
    if (!Designed(g, {{"fo", 2000}, {"Q", 2}, {"Rmin", 8}})) return false;
  }
  {
    Sheet s(design, page, {90, 8});
    s.Wire({{0, 14}, {6, 14}, {6, 6}, {10, 6}});
    s.Passive(CT_RESISTOR, "R", 1, 14, 6, false);
    s.Wire({{6, 14}, {10, 14}});
    s.Passive(CT_INDUCTOR, "L", 1, 14, 14, false);
    s.Wire({{6, 14}, {6, 22}, {10, 22}});
    s.Passive(CT_CAPACITOR, "C", 1, 14, 22, false);
    s.Wire({{18, 6}, {22, 6}, {22, 14}, {18, 14}});
    s.Wire({{22, 14}, {22, 22}, {18, 22}});
    s.Wire({{22, 14}, {30, 14}});
    auto* g = Group(s, 6, "Parallel resonance",
                    "Trap in the line: R, L, C in parallel,\n2 kHz, Q 2, 8 ohm at the peak.\n" +
                        std::string(kUse),
                    {90, 6}, {90, 42});
    if (!Designed(g, {{"fo", 2000}, {"Q", 2}, {"Rmax", 8}})) return false;
  }
  {
    // In+ on the left; the load (your driver) goes between the two outputs
    // at the right; in- is ground.
    Sheet s(design, page, {8, 80});
    s.Wire({{0, 10}, {6, 10}, {6, 4}, {10, 4}});
    s.Passive(CT_INDUCTOR, "L", 1, 14, 4, false);
    s.Wire({{6, 10}, {6, 14}, {10, 14}});
    s.Passive(CT_CAPACITOR, "C", 1, 14, 14, false);
    s.Ground(0, 24);
    s.Wire({{0, 24}, {6, 24}});
    s.Wire({{6, 24}, {6, 20}, {10, 20}});
    s.Passive(CT_CAPACITOR, "C", 1, 14, 20, false);
    s.Wire({{6, 24}, {6, 30}, {10, 30}});
    s.Passive(CT_INDUCTOR, "L", 1, 14, 30, false);
    s.Wire({{18, 4}, {24, 4}, {24, 20}, {18, 20}});
    s.Wire({{18, 14}, {28, 14}, {28, 30}, {18, 30}});
    s.Wire({{24, 4}, {36, 4}});
    s.Wire({{28, 30}, {36, 30}});
    auto* g = Group(s, 4, "Passive all-pass",
                    "Lattice, 250 us at 1 kHz, 8 ohm; the load\ngoes between the two outputs.\n" + std::string(kUse),
                    {8, 78}, {8, 116});
    if (!Designed(g, {{"Td", 250}, {"Znom", 8}})) return false;
  }
  {
    Sheet s(design, page, {90, 76});
    s.Wire({{0, 10}, {4, 10}});
    s.Passive(CT_CAPACITOR, "C1", 1, 8, 10, false);
    s.Wire({{12, 10}, {16, 10}});
    s.Passive(CT_INDUCTOR, "L2", 1, 16, 14, true);
    s.Ground(16, 18);
    s.Wire({{16, 10}, {22, 10}});
    s.Passive(CT_INDUCTOR, "L1", 1, 26, 10, false);
    s.Wire({{30, 10}, {34, 10}});
    s.Passive(CT_CAPACITOR, "C2", 1, 34, 14, true);
    s.Ground(34, 18);
    s.Wire({{34, 10}, {42, 10}});
    auto* g = Group(s, 13, "Passive band filter",
                    "Midrange filter into 8 ohm: 2nd-order\nhigh pass 500 Hz, low pass 5 kHz.\n" +
                        std::string(kUse),
                    {90, 78}, {90, 104});
    if (!Designed(g, {{"HP fc", 500}, {"LP fc", 5000}, {"Znom", 8}})) return false;
  }
  return true;
}

// --- the enclosures ------------------------------------------------------------------

// The woofer every enclosure is drawn around: an 8-inch unit of fs 35 Hz,
// Qts 0.39 and Vas 47 l, from the values the network reads.
void Woofer(Sheet& s, const std::string& unitPath, int x, int y) {
  auto* driver = s.Put<TTSDriverComponent>(CT_TSDRIVER, x, y);
  driver->nickName = "Woofer";
  driver->showParam = false;
  TTSSpeaker& u = driver->unit();
  SetUnitValues(u, {.re = 5.8, .le = 0.5e-3, .bl = 9.5, .mmd = 0.0277, .rms = 1.3, .cms = 0.7e-3, .sd = 0.022});
  u.manufacturer = "Quenor";
  u.model = "Template woofer 8 inch";
  driver->showMakeModel = false;
  u.fileName = unitPath;
}

std::string Usage(const char* what) {
  return std::string(what) +
         "\nCopy, paste into your design, wire\nyour source to the coil at the left;\nSimulate: click the card, Wizard...";
}

// The woofer at (14, 16) of the sheet with its coil's input at (0, 10) and
// its minus grounded. Its pins 3 to 6 end at (20, 11), (20, 15), (20, 17)
// and (20, 21); a volume velocity leaves pins 4 and 5 as it enters pins 3
// and 6, so the two sides of the cone work on a pin of each pair.
void WooferWithInput(Sheet& s, const std::string& unitPath) {
  Woofer(s, unitPath, 14, 16);
  s.Wire({{7, 10}, {0, 10}});
  s.Wire({{7, 14}, {4, 14}, {4, 18}});
  s.Ground(4, 18);
}

// Pin 3 grounded over the top of the drawing.
void GroundPin3(Sheet& s) {
  s.Wire({{20, 11}, {22, 11}, {22, 7}, {44, 7}});
  s.Ground(44, 7);
}

// Pin 5 grounded beside the driver.
void GroundPin5(Sheet& s) {
  s.Wire({{20, 17}, {26, 17}});
  s.Ground(26, 17);
}

// The front (pin 4) radiating through the radiation element to ground.
void FrontRadiation(Sheet& s) {
  s.Wire({{20, 15}, {24, 15}});
  s.Acoustic<TRadiationComponent>(CT_RADIATION, "Front", 28, 15, false);
  s.Ground(32, 15);
  GroundPin3(s);
}

// The rear (pin 6) down to the box load into the box at (28, 27).
void RearBox(Sheet& s, const char* name) {
  GroundPin5(s);
  s.Wire({{20, 21}, {20, 27}});
  s.Acoustic<TBoxComponentBase>(CT_BOXLOAD, "Load", 24, 27, false);
  s.Acoustic<TBoxComponentBase>(CT_BOX, name, 28, 31, true);
  s.Ground(28, 35);
}

// A vent (port or passive radiator) from the box's node (28, 27) to its
// radiation element.
void Vent(Sheet& s, int type, const char* name) {
  s.Acoustic<TBoxComponentBase>(type, name, 32, 27, false);
  s.Acoustic<TBoxComponentBase>(CT_RADIATION, name, 36, 31, true);
  s.Ground(36, 35);
}

struct Enclosure {
  unsigned char type;
  const char* nick;
  const char* what;
  int page;
  GridPoint at;
  void (*draw)(Sheet&);
};

// The note above an enclosure: its card is drawn in simulate mode only.
void Title(Sheet& s, const Enclosure& e) {
  s.Note(0, -14, 56, 12,
         std::string(e.nick) + ": " + e.what +
             "\nEdit: frame it with the mouse, copy, paste it into your\ndesign, wire your source to the coil at "
             "the left.\nSimulate: click its card, press Wizard...");
}

void DrawClosed(Sheet& s) {
  FrontRadiation(s);
  RearBox(s, "Box");
}
void DrawVented(Sheet& s) {
  DrawClosed(s);
  Vent(s, CT_PORT, "Port");
}
void DrawRadiator(Sheet& s) {
  DrawClosed(s);
  Vent(s, CT_ABR, "Radiator");
}
// Bandpass type I: the front (pin 4) through its box load into the vented
// front box, the rear (pin 6) into the closed rear box. The front box comes
// first in the list: every box shares ground with the radiation element.
void DrawBandpass1(Sheet& s) {
  GroundPin3(s);
  s.Wire({{20, 15}, {24, 15}});
  s.Acoustic<TBoxComponentBase>(CT_BOXLOAD, "Load", 28, 15, false);
  s.Wire({{32, 15}, {36, 15}});
  s.Acoustic<TBoxComponentBase>(CT_BOX, "Front", 36, 19, true);
  s.Ground(36, 23);
  s.Acoustic<TBoxComponentBase>(CT_PORT, "Port", 40, 15, false);
  s.Acoustic<TBoxComponentBase>(CT_RADIATION, "Port", 44, 19, true);
  s.Ground(44, 23);
  GroundPin5(s);
  s.Wire({{20, 21}, {20, 29}});
  s.Acoustic<TBoxComponentBase>(CT_BOXLOAD, "Load", 24, 29, false);
  s.Acoustic<TBoxComponentBase>(CT_BOX, "Rear", 28, 33, true);
  s.Ground(28, 37);
}
// Bandpass types III and II: the rear (pin 3, pin 4 grounded) through its
// box load into the rear box at (32, 7); the front box straight on pin 5
// at (28, 25), its box load from pin 6 to ground. The front port's
// radiation comes before the rear port's in the list, and for type II the
// front port before the rear port: each is told apart by a node it shares.
void BandpassRear(Sheet& s) {
  s.Wire({{20, 11}, {22, 11}, {22, 7}, {24, 7}});
  s.Acoustic<TBoxComponentBase>(CT_BOXLOAD, "Load", 28, 7, false);
  s.Acoustic<TBoxComponentBase>(CT_BOX, "Rear", 32, 11, true);
  s.Ground(32, 15);
  s.Wire({{20, 15}, {24, 15}});
  s.Ground(24, 15);
}
void BandpassFront(Sheet& s) {
  s.Wire({{20, 17}, {22, 17}, {22, 25}, {28, 25}});
  s.Acoustic<TBoxComponentBase>(CT_BOX, "Front", 28, 29, true);
  s.Ground(28, 33);
  s.Acoustic<TBoxComponentBase>(CT_PORT, "Front", 32, 25, false);
  s.Acoustic<TBoxComponentBase>(CT_RADIATION, "Front", 36, 29, true);
  s.Ground(36, 33);
  s.Wire({{20, 21}, {20, 27}, {14, 27}});
  s.Acoustic<TBoxComponentBase>(CT_BOXLOAD, "Load", 14, 31, true);
  s.Ground(14, 35);
}
void DrawBandpass3(Sheet& s) {
  BandpassRear(s);
  BandpassFront(s);
  s.Acoustic<TBoxComponentBase>(CT_PORT, "Rear", 36, 7, false);
  s.Acoustic<TBoxComponentBase>(CT_RADIATION, "Rear", 40, 11, true);
  s.Ground(40, 15);
}
void DrawBandpass2(Sheet& s) {
  BandpassRear(s);
  BandpassFront(s);
  s.Acoustic<TBoxComponentBase>(CT_PORT, "Rear", 36, 7, false);  // into the front box
  s.Wire({{40, 7}, {44, 7}, {44, 21}, {24, 21}, {24, 25}});
}

bool Enclosures(TGenFilter& design, const std::string& unitPath) {
  const Enclosure enclosures[] = {
      {TComponentGroup::WT_CLOSED_BOX, "Closed box", "The woofer in a closed box.", 6, {8, 24}, DrawClosed},
      {TComponentGroup::WT_BASS_REFLEX, "Bass-reflex box", "The woofer in a vented box.", 6, {80, 24},
       DrawVented},
      {TComponentGroup::WT_PASSIVE_RADIATOR, "Passive-radiator box", "Woofer with a passive radiator.", 7,
       {8, 24}, DrawRadiator},
      {TComponentGroup::WT_BANDPASS_1, "Bandpass type I", "Closed rear, vented front box.", 7, {80, 24},
       DrawBandpass1},
      {TComponentGroup::WT_BANDPASS_3, "Bandpass type III", "Both boxes vented to the room.", 8, {8, 24},
       DrawBandpass3},
      {TComponentGroup::WT_BANDPASS_2, "Bandpass type II", "Rear box vented into the front box.", 8,
       {80, 24}, DrawBandpass2},
  };
  for (const Enclosure& e : enclosures) {
    Sheet s(design, e.page, e.at);
    Title(s, e);
    s.Take();  // the note stays outside the group
    WooferWithInput(s, unitPath);
    e.draw(s);
    if (!Group(s, e.type, e.nick, Usage(e.what), e.at, e.at)) return false;
  }
  return true;
}

// Each enclosure designed by its wizard with the first choices, once the
// network has named and linked the members; the woofer's unit file saved.
bool DesignEnclosures(TGenFilter& design, const std::string& unitPath) {
  design.RebuildNetwork();
  TTSDriverComponent* woofer = nullptr;
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    if (c->typeId == CT_TSDRIVER) woofer = static_cast<TTSDriverComponent*>(c);
    auto* group = dynamic_cast<TComponentGroup*>(c);
    if (!group || !group->IsEnclosureGroup()) continue;
    if (group->wizardType != TComponentGroup::WT_BANDPASS_2) {
      if (!Designed(group, {})) return false;
      continue;
    }
    // Type II has no design step: boxes of 25 and 15 litres.
    for (auto [role, litres] : {std::pair{"Rear box", 25.0}, {"Front box", 15.0}}) {
      auto* box = dynamic_cast<TBoxComponent*>(group->FindBoxQuiet(role));
      if (!box) return false;
      box->current().V.val = litres / 1000;
    }
  }
  return woofer && woofer->unit().SaveToFile(unitPath);
}

int MakeTemplates(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "templates <resources dir>")) return 2;
  const fs::path dir = fs::absolute(args[0]);
  const std::string unitPath = (dir / kUnitFile).string();
  FixtureSession session;
  TGenFilter design(session.context, false);
  design.nickName = "Templates";
  design.author = "Quenor";
  design.description = "Circuits and groups to copy from: select one, copy it and paste it into your design.";
  LooseCircuits(design);
  if (!ActiveFilters(design) || !PassiveNetworks(design) || !Enclosures(design, unitPath) ||
      !DesignEnclosures(design, unitPath)) {
    std::cerr << "cannot design the templates\n";
    return 1;
  }
  design.editMode = true;
  design.Settings().showNodeNum = false;
  design.page = 0;
  // The user's own two fixed designs ship empty.
  TGenFilter userTemplates(session.context, false);
  userTemplates.nickName = "User defined templates";
  TGenFilter scratchPad(session.context, false);
  scratchPad.nickName = "Scratch pad";
  const bool written =
      WriteFixture((dir / "Quenor_templates.kav").string(), {&design}, session.context) &&
      WriteFixture((dir / "Quenor_user_templates.kav").string(), {&userTemplates}, session.context) &&
      WriteFixture((dir / "Quenor_scratch_pad.kav").string(), {&scratchPad}, session.context);
  return written ? 0 : 1;
}

const DumpRegistration kRegistration("templates", MakeTemplates);

}  // namespace
