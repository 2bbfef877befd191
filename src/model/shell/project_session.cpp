#include "project_session.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "core/document/app_context.h"
#include "core/document/data_file.h"
#include "core/document/default_settings_file.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/document/project_paths.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"
#include "core/document/update_codes.h"
#include "loudspeaker/drivers/unsaved_units.h"
#include "recent_files.h"
#include "shell_hooks.h"
#include "shell_text.h"

namespace {

void UseGridOf(const TGenFilter& design) { SetFreqPointCount(design.settings->activeRange->nPoint); }

// Empty when the path names a regular file this process may read, else why
// not. Nothing is opened, so a FIFO cannot block the program.
std::string WhyNotAFile(const std::string& path) {
  if (IsReadableRegularFile(path)) return {};
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "it is a directory";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  return "it cannot be read";
}

}  // namespace

ProjectSession::ProjectSession(AppContext& context, ShellHooks& hooks, RecentFiles& recent)
    : context_(context), hooks_(hooks), recent_(recent) {}

ProjectSession::~ProjectSession() = default;

std::vector<std::string> ProjectSession::ComboItems() const {
  std::vector<std::string> items;
  for (int i = 0; i < Count(); ++i) items.push_back(ComboItemText(i + 1, DisplayText(Design(i).nickName)));
  return items;
}

TGenFilter& ProjectSession::AppendDesign(std::unique_ptr<TGenFilter> design) {
  filterList_.push_back(std::move(design));
  current_ = Count() - 1;
  return *filterList_.back();
}

void ProjectSession::ShowCurrentProject() {
  TGenFilter* current = currentFilter();
  if (!current) return;
  current->Activate();
  hooks_.showCurrentProject(*current);
}

void ProjectSession::AfterCurrentChanged() {
  ShowCurrentProject();
  hooks_.selectLastComboItem();
}

TGenFilter& ProjectSession::New() {
  context_.closeActiveComponentDialog();
  hooks_.currentDesignChanging();
  hooks_.pauseStream();
  auto fresh = std::make_unique<TGenFilter>(context_, false);
  LoadDefaultSettings(*fresh->settings, context_.paths(), &context_.prompter());
  TGenFilter& design = AppendDesign(std::move(fresh));
  UseGridOf(design);
  design.RebuildNetwork();
  AfterCurrentChanged();
  hooks_.updateEditMode();
  hooks_.updateModifiedLabel();
  hooks_.resumeStream();
  return design;
}

bool ProjectSession::OpenWithDialog() {
  context_.closeActiveComponentDialog();
  const std::string path = hooks_.chooseOpenPath();
  return !path.empty() && Open(path);
}

void ProjectSession::ForgetRefused(const std::string& path) {
  if (recent_.ForgetRecentFile(path)) hooks_.recentFilesChanged();
}

bool ProjectSession::Open(const std::string& path) {
  // A directory, FIFO or device is no project file: said so with the
  // reason, and the designs already open stay as they are.
  if (const std::string why = WhyNotAFile(path); !why.empty()) {
    context_.prompter().warning(CannotOpenFileText(path, why), kOpenProjectCaption);
    ForgetRefused(path);
    return false;
  }

  // The missing-files list lives only while the file is read.
  context_.missingFiles.clear();
  context_.missingFileReasons.clear();
  const bool wasReporting = context_.reportMissingFiles;
  context_.reportMissingFiles = true;
  hooks_.currentDesignChanging();
  hooks_.pauseStream();
  ProjectReadResult read;
  {
    // The file's load warnings make one report.
    PrompterBatch batch(context_.prompter());
    read = ReadProjectFile(path, context_);
  }
  if (read.designs.empty()) {
    // Not a project: said so, and not offered again as a recent file.
    context_.missingFiles.clear();
    context_.reportMissingFiles = wasReporting;
    hooks_.resumeStream();
    // A file past the size limit, or one that failed while read, opened nothing.
    const std::string text = !read.opened            ? CannotOpenFileText(path, "it could not be read whole")
                             : !read.refusal.empty() ? CannotOpenFileText(path, read.refusal)
                                                     : NoDesignInFileText(path);
    context_.prompter().warning(text, kOpenProjectCaption);
    ForgetRefused(path);
    return false;
  }
  recent_.AddRecentFile(path);
  for (auto& design : read.designs) AppendDesign(std::move(design));

  AfterCurrentChanged();
  hooks_.resumeStream();
  std::vector<MissingFile> missing;
  for (const std::string& name : UniqueInOrder(context_.missingFiles)) {
    const auto reason = context_.missingFileReasons.find(name);
    missing.push_back({name, reason != context_.missingFileReasons.end() ? reason->second : ""});
  }
  context_.missingFiles.clear();
  context_.missingFileReasons.clear();
  context_.reportMissingFiles = wasReporting;
  if (!missing.empty()) hooks_.showMissingFiles(missing);

  hooks_.redrawSchematic();
  hooks_.updateDriverSetControls();
  hooks_.updateEditMode();
  if (TGenFilter* current = currentFilter(); current && !current->editMode) {
    current->Simulate();
    hooks_.refreshGraphs();
  }
  hooks_.updateModifiedLabel();
  return true;
}

bool ProjectSession::WriteDesigns(const std::string& path, const std::vector<TGenFilter*>& designs) {
  // Driver units keep their edits only in their own files.
  const bool unitsOffered = !EditedDriverUnits(designs).empty();
  const bool unitsSettled = OfferToSaveEditedUnits(
      designs, context_.prompter(),
      [this, &path](const TTSSpeaker& unit) {
        return hooks_.chooseUnitSavePath(SuggestedUnitPath(unit, DirectoryOfPath(path)));
      });
  // An open unit editor shows what was saved (its name, no longer modified).
  if (unitsOffered) context_.postToActiveComponentDialog(UPD_DIALOG_VALUES);
  if (!unitsSettled) return false;
  // A save carries the stored sets; what the designs had set before is
  // theirs again afterwards.
  std::vector<bool> storeSets;
  for (TGenFilter* design : designs) storeSets.push_back(design->storeSets);
  const bool ok = WriteProjectFile(path, designs, context_.prompter());
  for (std::size_t i = 0; i < designs.size(); ++i) designs[i]->storeSets = storeSets[i];
  return ok;
}

bool ProjectSession::SaveDesign(TGenFilter& design, bool askPath) {
  const bool named = !askPath && !design.fileName.empty();
  const std::string path = named ? design.fileName : hooks_.chooseSavePath();
  if (path.empty()) return false;
  const bool ok = WriteDesigns(path, {&design});
  if (ok && !named) {
    design.fileName = path;
    design.projectDir = DirectoryOfPath(path);
    recent_.AddRecentFile(path);
  }
  hooks_.updateModifiedLabel();
  return ok;
}

bool ProjectSession::SaveCurrent() {
  return currentIsUserDesign() && SaveDesign(*currentFilter(), false);
}

bool ProjectSession::SaveCurrentAs() {
  return currentIsUserDesign() && SaveDesign(*currentFilter(), true);
}

bool ProjectSession::SaveSessionAs() {
  const std::string path = hooks_.chooseSavePath();
  if (path.empty()) return false;
  std::vector<TGenFilter*> userDesigns;
  for (int i = kFixedDesigns; i < Count(); ++i) userDesigns.push_back(&Design(i));
  const bool ok = WriteDesigns(path, userDesigns);
  hooks_.updateModifiedLabel();
  return ok;
}

bool ProjectSession::SettleUnsavedChanges(TGenFilter& design, const char* caption) {
  if (!design.modified) return true;
  const Prompter::Answer answer = context_.prompter().question(
      SaveChangesQuestion(DisplayText(design.nickName), DisplayText(design.fileName)), caption, Prompter::Buttons::YesNoCancel);
  switch (answer) {
    case Prompter::Answer::Yes:
      // A cancelled dialog or a failed save keeps the design open.
      return SaveDesign(design, false);
    case Prompter::Answer::No:
      return true;
    case Prompter::Answer::Cancel:
      break;
  }
  return false;
}

bool ProjectSession::CloseCurrent() {
  if (!currentFilter()) return false;
  if (!currentIsUserDesign()) {
    context_.prompter().warning("Cannot close templates or scratch pad", kCloseProjectCaption);
    return false;
  }
  // Asked first: a Cancel keeps the part's window open as it was, its typed
  // text included; typed text is never saved.
  if (!SettleUnsavedChanges(*currentFilter(), kCloseProjectCaption)) return false;
  context_.closeActiveComponentDialog();

  hooks_.currentDesignChanging();
  hooks_.pauseStream();
  hooks_.designClosing(*currentFilter());
  filterList_.erase(filterList_.begin() + current_);
  --current_;
  TGenFilter& design = *currentFilter();
  UseGridOf(design);
  design.RebuildNetwork();
  ShowCurrentProject();
  hooks_.redrawSchematic();
  hooks_.updateEditMode();
  if (!design.editMode) {
    design.Simulate();
    hooks_.refreshGraphs();
  }
  hooks_.refreshVisibleEmulator();
  hooks_.resumeStream();
  hooks_.updateModifiedLabel();
  return true;
}

bool ProjectSession::ConfirmQuit() {
  for (int i = kFixedDesigns; i < Count(); ++i) {
    if (!SettleUnsavedChanges(Design(i), kQuitCaption)) return false;
  }
  context_.closeActiveComponentDialog();
  return true;
}

void ProjectSession::SelectDesign(int index) {
  if (index >= 0 && index < Count() && index != current_) {
    hooks_.currentDesignChanging();
    hooks_.pauseStream();
    current_ = index;
    TGenFilter& design = *currentFilter();
    UseGridOf(design);
    design.RebuildNetwork();
    design.Simulate();
    hooks_.refreshGraphs();
    hooks_.redrawSchematic();
    hooks_.updateDriverSetControls();
    ShowCurrentProject();
    hooks_.updateEditMode();
    hooks_.updateMenuState();
    hooks_.focusMainWindow();
    hooks_.resumeStream();
  }
  hooks_.updateModifiedLabel();
  hooks_.refreshSnapshotSources();
}

void ProjectSession::RenameFromComboText(const std::string& text) {
  TGenFilter* design = currentFilter();
  if (!design) return;
  design->nickName = NicknameFromComboText(text);
  design->modified = true;
  hooks_.updateModifiedLabel();
}

namespace {

// Whether a field's text, as the window shows it, differs from the stored
// one: a design read from an old file may hold Windows-1252 bytes that the
// window shows decoded.
bool FieldChanged(const std::string& shown, const std::string& stored) {
  return shown != stored && shown != DisplayText(stored);
}

// The window separates lines by LF; the design keeps CR LF as its files do.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

void ProjectSession::CommitAuthor(const std::string& text) {
  TGenFilter* design = currentFilter();
  if (!design || !FieldChanged(text, design->author)) return;
  design->author = text;
  CutText(design->author, TGenFilter::kMaxShortText);
  design->modified = true;
  hooks_.updateModifiedLabel();
}

void ProjectSession::CommitDescription(const std::string& text) {
  TGenFilter* design = currentFilter();
  const std::string description = WithCrLf(text);
  if (!design || !FieldChanged(description, design->description)) return;
  design->description = description;
  CutText(design->description, TGenFilter::kMaxDescription);
  design->modified = true;
  hooks_.updateModifiedLabel();
}
