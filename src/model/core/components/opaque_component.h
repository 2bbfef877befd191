#pragma once
#include <istream>
#include <ostream>
#include <string>

#include "component_base.h"

// Stands in for a component kind whose own class does not exist yet: it reads
// the common header (so it can be numbered, paged, hit-tested and filed by
// type) and keeps the rest of its section verbatim, so a project survives a
// read and write unchanged.
class OpaqueComponent : public TComponentBase {
 public:
  OpaqueComponent(int typeId, TGenFilter* owner);

  // Reads the section after its " Component N" line, up to the line where
  // the braces balance again (or the end of the file).
  void Load(std::istream& in) override;
  // As read, byte for byte, while the header fields are unchanged; else the
  // header from the fields (with the release stamp read) and the kept body.
  void Save(std::ostream& out) override;

 private:
  std::string section_;       // lines from " {" on, each ending in LF
  std::size_t bodyStart_ = std::string::npos;  // offset of the "  {" line
  std::string closing_;       // closes a section the file cut short
  std::string headerAsRead_;  // the header as the fields gave it after reading
  bool loaded_ = false;
};

// Passes over a refused section by the same brace rule, after its
// " Component N" line was consumed.
void SkipSection(std::istream& in);
