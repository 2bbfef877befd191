// quenor_make_templates <resources dir>: draws the designs the program ships
// and writes them as one-design project files:
//   Quenor_templates.kav        the "Templates" design, one small circuit
//                               per schematic page;
//   Quenor_user_templates.kav   an empty "User defined templates" design;
//   Quenor_scratch_pad.kav      an empty "Scratch pad" design.
// Run once when a circuit changes; the files are committed in resources/.
#include <iostream>
#include <string>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/app_paths.h"
#include "core/document/headless_context.h"
#include "core/components/note.h"
#include "core/components/passive_component.h"
#include "core/document/project_file.h"
#include "kinds/all_kinds.h"

namespace {

// Places parts on one schematic page by grid coordinates, so that pins
// meet where the circuit joins (and wires bridge the gaps), as a user
// draws them. Two-pin parts lie with their pins 4 units either side of
// their origin; a generator's and a ground's one pin is 4 units above it.
class PageDrawing {
 public:
  PageDrawing(TGenFilter& design, int page) : design_(design), page_(page) {}

  void Note(int x, int y, const std::string& text) {
    auto* note = Place<TUserNoteComponent>(CT_USERNOTE, x, y, 0);
    note->SetText(text);
    note->pt[1] = {52, 5};
    note->UpdateGeometry();
  }
  void Generator(int x, int y) { Place<TComponentBase>(CT_GENERATOR, x, y, -1); }
  void Ground(int x, int y) { Place<TComponentBase>(CT_GND, x, y, -1); }
  // Across (pins left and right) or down (pins above and below).
  void Across(int type, int x, int y, double value, const char* name) { Part(type, x, y, 0, value, name); }
  void Down(int type, int x, int y, double value, const char* name) { Part(type, x, y, 1, value, name); }
  void Wire(int x1, int y1, int x2, int y2) {
    auto* wire = Place<TPassiveComponent>(CT_WIRE, x1, y1, 0);
    wire->pt[1] = {0, 0};
    wire->pt[2] = {x2 - x1, y2 - y1};
    wire->UpdateGeometry();
  }

 private:
  void Part(int type, int x, int y, int rot, double value, const char* name) {
    auto* part = Place<TPassiveComponent>(type, x, y, rot);
    part->current().val = value;
    part->nickName = name;
  }
  // rot -1 keeps the kind's own orientation.
  template <class T>
  T* Place(int type, int x, int y, int rot) {
    auto* part = static_cast<T*>(CreateComponent(type, &design_));
    part->pt[0] = {x, y};
    if (rot >= 0) part->rot = rot;
    part->page = page_;
    part->UpdateGeometry();
    design_.components.Append(part);
    return part;
  }

  TGenFilter& design_;
  int page_;
};

// A generator, a series part, a shunt part and a load resistor, spaced so
// their labels stay apart; wires end where they join.
struct Ladder {
  int seriesType;
  double seriesValue;
  const char* seriesName;
  int shuntType;
  double shuntValue;
  const char* shuntName;
};

void DrawLadder(PageDrawing& d, const Ladder& l) {
  d.Generator(10, 24);
  d.Wire(10, 20, 20, 20);
  d.Across(l.seriesType, 24, 20, l.seriesValue, l.seriesName);
  d.Wire(28, 20, 40, 20);
  d.Wire(40, 20, 56, 20);
  d.Down(l.shuntType, 40, 24, l.shuntValue, l.shuntName);
  d.Ground(40, 32);
  d.Down(CT_RESISTOR, 56, 24, 8, "Load");
  d.Ground(56, 32);
}

void DrawTemplates(TGenFilter& design) {
  {
    PageDrawing d(design, 0);
    d.Note(8, 4, "2nd-order low-pass, 1 kHz, into 8 ohm");
    DrawLadder(d, {CT_INDUCTOR, 1.8006e-3, "L low-pass", CT_CAPACITOR, 14.067e-6, "C low-pass"});
  }
  {
    PageDrawing d(design, 1);
    d.Note(8, 4, "2nd-order high-pass, 1 kHz, into 8 ohm");
    DrawLadder(d, {CT_CAPACITOR, 14.067e-6, "C high-pass", CT_INDUCTOR, 1.8006e-3, "L high-pass"});
  }
  {
    // -6 dB into 8 ohm, the crossover still seeing about 8 ohm.
    PageDrawing d(design, 3);
    d.Note(8, 4, "L-pad, -6 dB, into 8 ohm");
    DrawLadder(d, {CT_RESISTOR, 4, "Series R", CT_RESISTOR, 8, "Shunt R"});
  }
  {
    // A driver of Re 6 ohm and Le 0.5 mH, flattened by R = Re, C = Le / Re^2.
    PageDrawing d(design, 2);
    d.Note(8, 4, "Zobel network across a 6 ohm, 0.5 mH driver");
    d.Generator(10, 28);
    d.Wire(10, 24, 20, 24);
    d.Across(CT_RESISTOR, 24, 24, 6, "Re");
    d.Wire(28, 24, 36, 24);
    d.Down(CT_INDUCTOR, 36, 28, 0.5e-3, "Le");
    d.Ground(36, 36);
    d.Wire(20, 24, 20, 14);
    d.Wire(20, 14, 52, 14);
    d.Down(CT_RESISTOR, 52, 18, 6, "Zobel R");
    d.Down(CT_CAPACITOR, 52, 26, 13.9e-6, "Zobel C");
    d.Ground(52, 34);
  }
  design.RebuildNetwork();
}

bool Write(const std::string& path, TGenFilter& design, Prompter& prompter) {
  // A shipped file names no directory of ours.
  design.relativePaths = false;
  if (WriteProjectFile(path, {&design}, prompter)) return true;
  std::cerr << "cannot write " << path << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAllKinds();
  if (argc != 2) {
    std::cerr << "usage: quenor_make_templates <resources dir>\n";
    return 2;
  }
  const std::string dir = argv[1];
  StreamPrompter prompter;
  HeadlessContext context(AppPaths(dir, dir, dir), prompter);

  TGenFilter templates(context, false);
  templates.nickName = "Templates";
  templates.author = "Quenor";
  templates.description = "Small circuits to copy from, one per schematic page.";
  DrawTemplates(templates);

  TGenFilter userTemplates(context, false);
  userTemplates.nickName = "User defined templates";
  TGenFilter scratchPad(context, false);
  scratchPad.nickName = "Scratch pad";

  const bool ok = Write(dir + "/Quenor_templates.kav", templates, prompter) &&
                  Write(dir + "/Quenor_user_templates.kav", userTemplates, prompter) &&
                  Write(dir + "/Quenor_scratch_pad.kav", scratchPad, prompter);
  return ok ? 0 : 1;
}
