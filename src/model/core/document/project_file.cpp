/*
 * Turns project text into designs and designs back into project text. Reading has two stages:
 * BuildProjectDesigns loads each block and rebuilds its network, and only once the whole text is
 * accepted does ReadProjectStream simulate the designs that are not in edit mode. ReadProjectFile
 * puts the file's bytes, its path and the report of refused values around that. Writing sends the
 * designs one after another through Save into one stream, lending each the target's directory
 * meanwhile.
 */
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
#include "project_paths.h"
#include "prompter.h"
#include "unread_lines.h"

namespace {

// A design's header; a stored set's ("GenFilter Set") belongs inside one.
bool IsDocumentHeader(const std::string& line) {
  return line.find("GenFilter") != std::string::npos && line.find("GenFilter Set") == std::string::npos;
}

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// Blank lines between blocks are tolerated.
bool ReadNextContentLine(std::istream& in, std::string& line) {
  while (ReadLine(in, line)) {
    if (!IsBlank(line)) return true;
  }
  return false;
}

// After the file was read whole: each design's results, unless it is
// being edited. Stored sets are not simulated: nothing reads their results,
// and a recall simulates the design it fills from one.
void PrepareLoadedDesign(TGenFilter& design) {
  // The count is one program-wide value, clamped to 0..1000, so each design must set its own
  // before it simulates.
  SetFreqPointCount(design.settings->activeRange->nPoint);
  if (!design.editMode) design.Simulate();
}

std::string DesignLimitText() {
  return "it holds more than the " + std::to_string(kMaxProjectDesigns) +
         " designs a file may hold: reading stopped at design " + std::to_string(kMaxProjectDesigns + 1);
}

}  // namespace

// The reason comes from loadEnd, so the call belongs after Load. With a capacity of 1000 the text
// names part 1001, the first one past the limit.
std::string PartLimitText(const TGenFilter& design, int number) {
  const bool inSet = design.loadEnd == TGenFilter::LoadEnd::StoredSetPartLimit;
  if (!inSet && design.loadEnd != TGenFilter::LoadEnd::PartLimit) return {};
  const int limit = TComponentArray::kCapacity;
  return std::string(inSet ? "a stored set of design " : "design ") + std::to_string(number) +
         " holds more than the " + std::to_string(limit) +
         " parts a design may hold: reading stopped at its part " + std::to_string(limit + 1);
}

ProjectBuild BuildProjectDesigns(std::istream& in, AppContext& context, const std::string& projectDir) {
  ProjectBuild build;
  // Opened before the first line is read, so that the drop below covers the warnings of the whole
  // reading.
  PrompterBatch batch(context.prompter());
  std::string line;
  bool haveLine = ReadNextContentLine(in, line);
  UnreadLines unread = UnreadLines::Outside("not inside any design");
  while (haveLine && IsDocumentHeader(line)) {
    unread.EndRun();
    // Tested at a header and before the design is built: with 100 designs held, the header of the
    // 101st refuses the text.
    if (static_cast<int>(build.designs.size()) == kMaxProjectDesigns) {
      build.refusal = DesignLimitText();
      break;
    }
    auto design = std::make_unique<TGenFilter>(context, false);
    design->projectDir = projectDir;
    const bool whole = design->Load(in);
    // The design is not in the list yet, hence the plus one: the second block loads while one
    // design is held and is called design 2. Testing before RebuildNetwork spares a refused block
    // that work.
    build.refusal = PartLimitText(*design, static_cast<int>(build.designs.size()) + 1);
    if (!build.refusal.empty()) break;
    design->RebuildNetwork();
    build.designs.push_back(std::move(design));
    // A design whose Load returned false is kept, but no block after it is read.
    if (!whole) break;
    haveLine = ReadNextContentLine(in, line);
    // Lines after a design that start none (the rest of one a stray
    // closing line ended, or lines between designs) are named, and the
    // designs after them read.
    while (haveLine && !IsDocumentHeader(line)) {
      unread.Skip(in, line);
      haveLine = ReadNextContentLine(in, line);
    }
  }
  unread.NoteAll();
  if (!build.refusal.empty()) {
    // Nothing of a refused text stays, nor any warning it gave.
    build.designs.clear();
    batch.drop();
  }
  return build;
}

std::vector<std::unique_ptr<TGenFilter>> ReadProjectStream(std::istream& in, AppContext& context,
                                                           const std::string& projectDir,
                                                           std::string* refusal) {
  ProjectBuild build = BuildProjectDesigns(in, context, projectDir);
  if (!build.refusal.empty()) {
    if (refusal) {
      *refusal = build.refusal;
    } else {
      context.prompter().warning("The file was not read: " + build.refusal + ".", "Open project");
    }
    return {};
  }
  for (auto& design : build.designs) PrepareLoadedDesign(*design);
  // Returning a member of a local does not move it by itself, and a vector of unique_ptr cannot be
  // copied.
  return std::move(build.designs);
}

ProjectReadResult ReadProjectFile(const std::string& path, AppContext& context) {
  ProjectReadResult result;
  std::string bytes;
  if (!ReadDataFile(path, bytes)) return result;
  result.opened = true;
  std::vector<std::string> refused;
  {
    // The inner block ends this scope before the list is examined below.
    const RefusedValuesScope scope(refused, path);
    std::istringstream in(std::move(bytes));
    result.designs = ReadProjectStream(in, context, DirectoryOfPath(path), &result.refusal);
  }
  // A refused file has no designs and so gets no list of values; its caller finds the reason in
  // result.refusal.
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
      // Unlike projectDir, this flag is not put back afterwards.
      design->storeSets = true;
      design->Save(out);
      design->projectDir = ownDir;
    }
    // A stream that failed during a Save makes the writer report failure.
    return static_cast<bool>(out);
  });
  if (!result.ok) {
    ReportSaveFailure(prompter, result);
    return false;
  }
  // Cleared in a loop of its own, after the write succeeded; inside the writer, the first designs
  // would lose the flag even if a later one failed.
  for (TGenFilter* design : designs) design->modified = false;
  return true;
}

void WriteDesignBlock(std::ostream& out, TGenFilter& design) { design.Save(out); }

// Without a header the design is untouched. After that, false is Load's own result, and
// PartLimitText can tell whether a part limit was the cause.
bool ReadDesignBlock(std::istream& in, TGenFilter& design) {
  std::string line;
  if (!ReadNextContentLine(in, line) || !IsDocumentHeader(line)) return false;
  return design.Load(in);
}
