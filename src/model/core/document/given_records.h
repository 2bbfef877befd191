#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "given_keys.h"
#include "loaded_values.h"
#include "text_format.h"

// A record a block gives twice (a settings record, a unit's NonLinModel
// block, a part's values block): read into the same values, the later
// one's stand over the earlier's. Said as a key given twice is:
// "GroupDelaySettings (line 52, given again at line 57, the later values
// are used)".
inline std::string RecordGivenAgainNote(std::string_view name, long long earlier, long long later) {
  return std::string(name) + " (" + GivenAgainText(earlier, later) + ", the later values are used)";
}

// The records of one block by name, with the line each begins at.
class GivenRecords {
 public:
  // The record `name` begins at line `at`: one given before is noted in
  // the innermost RefusedValuesScope (loaded_values.h).
  void See(std::string_view name, long long at) {
    name = TrimmedBlanks(name);
    for (auto& [given, line] : given_) {
      if (given != name) continue;
      NoteRefusal(RecordGivenAgainNote(name, line, at));
      line = at;
      return;
    }
    given_.emplace_back(name, at);
  }

 private:
  std::vector<std::pair<std::string, long long>> given_;
};
