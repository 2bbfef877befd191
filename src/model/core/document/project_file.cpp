#include "project_file.h"

#include <sstream>

#include "app_context.h"
#include "core/components/component_array.h"
#include "atomic_file.h"
#include "data_file.h"
#include "gen_filter.h"
#include "core/settings/gen_settings.h"
#include "key_value.h"
#include "loaded_values.h"
#include "program_values.h"
#include "project_census.h"
#include "project_paths.h"
#include "prompter.h"

namespace {

bool IsDocumentHeader(const std::string& line) { return line.find("GenFilter") != std::string::npos; }

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// Blank lines between blocks are tolerated.
bool ReadNextContentLine(std::istream& in, std::string& line) {
  while (ReadLine(in, line)) {
    if (!IsBlank(line)) return true;
  }
  return false;
}

// After a block was read: the network as the design's parts now stand, the
// grid of its range set, and its results unless it is being edited.
void PrepareLoadedDesign(TGenFilter& design) {
  design.RebuildNetwork();
  SetFreqPointCount(design.settings->activeRange->nPoint);
  if (!design.editMode) design.Simulate();
}

}  // namespace

namespace {

// Why a file is too large to be read, from its census; empty when it fits.
std::string TooLargeText(const ProjectCensus& census) {
  if (static_cast<int>(census.designs.size()) > kMaxProjectDesigns)
    return "it holds more than " + std::to_string(kMaxProjectDesigns) +
           " designs, more than any project";
  const int parts = census.largestParts();
  if (parts > TComponentArray::kCapacity)
    return "it holds a design of " + std::to_string(parts) + " parts, more than the " +
           std::to_string(TComponentArray::kCapacity) + " a design may hold";
  return {};
}

// Counts designs and parts first: a file that holds more than may be built
// is refused before any of it is.
std::vector<std::unique_ptr<TGenFilter>> ReadProjectText(std::string text, AppContext& context,
                                                         const std::string& projectDir,
                                                         std::string* refusal) {
  std::vector<std::unique_ptr<TGenFilter>> designs;
  if (const std::string why = TooLargeText(CountProjectParts(text, kMaxProjectDesigns)); !why.empty()) {
    if (refusal) {
      *refusal = why;
    } else {
      context.prompter().warning("The file was not read: " + why + ".", "Open project");
    }
    return designs;
  }
  std::istringstream in(std::move(text));
  std::string line;
  bool haveLine = ReadNextContentLine(in, line);
  while (haveLine && IsDocumentHeader(line)) {
    auto design = std::make_unique<TGenFilter>(context, false);
    design->projectDir = projectDir;
    const bool accepted = design->Load(in);
    PrepareLoadedDesign(*design);
    designs.push_back(std::move(design));
    if (!accepted) break;
    haveLine = ReadNextContentLine(in, line);
  }
  return designs;
}

}  // namespace

std::vector<std::unique_ptr<TGenFilter>> ReadProjectStream(std::istream& in, AppContext& context,
                                                           const std::string& projectDir,
                                                           std::string* refusal) {
  std::ostringstream text;
  if (in.peek() != std::char_traits<char>::eof()) text << in.rdbuf();
  return ReadProjectText(std::move(text).str(), context, projectDir, refusal);
}

ProjectReadResult ReadProjectFile(const std::string& path, AppContext& context) {
  ProjectReadResult result;
  std::string bytes;
  if (!ReadDataFile(path, bytes)) return result;
  result.opened = true;
  std::vector<std::string> refused;
  {
    const RefusedValuesScope scope(refused);
    result.designs = ReadProjectText(std::move(bytes), context, DirectoryOfPath(path), &result.refusal);
  }
  if (!refused.empty() && !result.designs.empty()) {
    context.prompter().warning(RefusedValuesInFileText(path, refused), "Open project");
  }
  if (result.designs.size() == 1) result.designs.front()->fileName = path;
  return result;
}

bool WriteProjectFile(const std::string& path, const std::vector<TGenFilter*>& designs,
                      Prompter& prompter) {
  const std::string fileDir = DirectoryOfPath(path);
  const WriteResult result = WriteFileAtomically(path, [&](std::ostream& out) {
    for (TGenFilter* design : designs) {
      // Relative names must be relative to where the file is read from.
      const std::string ownDir = design->projectDir;
      design->projectDir = fileDir;
      design->storeSets = true;
      design->Save(out);
      design->projectDir = ownDir;
    }
    return static_cast<bool>(out);
  });
  if (!result.ok) {
    ReportSaveFailure(prompter, result);
    return false;
  }
  for (TGenFilter* design : designs) design->modified = false;
  return true;
}

bool SaveDesignAs(TGenFilter& design, const std::string& path, Prompter& prompter) {
  if (!WriteProjectFile(path, {&design}, prompter)) return false;
  design.fileName = path;
  design.projectDir = DirectoryOfPath(path);
  return true;
}

void WriteDesignBlock(std::ostream& out, TGenFilter& design) { design.Save(out); }

bool ReadDesignBlock(std::istream& in, TGenFilter& design) {
  std::string line;
  if (!ReadNextContentLine(in, line) || !IsDocumentHeader(line)) return false;
  return design.Load(in);
}
