#pragma once
#include <memory>
#include <string>
#include <vector>

class RecordingContext;
class TGenFilter;

// A project read as File > Open reads it, and what a save of what was read
// writes: the tests of what the readers name or keep compare the two.
struct ProjectReadBack {
  std::vector<std::string> shown;  // the read's notes, then the warnings shown and a refusal
  std::string saved;               // every design read, saved with its stored sets
};

// Reads `text` as the file `path` would hold it (its notes name the file,
// and parts find their files in its folder) after ResetGlobals, with the
// colours drawn for a design without settings seeded, and `ctx`'s shown
// warnings and missing files cleared first.
ProjectReadBack ReadProjectTextBack(RecordingContext& ctx, const std::string& text, const std::string& path);
// The same with a context of its own.
ProjectReadBack ReadProjectTextBack(const std::string& text, const std::string& path);
// Reads the file at `path` through ReadProjectFile: `shown` holds the
// warnings it gave, each naming the file.
ProjectReadBack ReadProjectFileBack(const std::string& path);

// A design saved with its stored sets, as a project file holds it.
std::string SavedWithSets(TGenFilter& design);
std::string SavedWithSets(const std::vector<std::unique_ptr<TGenFilter>>& designs);
