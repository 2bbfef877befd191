#pragma once
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "given_keys.h"
#include "lent_buffer.h"
#include "loaded_values.h"
#include "text_format.h"
#include "unread_lines.h"

// A record a block gives twice (a settings record, a unit's NonLinModel
// block, a part's values block): read into the same values, the later
// one's stand over the earlier's. Said as a key given twice is:
// "GroupDelaySettings (line 52, given again at line 57, the later values
// are used)".
inline std::string RecordGivenAgainNote(std::string_view name, long long earlier, long long later) {
  return std::string(name) + " (" + GivenAgainText(earlier, later) + ", the later values are used)";
}

// The records of one block by name, with the line each begins at. The
// names share one lent run of bytes (Lent): a design reads dozens of blocks
// of records.
class GivenRecords {
 public:
  // The record `name` begins at line `at`: one given before is noted in
  // the innermost RefusedValuesScope (loaded_values.h).
  void See(std::string_view name, long long at) {
    name = TrimmedBlanks(name);
    for (Record& record : *records_) {
      if (std::string_view(*names_).substr(record.at, record.size) != name) continue;
      NoteRefusal(RecordGivenAgainNote(name, record.line, at));
      record.line = at;
      return;
    }
    records_->push_back({names_->size(), name.size(), at});
    names_->append(name);
  }

 private:
  struct Record {
    std::size_t at = 0, size = 0;
    long long line = 0;
  };
  Lent<std::string> names_;
  Lent<std::vector<Record>> records_;
};

// A part's values block ("  {" up to "  }" in its section), given again
// after it closed: its reader reads the later block's values over the
// earlier's, and this names it ("the part's values (line 37, given again at
// line 40, the later values are used)").
class PartValuesBlocks {
 public:
  // `at`: the line the first block opens at.
  explicit PartValuesBlocks(long long at) { blocks_.See(kName, at); }
  // Each line of the section after that one, as ReadLine read it last from
  // `in`; true when it opens the values again.
  bool See(std::istream& in, std::string_view line) {
    if (line.starts_with("  }")) {
      open_ = false;
    } else if (line.starts_with("  {") && !open_) {
      blocks_.See(kName, LinesRead(in));
      open_ = true;
      return true;
    }
    return false;
  }

 private:
  static constexpr std::string_view kName = "the part's values";
  GivenRecords blocks_;
  bool open_ = true;
};
