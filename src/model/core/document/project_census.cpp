#include "project_census.h"

#include <algorithm>

#include "braced_block.h"
#include "core/components/component_types.h"
#include "key_value.h"
#include "line_reader.h"
#include "text_format.h"

namespace {

bool Holds(std::string_view line, std::string_view what) {
  return line.find(what) != std::string_view::npos;
}

// Counts the parts of one design or stored-set block, from the line after
// its header up to the line beginning with "}" at the block's own level.
// `storedSets` is null inside a stored set, where stored sets are not read.
void CountBlock(TextLines& lines, int& parts, std::vector<int>* storedSets) {
  std::string_view line;
  if (!lines.Next(line)) return;  // the reader takes this line as the block's "{"
  int depth = 0;                  // sections open inside the block
  int skipTo = -1;                // inside a skipped section opened at this depth
  bool inText = false;
  while (lines.Next(line)) {
    if (inText) {
      inText = !EndsMultiLineValue(line);
      continue;
    }
    const std::string_view t = TrimmedBlanks(line);
    if (t == "}") {
      if (skipTo < 0 && depth == 0 && line.front() == '}') return;
      depth = std::max(depth - 1, 0);
      if (skipTo >= 0 && depth <= skipTo) skipTo = -1;
      continue;
    }
    if (skipTo < 0 && depth == 0 && !line.empty() && line.front() == '}') return;
    if (t == "{") {
      ++depth;
      continue;
    }
    if (StartsMultiLineValue(line)) {
      inText = true;
      continue;
    }
    if (skipTo >= 0) continue;
    if (Holds(line, "Component")) {
      // A group's member list is no part of its own.
      if (Holds(line, "ComponentList")) continue;
      const auto tokens = SplitTokens(line);
      const int typeId = tokens.size() > 1 ? ParseInt(tokens[1]) : 0;
      if (IsKnownComponentType(typeId)) {
        ++parts;
      } else {
        skipTo = depth;  // the reader passes over the section, members and all
      }
      continue;
    }
    if (depth == 0 && Holds(line, "GenFilter Set")) {
      if (storedSets) {
        int setParts = 0;
        CountBlock(lines, setParts, nullptr);
        storedSets->push_back(setParts);
      } else {
        skipTo = depth;
      }
    }
  }
}

}  // namespace

int ProjectCensus::largestParts() const {
  int most = 0;
  for (const DesignCensus& d : designs) {
    most = std::max(most, d.parts);
    for (int set : d.storedSetParts) most = std::max(most, set);
  }
  return most;
}

ProjectCensus CountProjectParts(std::string_view text, int designLimit) {
  ProjectCensus census;
  TextLines lines(text);
  std::string_view line;
  while (static_cast<int>(census.designs.size()) <= designLimit) {
    bool header = false;
    while (lines.Next(line)) {
      if (TrimmedBlanks(line).empty()) continue;
      header = Holds(line, "GenFilter");
      break;
    }
    if (!header) break;
    DesignCensus& design = census.designs.emplace_back();
    CountBlock(lines, design.parts, &design.storedSetParts);
  }
  return census;
}
