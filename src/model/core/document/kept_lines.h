#pragma once
#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "lent_buffer.h"
#include "unread_lines.h"

// The lines of a known block that none of its keys took: keys a newer
// release added. The file format allows them, so the load names nothing for
// them; the block's owner keeps them, in order, and its writer writes them
// back at the end of the block's own lines, so a newer file keeps them
// through an Open and a Save of this release. A part's copy takes them with
// its other values (a copy is made through the part's text).
class KeptLines {
 public:
  KeptLines() = default;
  // `shallowest`: the fewest blanks a kept line stands in. A part's values
  // keep none where a header key stands (two blanks in): written back
  // first in the values, it would read as a header line again.
  explicit KeptLines(std::size_t shallowest) : shallowest_(shallowest) {}
  // Keeps the line ReadLine read last from `in` when it is a key line (a
  // line without "=" is no key). One whose value opens a text ("key=" at its
  // end) is kept with the text's lines up to its end marker, which are read
  // from `in`, when the marker comes before the block could end (a line
  // opening or closing a block, another text's key line or another marker,
  // or the file's end); else it cannot be told from a key given empty: it is
  // named with its line, not kept, and the lines after it are read as the
  // block's own. A line not kept for want of a key or depth is named
  // (NameUnkept).
  void Keep(std::istream& in, const std::string& line);
  // Hands the line ReadLine read last to `offer`, the block's key readers,
  // and keeps it when none took it: a token reader cuts the line it takes
  // (key_value.h), a text reader reads on past it.
  template <typename Offer>
  void KeepUntaken(std::istream& in, std::string& line, Offer offer) {
    Lent<std::string> offered;
    offered->assign(line);
    const long long at = LinesRead(in);
    offer(line);
    if (line == *offered && LinesRead(in) == at) Keep(in, line);
  }
  // Keeps the lines `other` kept after these.
  void Append(const KeptLines& other) {
    lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
    keyAt_.clear();
  }
  // Writes the lines kept, each on its own line.
  void Write(std::ostream& out) const;
  void clear() {
    lines_.clear();
    keyAt_.clear();
  }
  bool empty() const { return lines_.empty(); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  // Keeps a key line that opens no text; one whose key (at the same depth)
  // was kept before stands for the earlier one, as a key given twice
  // does.
  void KeepOnce(const std::string& line);
  // Names a line Keep does not keep, in the innermost RefusedValuesScope:
  // one without a key, or a key shallower than `shallowest`; the save would
  // otherwise lose it without a word.
  static void NameUnkept(std::istream& in, const std::string& line);

  std::vector<std::string> lines_;
  // Where each key line kept stands in lines_, by its key with its blanks
  // and "=" (filled when a line is kept after others were appended).
  std::unordered_map<std::string, std::size_t> keyAt_;
  std::size_t shallowest_ = 0;
};
