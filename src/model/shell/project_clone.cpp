// Edit > Clone project: the current design is written to memory and read
// back into a new one, so the copy is made by the same code as a file.
#include <sstream>

#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/document/project_file.h"
#include "core/document/text_format.h"
#include "loudspeaker/drivers/unit_copies.h"
#include "project_session.h"
#include "scoped_value.h"
#include "shell_hooks.h"

namespace {

// Stored sets take their parent's path mode when it is written or read;
// afterwards each keeps the mode it had.
class SetPathModes {
 public:
  explicit SetPathModes(TGenFilter& design) : design_(design) {
    for (int k = 1; k < TGenFilter::kSetSlots; ++k) {
      if (TGenFilter* set = design.StoredSet(k)) modes_[k] = set->relativePaths;
    }
  }
  ~SetPathModes() {
    for (int k = 1; k < TGenFilter::kSetSlots; ++k) {
      if (TGenFilter* set = design_.StoredSet(k)) set->relativePaths = modes_[k];
    }
  }
  SetPathModes(const SetPathModes&) = delete;
  SetPathModes& operator=(const SetPathModes&) = delete;

 private:
  TGenFilter& design_;
  std::array<bool, TGenFilter::kSetSlots> modes_{};
};

}  // namespace

TGenFilter& ProjectSession::Clone() {
  context_.closeActiveComponentDialog();
  TGenFilter& source = *currentFilter();
  // The block carries the stored sets and absolute data-file names, so the
  // copy needs no project directory of its own.
  std::stringstream block;
  {
    SetPathModes setModes(source);
    ScopedValue<bool> storeSets(source.storeSets, true);
    ScopedValue<bool> relativePaths(source.relativePaths, false);
    WriteDesignBlock(block, source);
  }

  TGenFilter& clone = AppendDesign(std::make_unique<TGenFilter>(context_, false));
  hooks_.currentDesignChanging();
  hooks_.pauseStream();
  clone.relativePaths = false;
  {
    // The clone keeps the source's driver units, its stored sets' too, not
    // what the units' files hold.
    const UnitFilesUnreadScope unitsFromSource;
    ReadDesignBlock(block, clone);
    CopyDriverUnits(source, clone);
    for (int k = 1; k < TGenFilter::kSetSlots; ++k) {
      TGenFilter* set = clone.StoredSet(k);
      if (set && source.StoredSet(k) && CopyDriverUnits(*source.StoredSet(k), *set) > 0) set->RebuildNetwork();
    }
  }
  clone.relativePaths = true;
  for (int k = 1; k < TGenFilter::kSetSlots; ++k) {
    if (TGenFilter* set = clone.StoredSet(k)) set->relativePaths = true;
  }
  clone.nickName = kCloneFormat + source.nickName;
  CutText(clone.nickName, TGenFilter::kMaxShortText);

  clone.RebuildNetwork();
  hooks_.redrawSchematic();
  hooks_.updateEditMode();
  if (!clone.editMode) {
    clone.Simulate();
    hooks_.refreshGraphs();
  }
  ShowCurrentProject();
  hooks_.selectLastComboItem();
  hooks_.updateModifiedLabel();
  hooks_.resumeStream();
  hooks_.forgetRecalledStoreArea();
  return clone;
}
