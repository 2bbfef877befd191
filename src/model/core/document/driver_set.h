#pragma once
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The design's driver sets. Until the sets themselves are modelled the
// block is kept as it was read and written back unchanged, so that opening
// and saving a project never loses them.
class TDriverSet {
 public:
  // Reads the block after its header line (which is kept); a block read
  // before is replaced. Returns a line that turned out not to belong to the
  // block, for the caller to read.
  std::optional<std::string> Load(const std::string& headerLine, std::istream& in);
  // Writes the block as read; nothing when none was read.
  void Save(std::ostream& out) const;
  bool empty() const { return lines_.empty(); }

 private:
  std::vector<std::string> lines_;
};
