/*
 * Takes designs through building, use and re-reading, and turns a broken expectation into an
 * abort, which the fuzzer records as a failing input. AbortUnlessSaveReadsBack feeds the text that
 * ExerciseDesign saved through BuildDesigns again, so both reads obey the same limits.
 * ExerciseDesign sets a program-wide frequency grid, so the finite check must follow it before
 * that grid changes.
 */
#include "design_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/project_file.h"
#include "fuzz_support.h"
#include "core/settings/gen_settings.h"
#include "core/plot/graph_plots.h"
#include "core/document/program_values.h"
#include "recording_canvas.h"
#include "shell/schematic_controller.h"

namespace {

// The capacity holds for the design and for each stored set by itself, not for their sum; an empty
// slot passes.
bool WithinPartLimit(const TGenFilter& design) {
  if (design.components.liveCount > TComponentArray::kCapacity) return false;
  for (int k = 1; k < TGenFilter::kSetSlots; ++k)
    if (const TGenFilter* set = design.StoredSet(k); set && set->components.liveCount > TComponentArray::kCapacity)
      return false;
  return true;
}

}  // namespace

std::vector<std::unique_ptr<TGenFilter>> BuildDesigns(FuzzSession& session, const std::string& text) {
  std::istringstream in(text);
  ProjectBuild build = BuildProjectDesigns(in, *session.context, session.dir + "/");
  session.forgetMissingFiles();
  if (!build.refusal.empty() && !build.designs.empty()) std::abort();
  if (static_cast<int>(build.designs.size()) > kMaxProjectDesigns) std::abort();
  for (const auto& design : build.designs)
    if (!WithinPartLimit(*design)) std::abort();
  // A member of a local is not moved by a plain return, and a vector of unique_ptr cannot be
  // copied.
  return std::move(build.designs);
}

std::string ExerciseDesign(TGenFilter& design) {
  // A range of 400 points is cut to 40; one of 25 stays at 25.
  SetFreqPointCount(std::min(design.settings->activeRange->nPoint, 40));
  SetFreqStep(1);
  const bool editMode = design.editMode;
  design.editMode = false;
  design.Simulate(true);
  // Put back before the drawing and the save, which work on the design as it was read.
  design.editMode = editMode;

  GraphPlots plots;
  plots.AttachSettings(design);
  plots.AttachBoxes(design);
  plots.Apply(design, design.UpdateGraphs());
  plots.Detach();

  // Every page that holds a part, and the one shown: an empty page draws
  // nothing that came from the input.
  const int page = design.page;
  std::set<int> pages{page};
  for (const TComponentBase* part : design.components.list(CL_ALL))
    if (part->page >= 0 && part->page < SchematicController::kPages) pages.insert(part->page);
  for (int p : pages) {
    RecordingCanvas canvas;
    canvas.record = false;
    design.page = p;
    design.DrawSchematic(canvas, true);
  }
  // The loop draws by changing the design's own page, so the shown page is put back before the
  // save.
  design.page = page;

  std::ostringstream out;
  design.Save(out);
  return out.str();
}

std::unique_ptr<TGenFilter> AbortUnlessSaveReadsBack(FuzzSession& session, const TGenFilter& design,
                                                     const std::string& saved) {
  // The counter runs on through an input: from 0, one new warning aborts; from 2, a rise to 3 is
  // accepted.
  const int before = session.prompter.warnings;
  auto again = BuildDesigns(session, saved);
  // A read that named nothing saves a text that names nothing either; one
  // that named a text it keeps as it stands (for the user to mend) names
  // it again.
  if (again.size() != 1 || (before == 0 && session.prompter.warnings != 0)) std::abort();
  again.front()->storeSets = design.storeSets;
  std::ostringstream out;
  again.front()->Save(out);
  if (out.view() != saved) std::abort();
  return std::move(again.front());
}

void AbortUnlessSplFinite(const TGenFilter& design) {
  for (int i = 0; i < GetFreqPointCount(); i += GetFreqStep()) {
    const auto at = static_cast<std::size_t>(i);
    for (double v : {design.splMag[at], design.splPhase[at], design.zMag[at], design.zPhase[at]})
      if (!std::isfinite(v)) std::abort();
  }
}
