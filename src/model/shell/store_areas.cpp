/*
 * Keeps variants of the current design in numbered areas and brings them back. Both directions
 * pass through text: storing writes the design and loads it into a new TGenFilter, recalling
 * writes the variant and loads it into the design on show. Driver units do not travel that way;
 * they are copied from object to object after the load, while unit files are left unread.
 * ReplaceContent does the recall's exchange under the simulation lock with the stream paused.
 */
#include "store_areas.h"

#include <sstream>
#include <utility>

#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/key_value.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "loudspeaker/drivers/unit_copies.h"
#include "project_session.h"
#include "scoped_value.h"

namespace {

// Slot 0 is not a store area; valid numbers run from 1 to kSetSlots - 1. The callers check this
// before they index setName or ask for a stored set.
bool IsArea(int area) { return area >= 1 && area < TGenFilter::kSetSlots; }

// The simulation lock for one scope, released on every way out.
class SimulationLock {
 public:
  explicit SimulationLock(StoreAreaHooks& hooks) : hooks_(hooks) { hooks_.lockSimulation(); }
  ~SimulationLock() { hooks_.unlockSimulation(); }
  // A copy would release the same lock a second time.
  SimulationLock(const SimulationLock&) = delete;
  SimulationLock& operator=(const SimulationLock&) = delete;

 private:
  StoreAreaHooks& hooks_;
};

// The point count is set for the whole program, not per design, so it has to be set again after
// work on another design. A design without settings or an active range leaves the count as it is.
void UseGridOf(const TGenFilter& design) {
  if (design.settings && design.settings->activeRange)
    SetFreqPointCount(design.settings->activeRange->nPoint);
}

// A design's text as a "GenFilter Set" block: no settings block, no stored
// sets, data-file names absolute.
bool WriteVariantText(TGenFilter& design, std::ostream& out, const StoreAreas::Writer& writer) {
  // The three flags are changed only while the writer runs and go back to their former values on
  // return, so the design itself is not altered by being written.
  ScopedValue<bool> shared(design.sharedSettings, true);
  ScopedValue<bool> relative(design.relativePaths, false);
  ScopedValue<bool> storeSets(design.storeSets, false);
  return writer(design, out);
}

// Consumes the header line, so Load must be called after it and starts on the line that follows.
// An empty stream fails here.
bool ReadVariantHeader(std::istream& in) {
  std::string header;
  return ReadLine(in, header) && header == "GenFilter Set";
}

}  // namespace

StoreAreas::StoreAreas(ProjectSession& session, StoreAreaHooks& hooks)
    : writer([](TGenFilter& design, std::ostream& out) {
        // The outcome is read from the stream's state: a failed write gives false, and neither a
        // store nor a recall then goes on with the text.
        design.Save(out);
        return static_cast<bool>(out);
      }),
      session_(session),
      hooks_(hooks) {}

std::string StoreAreas::CurrentSetText(int area) { return "Current : R" + FmtInt(area).str(); }

// Entry 0 stays false, as no area has that number. The array has nine entries, so kSetSlots must
// not exceed 9.
std::array<bool, 9> StoreAreas::RecallButtonsEnabled(const TGenFilter& design, bool optimizerRunning) {
  std::array<bool, 9> enabled{};
  for (int k = 1; k < TGenFilter::kSetSlots; ++k)
    enabled[static_cast<std::size_t>(k)] = !optimizerRunning && design.StoredSet(k) != nullptr;
  return enabled;
}

// Uses the current design without a null check; callers must have made sure there is one.
void StoreAreas::ReportFailure(int area) {
  session_.currentFilter()->context().prompter().warning(
      "Cannot store the design in area " + FmtInt(area).str(), kStoreCaption);
}

// Returns null when writing, the header or the load fails, and the half-built variant is then
// destroyed.
std::unique_ptr<TGenFilter> StoreAreas::MakeVariant(TGenFilter& design) {
  std::stringstream text;
  if (!WriteVariantText(design, text, writer)) return nullptr;
  auto variant = std::make_unique<TGenFilter>(design.context(), true, &design);
  variant->projectDir = design.projectDir;
  // The text holds absolute file names, so the variant must be loaded with relative paths off. It
  // takes over the design's own setting once the load is done.
  variant->relativePaths = false;
  {
    // The variant keeps the design's driver units, not what their files hold.
    const UnitFilesUnreadScope unitsFromDesign;
    if (!ReadVariantHeader(text) || !variant->Load(text)) return nullptr;
    CopyDriverUnits(design, *variant);
  }
  variant->relativePaths = design.relativePaths;
  // Comes after the unit copy, so that the network is built with the copied units.
  variant->RebuildNetwork();
  UseGridOf(design);
  variant->components.Rebuild();
  // The variant is not simulated: nothing reads a stored variant's
  // results, and a recall simulates the design it fills from it.
  return variant;
}

bool StoreAreas::StoreSet(int area, bool askName) {
  TGenFilter* design = session_.currentFilter();
  if (!design || !IsArea(area)) return false;
  // Works on a copy: a cancelled prompt or a failed store leaves the area's old name in place.
  std::string name = design->setName[static_cast<std::size_t>(area)];
  if (askName && !hooks_.askName(kStoreCaption, kStorePrompt, name)) return false;
  CutText(name, kMaxName);

  std::unique_ptr<TGenFilter> variant = MakeVariant(*design);
  // MakeVariant can return before it sets the grid, so it is set here for the failed case as well.
  UseGridOf(*design);
  if (!variant) {
    ReportFailure(area);
    return false;
  }
  // Only now the old variant goes.
  design->PutStoredSet(area, std::move(variant));
  design->setName[static_cast<std::size_t>(area)] = name;
  design->modified = true;
  hooks_.updateModifiedLabel();
  if (askName) hooks_.showCurrentSet(CurrentSetText(area));
  hooks_.storeAreasChanged();
  return true;
}

bool StoreAreas::RecallSet(int area) {
  TGenFilter* design = session_.currentFilter();
  if (!design || !IsArea(area)) return false;
  // The design still owns this variant, and the callback below reads it after the load. The load
  // must therefore leave the stored sets in place, or the pointer would dangle.
  TGenFilter* variant = design->StoredSet(area);
  if (!variant) return false;

  hooks_.disableRecallButtons();
  std::stringstream text;
  const bool written = WriteVariantText(*variant, text, writer);
  // The design takes the variant's driver units, not what their files hold.
  const UnitFilesUnreadScope unitsFromVariant;
  // A failed write is passed on as null, which ReplaceContent refuses before it touches the
  // design's content. The callback runs after the load but before the design is shown and
  // simulated, so both already see the variant's units.
  const bool recalled = ReplaceContent(*design, written ? &text : nullptr, [variant](TGenFilter& shown) {
    // With no unit copied, the network ReplaceContent has just rebuilt still stands.
    if (CopyDriverUnits(*variant, shown) > 0) {
      shown.RebuildNetwork();
      UseGridOf(shown);
    }
  });
  if (recalled) {
    hooks_.showCurrentSet(CurrentSetText(area));
  } else {
    ReportFailure(area);
  }
  // Needed on failure too, because the recall buttons were disabled above.
  hooks_.storeAreasChanged();
  return recalled;
}

bool StoreAreas::WriteVariant(TGenFilter& design, std::ostream& out) {
  return WriteVariantText(design, out, writer);
}

bool StoreAreas::ReplaceContent(TGenFilter& design, std::istream* text, const AfterLoad& afterLoad) {
  SimulationLock lock(hooks_);
  // From here the stream stays paused until the new content has been simulated. The early return
  // below has to resume it as well.
  hooks_.pauseStream();
  hooks_.muteNextBlock();
  design.context().closeActiveComponentDialog();
  if (!text || !ReadVariantHeader(*text)) {
    hooks_.resumeStream();
    return false;
  }
  // Set only once the header is accepted, so the refusal above has no cursor to restore.
  hooks_.setBusyCursor(true);
  hooks_.designReplacing(design);
  {
    // The design keeps its settings, stored sets, file name and project
    // directory; only what the text holds replaces its content. Its own
    // slot bookkeeping stays as it was.
    ScopedValue<bool> shared(design.sharedSettings, true);
    ScopedValue<bool> relative(design.relativePaths, false);
    // Starting from the current value changes nothing now; it only puts that value back after Load
    // may have overwritten it. The same goes for setNum.
    ScopedValue<std::string> storeText(design.storeText, design.storeText);
    ScopedValue<int> setNum(design.setNum, design.setNum);
    design.Load(*text);
  }
  design.RebuildNetwork();
  UseGridOf(design);
  if (afterLoad) afterLoad(design);
  session_.ShowCurrentProject();
  design.Simulate();
  hooks_.designRecalled(design);
  hooks_.resumeStream();
  // A recalled area still holds the variant, a copy of what is shown now.
  hooks_.storeAreasChanged();
  design.modified = true;
  hooks_.setBusyCursor(false);
  hooks_.updateModifiedLabel();
  return true;
}

// An empty area returns false before any question is asked.
bool StoreAreas::DeleteStoredSet(int area) {
  TGenFilter* design = session_.currentFilter();
  if (!design || !IsArea(area) || !design->StoredSet(area)) return false;
  const Prompter::Answer answer = design->context().prompter().question(
      "Do you really want to delete this entry", "Delete entry " + FmtInt(area).str() + " from set",
      Prompter::Buttons::YesNo);
  if (answer != Prompter::Answer::Yes) return false;
  design->PutStoredSet(area, nullptr);
  // For area 3 the name becomes "Unused 3", which the next StoreSet on that area starts from.
  design->setName[static_cast<std::size_t>(area)] = "Unused " + FmtInt(area).str();
  design->modified = true;
  hooks_.storeAreasChanged();
  return true;
}
