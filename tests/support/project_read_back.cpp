/*
 * Reads a project and saves it again, so that a test can compare the messages with the saved text.
 * Each read passes through Restart, then one of the readers, then ReadBack, which gathers the
 * messages, saves the designs and destroys them.
 */
#include "project_read_back.h"

#include <filesystem>
#include <sstream>

#include "core/document/gen_filter.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/support/random.h"
#include "recording_context.h"

namespace {

// Every read begins as a fresh start does.
void Restart(RecordingContext& ctx) {
  ResetGlobals();
  ProgramRandom().Seed(1);
  ctx.script().shown.clear();
  ctx.missingFiles.clear();
  ctx.missingFileReasons.clear();
}

ProjectReadBack ReadBack(RecordingContext& ctx, std::vector<std::unique_ptr<TGenFilter>>& designs,
                         std::vector<std::string> notes, const std::string& refusal) {
  ProjectReadBack r;
  r.shown = std::move(notes);
  for (const auto& s : ctx.script().shown) r.shown.push_back(s.text);
  if (!refusal.empty()) r.shown.push_back(refusal);
  r.saved = SavedWithSets(designs);
  // The designs go before ResetGlobals, so anything their destructors change in the program-wide
  // values is reset too.
  designs.clear();
  ResetGlobals();
  return r;
}

}  // namespace

std::string SavedWithSets(TGenFilter& design) {
  std::ostringstream out;
  // The flag stays set on the caller's design after the save.
  design.storeSets = true;
  design.Save(out);
  return out.str();
}

std::string SavedWithSets(const std::vector<std::unique_ptr<TGenFilter>>& designs) {
  std::string saved;
  for (const auto& d : designs) saved += SavedWithSets(*d);
  return saved;
}

ProjectReadBack ReadProjectTextBack(RecordingContext& ctx, const std::string& text, const std::string& path) {
  Restart(ctx);
  std::vector<std::string> notes;
  std::string refusal;
  // Declared outside the block so that the designs outlive the scope, which ends before `notes` is
  // moved from below.
  std::vector<std::unique_ptr<TGenFilter>> designs;
  {
    // As ReadProjectFile reads a file.
    const RefusedValuesScope scope(notes, path);
    std::istringstream in(text);
    // For the path "dir/a.txt" the folder passed is "dir"; a bare file name gives an empty one.
    designs = ReadProjectStream(in, ctx, std::filesystem::path(path).parent_path().string(), &refusal);
  }
  return ReadBack(ctx, designs, std::move(notes), refusal);
}

ProjectReadBack ReadProjectTextBack(const std::string& text, const std::string& path) {
  RecordingContext ctx;
  return ReadProjectTextBack(ctx, text, path);
}

ProjectReadBack ReadProjectFileBack(const std::string& path) {
  RecordingContext ctx;
  Restart(ctx);
  ProjectReadResult read = ReadProjectFile(path, ctx);
  return ReadBack(ctx, read.designs, {}, {});
}
