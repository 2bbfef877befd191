// A driver unit file, text or old binary form, read by the T/S driver of a
// closed-box design with non-linear modelling on; the design is simulated
// (every SPL and impedance point finite), shown and saved, and the unit
// written back.
// The host is sealed_woofer17.kav without what its saved text brings back
// all the same (the overlays, ranges and voltage probes nothing shows, the
// graph pages' legends, the driver's zero filter coefficients): the first
// read is half as long, and the read-back still reads each of those lines
// as the program writes them. What the design simulates and shows (range,
// polar, time domain, reference and power settings, every part) is kept.
#include "core/document/gen_filter.h"
#include "design_checks.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  const std::string unit = session.writeFile("unit.unt", AsText(data, size));
  std::string project = TestDataText("loudspeaker/sealed_woofer17_host.kav");
  SetStringValue(project, "driver unit=", unit);
  // Non-linear modelling on: the unit's Bl(x) and Cms(x) tables are used
  // whenever the unit enables them.
  ReplaceLine(project, "nonLinMod=0", "  nonLinMod=1");
  for (auto& design : BuildDesigns(session, project)) {
    const std::string saved = ExerciseDesign(*design);
    AbortUnlessSplFinite(*design);
    AbortUnlessSaveReadsBack(session, *design, saved);
  }
  return 0;
}
