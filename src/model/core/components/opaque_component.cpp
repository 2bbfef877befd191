#include "opaque_component.h"

#include <sstream>
#include <string_view>

#include "core/document/key_value.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "core/document/text_format.h"

namespace {

constexpr std::string_view kEndMarkerStem = "<##++--ENDOF";
constexpr const char* kEmptyBody = "  {\n  }\n }\n";

struct SectionScan {
  int depth = 0;        // braces open
  bool inText = false;  // inside a multi-line text or data block
  bool closed = false;  // the braces balanced before the end of the file
};

// Reads a section from its " {" line on until the count of "{" and "}"
// lines is back at zero. A text or data block (a key line ending in "=" up
// to the line holding an end marker) is passed over whole, so a name such
// as "}" or a nested member never ends the section early.
SectionScan ReadSection(std::istream& in, std::string* lines) {
  SectionScan scan;
  std::string line;
  while (ReadLine(in, line)) {
    if (lines) {
      lines->append(line);
      lines->push_back('\n');
    }
    if (scan.inText) {
      if (line.find(kEndMarkerStem) != std::string::npos) scan.inText = false;
      continue;
    }
    std::string_view t = TrimmedBlanks(line);
    if (t == "{") {
      ++scan.depth;
    } else if (t == "}") {
      if (--scan.depth <= 0) {
        scan.closed = true;
        break;
      }
    } else if (!t.empty() && t.back() == '=') {
      scan.inText = true;
    }
  }
  return scan;
}

// Pins and labels a fresh stand-in offers before a file says otherwise.
int DefaultPins(int typeId) {
  switch (typeId) {
    case CT_GROUP: case CT_USERNOTE: return 0;
    case CT_GND: return 1;
    default: return 2;
  }
}

}  // namespace

OpaqueComponent::OpaqueComponent(int typeId, TGenFilter* owner)
    : TComponentBase(typeId, DefaultPins(typeId), 6, owner) {
  if (typeId == CT_GROUP) labelCount = 2;
}

void OpaqueComponent::Load(std::istream& in) {
  section_.clear();
  closing_.clear();
  const SectionScan scan = ReadSection(in, &section_);
  if (!scan.closed) {
    // Cut short by the end of the file: close what is open when writing, so
    // the sections after it in a written file stay apart.
    if (scan.inText) closing_ += " " + std::string(kEndOfString) + " \n";
    for (int d = scan.depth; d > 0; --d) closing_ += std::string(static_cast<std::size_t>(d), ' ') + "}\n";
  }

  // Accept every pin and label key, then keep as many as the file held.
  lastPinIndex = kMaxPins;
  labelCount = 3;
  int highestPin = 0;
  int labelsSeen = 0;
  std::istringstream header(section_);
  headerKept.clear();
  bodyStart_ = std::string::npos;
  std::string line;
  while (true) {
    const std::streamoff at = header.tellg();
    if (!ReadLine(header, line)) break;
    if (line.starts_with("  {")) {
      bodyStart_ = static_cast<std::size_t>(at);
      break;
    }
    for (int i = 1; i <= kMaxPins; ++i)
      if (KeyMatches(line, "pt[" + std::string(FmtInt(i).view()) + "]")) highestPin = std::max(highestPin, i);
    for (int k = 0; k < 3; ++k)
      if (KeyMatches(line, "pt[T" + std::string(FmtInt(k).view()) + "]")) labelsSeen = std::max(labelsSeen, k + 1);
    ReadOrKeepHeaderLine(line, header);
  }
  ReportClampedPoints();
  lastPinIndex = highestPin;
  labelCount = labelsSeen;
  UpdateGeometry();

  // Remember the header as the file had it: a renumbered copy wrote the
  // number it was read with.
  const bool renumbered = GetRenumberOnLoad();
  if (renumbered) std::swap(num, loadedNum);
  std::ostringstream text;
  WriteHeaderLines(text);
  headerAsRead_ = text.str();
  if (renumbered) std::swap(num, loadedNum);
  loaded_ = true;
}

void OpaqueComponent::Save(std::ostream& out) {
  if (!loaded_) {
    SaveHeader(out);
    out << kEmptyBody;
    return;
  }
  std::ostringstream header;
  WriteHeaderLines(header);
  if (header.str() == headerAsRead_) {
    out << " Component " << FmtInt(typeId) << '\n' << section_ << closing_;
    return;
  }
  out << header.str();
  if (bodyStart_ != std::string::npos)
    out << std::string_view(section_).substr(bodyStart_) << closing_;
  else
    out << kEmptyBody;
}

void SkipSection(std::istream& in) { ReadSection(in, nullptr); }
