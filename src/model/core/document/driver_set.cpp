#include "driver_set.h"

#include "braced_block.h"

std::optional<std::string> TDriverSet::Load(const std::string& headerLine, std::istream& in) {
  BracedBlock block = ReadBracedBlock(in);
  lines_.clear();
  // A block cut short by the end of the file is dropped: written back it
  // would swallow the lines after it.
  if (block.complete) {
    lines_.push_back(headerLine);
    lines_.insert(lines_.end(), block.lines.begin(), block.lines.end());
  }
  return std::move(block.strayLine);
}

void TDriverSet::Save(std::ostream& out) const {
  for (const std::string& line : lines_) out << line << '\n';
}
