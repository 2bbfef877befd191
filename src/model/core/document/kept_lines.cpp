#include "kept_lines.h"

#include "braced_block.h"

void KeptLines::Keep(std::istream&, const std::string& line) {
  if (line.find('=') == std::string::npos || StartsMultiLineValue(line)) return;
  if (line.find_first_not_of(' ') < shallowest_) return;
  lines_.push_back(line);
}

void KeptLines::Write(std::ostream& out) const {
  for (const std::string& line : lines_) out << line << '\n';
}
