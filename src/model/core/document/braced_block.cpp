/*
 * Collects the raw lines of one block while tracking only two things: the brace depth and whether
 * a multi-line value is open. The two predicates switch that second state on and off, and while it
 * is on, braces leave the depth alone.
 */
#include "braced_block.h"

#include "key_value.h"
#include "text_format.h"

namespace {

// Every end marker (text, data, group list) begins so.
constexpr std::string_view kEndMarkerStem = "<##++--ENDOF";

}  // namespace

bool StartsMultiLineValue(std::string_view line) {
  const std::string_view t = TrimmedBlanks(line);
  return !t.empty() && t.back() == '=';
}

bool EndsMultiLineValue(std::string_view line) {
  return line.find(kEndMarkerStem) != std::string::npos;
}

BracedBlock ReadBracedBlock(std::istream& in) {
  BracedBlock block;
  std::string line;
  int depth = 0;
  bool inText = false;
  while (ReadLine(in, line)) {
    if (block.lines.empty()) {
      const std::string_view t = TrimmedBlanks(line);
      if (t.empty()) continue;
      if (t != "{") {
        block.strayLine = std::move(line);
        return block;
      }
    }
    block.lines.push_back(line);
    // A value whose end marker never comes takes in all later lines, closing braces included, so
    // the block returns with complete still false.
    if (inText) {
      inText = !EndsMultiLineValue(line);
      continue;
    }
    const std::string_view t = TrimmedBlanks(line);
    if (t == "{") {
      ++depth;
    } else if (t == "}") {
      if (--depth <= 0) {
        block.complete = true;
        return block;
      }
    } else if (StartsMultiLineValue(line)) {
      inText = true;
    }
  }
  return block;
}
