// quenor_make_templates <resources dir>: draws the designs the program ships
// and writes them as one-design project files:
//   Quenor_templates.kav        the "Templates" design, one small circuit
//                               per schematic page;
//   Quenor_user_templates.kav   an empty "User defined templates" design;
//   Quenor_scratch_pad.kav      an empty "Scratch pad" design.
// Run once when a circuit changes; the files are committed in resources/.
#include <iostream>
#include <string>

#include "core/component_array.h"
#include "core/component_base.h"
#include "core/component_types.h"
#include "core/gen_filter.h"
#include "core/app_paths.h"
#include "core/headless_context.h"
#include "core/note.h"
#include "core/passive_component.h"
#include "core/project_file.h"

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

void DrawTemplates(TGenFilter& design) {
  {
    PageDrawing d(design, 0);
    d.Note(8, 2, "2nd-order low-pass, 1 kHz, into 8 ohm");
    d.Generator(10, 18);
    d.Across(CT_INDUCTOR, 14, 14, 1.8006e-3, "L low-pass");
    d.Wire(18, 14, 30, 14);
    d.Down(CT_CAPACITOR, 18, 18, 14.067e-6, "C low-pass");
    d.Ground(18, 26);
    d.Down(CT_RESISTOR, 30, 18, 8, "Load");
    d.Ground(30, 26);
  }
  {
    PageDrawing d(design, 1);
    d.Note(8, 2, "2nd-order high-pass, 1 kHz, into 8 ohm");
    d.Generator(10, 18);
    d.Across(CT_CAPACITOR, 14, 14, 14.067e-6, "C high-pass");
    d.Wire(18, 14, 30, 14);
    d.Down(CT_INDUCTOR, 18, 18, 1.8006e-3, "L high-pass");
    d.Ground(18, 26);
    d.Down(CT_RESISTOR, 30, 18, 8, "Load");
    d.Ground(30, 26);
  }
  {
    // A driver of Re 6 ohm and Le 0.5 mH, flattened by R = Re, C = Le / Re^2.
    PageDrawing d(design, 2);
    d.Note(8, 2, "Zobel network across a 6 ohm, 0.5 mH driver");
    d.Generator(10, 22);
    d.Across(CT_RESISTOR, 14, 18, 6, "Re");
    d.Down(CT_INDUCTOR, 18, 22, 0.5e-3, "Le");
    d.Ground(18, 30);
    d.Wire(10, 18, 10, 12);
    d.Wire(10, 12, 34, 12);
    d.Down(CT_RESISTOR, 34, 16, 6, "Zobel R");
    d.Down(CT_CAPACITOR, 34, 24, 13.9e-6, "Zobel C");
    d.Ground(34, 32);
  }
  {
    // -6 dB into 8 ohm, the crossover still seeing about 8 ohm.
    PageDrawing d(design, 3);
    d.Note(8, 2, "L-pad, -6 dB, into 8 ohm");
    d.Generator(10, 18);
    d.Across(CT_RESISTOR, 14, 14, 4, "Series R");
    d.Wire(18, 14, 30, 14);
    d.Down(CT_RESISTOR, 18, 18, 8, "Shunt R");
    d.Ground(18, 26);
    d.Down(CT_RESISTOR, 30, 18, 8, "Load");
    d.Ground(30, 26);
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
