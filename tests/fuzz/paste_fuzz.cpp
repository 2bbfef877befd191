// Paste: the copy file's sections placed into a design that already holds
// a closed-box woofer, at a point the input chooses; then the design is
// simulated, shown, drawn and saved, and the saved text must read back to
// the same text (AbortUnlessSaveReadsBack): what the paste took is kept.
// The host design: see unit_fuzz.cpp.
#include <cstdlib>

#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "design_checks.h"
#include "fuzz_support.h"
#include "recording_schematic.h"
#include "shell/schematic_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  // The first two bytes choose the press point on the canvas.
  const int x = size > 0 ? data[0] * 8 : 600;
  const int y = size > 1 ? data[1] * 5 : 600;
  const std::string copy = session.writeFile("copy.kav", AsText(data, size).substr(std::min<std::size_t>(size, 2)));

  auto designs = BuildDesigns(session, TestDataText("loudspeaker/sealed_woofer17_host.kav"));
  // The host reads naming nothing: the input alone can make a note.
  if (designs.size() != 1 || session.prompter.warnings != 0) std::abort();
  TGenFilter& design = *designs.front();
  design.editMode = true;
  RecordingSchematicHost host;
  host.design = &design;
  RecordingSchematicSurface surface;
  // The editor's drawing runs whole; nothing here reads what it drew.
  surface.screenCanvas.record = false;
  surface.cacheCanvas.record = false;
  SchematicController controller(host, *session.context);
  controller.setSurface(&surface);
  controller.copyPath = copy;
  controller.Press(SchematicController::Button::Left, false, x, y);
  controller.Release(SchematicController::Button::Left, false, x, y);
  controller.Paste();
  // A copy is pasted whole or not at all: never past the design's limit.
  if (design.components.liveCount > TComponentArray::kCapacity) std::abort();
  controller.ForgetDesign(design);
  AbortUnlessSaveReadsBack(session, design, ExerciseDesign(design));
  return 0;
}
