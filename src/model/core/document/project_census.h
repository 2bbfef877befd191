#pragma once
#include <string_view>
#include <vector>

// How many designs a project text holds and how many parts the reader would
// build for each of them and for each of their stored sets, counted from the
// text alone in one pass, so that a file too large for a design is refused
// before anything of it is built. For a file the program wrote the count is
// what the reader builds; a damaged section whose reader swallows the
// sections after it makes the reader build fewer, never more (the project
// fuzz harness holds it to that).
//
// The count follows the reader's structure: a part is a "Component <id>"
// line of a kind the program knows, at the design's level or in a group's
// member lists (groups within groups too), outside text blocks; a section of
// an unknown kind is passed over with its members, as the reader skips it;
// a stored set ("GenFilter Set" in a design) counts on its own, and one
// nested in a stored set is passed over. Designs are counted as the reader
// takes them: headers with only blank lines between the blocks.

struct DesignCensus {
  int parts = 0;
  std::vector<int> storedSetParts;  // in the order of the file
};

struct ProjectCensus {
  // At most `designLimit` + 1 designs: counting stops at the first design
  // past the limit.
  std::vector<DesignCensus> designs;

  // The most parts one design or stored set holds.
  int largestParts() const;
};

ProjectCensus CountProjectParts(std::string_view text, int designLimit);
