// The common header of a component's section in the project file.
#include <algorithm>
#include <array>
#include <string>

#include "component_base.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/given_keys.h"
#include "core/document/key_value.h"
#include "core/document/lent_buffer.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "core/document/number_text.h"
#include "core/document/release_stamp.h"
#include "core/document/text_format.h"
#include "core/document/unread_lines.h"
#include "core/document/key_list_writers.h"
#include "part_number.h"

namespace {

// Keys made once: every header line of every section is offered to them.
const std::string& PinKey(int i) {
  static const std::array<std::string, 9> keys = {"pt[0]", "pt[1]", "pt[2]", "pt[3]", "pt[4]",
                                                  "pt[5]", "pt[6]", "pt[7]", "pt[8]"};
  return keys[static_cast<std::size_t>(i)];
}
const std::string& LabelKey(int k) {
  static const std::array<std::string, 3> keys = {"pt[T0]", "pt[T1]", "pt[T2]"};
  return keys[static_cast<std::size_t>(k)];
}

void WritePoint(std::ostream& out, const std::string& key, GridPoint p) {
  WriteKeyInts(out, "  " + key, {p.x, p.y});
}

// A point past the drawing range is moved to its edge and noted in
// `clamped` for the load warning, as the file held it.
bool ReadPoint(std::string& line, const std::string& key, GridPoint& p, std::vector<std::string>& clamped) {
  int xy[2] = {p.x, p.y};
  if (!ReadKeyInts(line, key, xy)) return false;
  p = ClampToDrawingRange({xy[0], xy[1]});
  if (p.x != xy[0] || p.y != xy[1]) {
    const std::string used = FmtInt(p.x).str() + " " + FmtInt(p.y).str();
    clamped.push_back(RefusedTextNote(key, HeldTextOr(key, FmtInt(xy[0]).str() + " " + FmtInt(xy[1]).str()), used));
  }
  return true;
}

// The line stands where a header line does and is one: a key of the
// header (those LoadHeaderLine reads), or an opening line again (the
// section's own, or the body's).
bool IsHeaderLine(std::string_view line) {
  const std::size_t indent = line.find_first_not_of(' ');
  if (indent == std::string_view::npos || indent > 2) return false;
  line.remove_prefix(indent);
  if (line.starts_with("{")) return true;
  const std::string_view key = line.substr(0, line.find('='));
  if (key.size() == line.size()) return false;
  static constexpr std::array<std::string_view, 9> kKeys = {
      "release", kPartNumber.key, "gname", "page", "rot", "optM", "optToTransferFunction", "optToImpedance",
      "optToRadiator"};
  return key.starts_with("pt[") || std::find(kKeys.begin(), kKeys.end(), TrimmedBlanks(key)) != kKeys.end();
}

// The key of a point line ("pt[3]", "pt[T0]"), or empty for another line.
std::string_view PointKeyOf(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {};
  const std::string_view key = TrimmedBlanks(line.substr(0, eq));
  return key.starts_with("pt[") ? key : std::string_view();
}

// A point some kind has: a pin (0 the origin, up to the most pins a part
// has) or a label T0 to T2, as the writer spells it.
bool IsPointOfSomeKind(std::string_view key) {
  if (!key.ends_with("]")) return false;
  const std::string_view inner = key.substr(3, key.size() - 4);
  if (inner.size() == 2 && inner[0] == 'T') return inner[1] >= '0' && inner[1] <= '2';
  return inner.size() == 1 && inner[0] >= '0' && inner[0] - '0' <= TComponentBase::kMaxPins;
}

// The header keys, beyond the release, the points and the page, that a
// kind keeps: a ground and a generator no number, role name or optimizer
// mark, and their rotation only where a file turned them from upright; a
// group no number, role name, rotation or optimizer targets. The writer
// writes these and no others, and the reader names any other it meets: a
// value taken but not written would be lost by the next save.
struct HeaderKeys {
  enum class Rotation { Always, WhereTurned, Never };
  bool number = true;
  bool roleName = true;
  Rotation rotation = Rotation::Always;
  bool mark = true;
  bool targets = true;
};

HeaderKeys HeaderKeysOf(int typeId) {
  using Rotation = HeaderKeys::Rotation;
  if (typeId == CT_GROUP) return {false, false, Rotation::Never, true, false};
  if (typeId == CT_GND || typeId == CT_GENERATOR) return {false, false, Rotation::WhereTurned, false, false};
  return {};
}

bool IsTargetKey(std::string_view key) {
  return key == "optToTransferFunction" || key == "optToImpedance" || key == "optToRadiator";
}

}  // namespace

void TComponentBase::Save(std::ostream& out) { SaveHeader(out); }

void TComponentBase::Load(std::istream& in) { LoadHeader(in); }

void TComponentBase::SaveHeader(std::ostream& out) {
  std::copy(std::begin(kRelease), std::end(kRelease), release.begin());
  WriteHeaderLines(out);
}

void TComponentBase::WriteHeaderLines(std::ostream& out) const {
  out << " Component " << FmtInt(typeId) << "\n {\n";
  WriteHeaderKeys(out);
  headerKept.Write(out);
}

void TComponentBase::WriteHeaderKeys(std::ostream& out) const {
  WriteKeyInts(out, "  release", release);
  for (int i = 0; i <= lastPinIndex; ++i) WritePoint(out, PinKey(i), pt[i]);
  for (int k = 0; k < labelCount && k < 3; ++k) WritePoint(out, LabelKey(k), pt[9 + k]);

  const HeaderKeys keeps = HeaderKeysOf(typeId);
  using Rotation = HeaderKeys::Rotation;
  if (keeps.number) WriteKeyInt(out, "  num", num);
  if (keeps.roleName) WriteKeyString(out, " gname", gname, " ");
  WriteKeyInt(out, "  page", page);
  if (keeps.rotation == Rotation::Always || (keeps.rotation == Rotation::WhereTurned && rot != kUprightRot))
    WriteKeyInt(out, "  rot", rot);
  if (keeps.mark) WriteKeyInt(out, "  optM", optM);
  if (!keeps.targets) return;
  if (optToTransferFunction) WriteKeyInt(out, "  optToTransferFunction", 1);
  if (optToImpedance) WriteKeyInt(out, "  optToImpedance", 1);
  if (std::find(optToRadiator.begin(), optToRadiator.end(), true) != optToRadiator.end()) {
    WriteKeyBlankBefore(out, "  optToRadiator", optToRadiator, [](bool flag) { return flag ? '1' : '0'; });
  }
}

void TComponentBase::WriteBodyEnd(std::ostream& out) const {
  bodyKept.Write(out);
  out << "  }\n }\n";
}

bool TComponentBase::LoadHeader(std::istream& in) {
  Lent<std::string> lent;
  std::string& line = *lent;
  bool bodyFollows = false;
  // Every section has a body after its header: a closing line before it
  // closes nothing, and an opening line with a header line after it opens
  // nothing. The section's own opening line " {" comes first; an opening
  // line at another depth opens nothing either: no block opens in a header.
  // A line that holds no header key (a newer release's) is kept.
  UnreadLines unread;
  GivenKeys keys;
  bool sectionOpened = false;
  headerKept.clear();
  bodyKept.clear();
  while (ReadLine(in, line)) {
    if (line.starts_with("  {")) {
      std::string next;
      // An opening line shallower than the body's after it (the section's
      // own once read) opens nothing: the body opens here.
      const auto shallowerOpening = [&] {
        const std::string_view held = TrimmedBlanks(next);
        return held == "{" && next.find_first_not_of(" \t") < (sectionOpened ? 2U : 1U);
      };
      if (PeekLine(in, next) && IsHeaderLine(next) && !shallowerOpening()) {
        unread.SkipStrayOpening(in, line);
        continue;
      }
      while (PeekLine(in, next) && shallowerOpening() && ReadLine(in, next)) unread.SkipStrayOpening(in, next);
      bodyFollows = true;
      break;
    }
    const std::string_view text = TrimmedBlanks(line);
    if (text == "{") {
      if (!sectionOpened && line.starts_with(" {")) {
        sectionOpened = true;
      } else {
        unread.SkipStrayOpening(in, line);
      }
      continue;
    }
    if (text == "}") {
      unread.SkipStrayClosing(in, line);
      continue;
    }
    keys.See(in, line);
    ReadOrKeepHeaderLine(line, in);
  }
  unread.NoteAll();
  keys.NoteAll();
  ReportClampedPoints();
  return bodyFollows;
}

void TComponentBase::ReportClampedPoints() {
  ReportPartNotes(*this, clampedPoints_);
  clampedPoints_.clear();
}

void TComponentBase::ReadOrKeepHeaderLine(std::string& line, std::istream& in) {
  if (LoadHeaderLine(line, in)) return;
  // A pin or label the kind does not have is one of another kind (files of
  // the format give a label to parts that show none): kept and written
  // back, as a newer release's key. A point no kind has is named.
  if (const std::string_view key = PointKeyOf(line); !key.empty()) {
    if (IsPointOfSomeKind(key)) {
      headerKept.Keep(in, line);
    } else {
      clampedPoints_.push_back(RefusedLineNote(
          line, "no point", "the points run pt[0] to pt[" + FmtInt(kMaxPins).str() + "] and pt[T0] to pt[T2]"));
    }
    return;
  }
  if (!IsHeaderLine(line)) headerKept.Keep(in, line);
}

bool TComponentBase::LoadHeaderLine(std::string& line, std::istream& in) {
  if (ReadKeyInts(line, "release", release)) return true;
  // Most header lines are points: only they begin "pt[", and they are
  // offered only to the points.
  if (const std::size_t at = line.find_first_not_of(" \t"); at != std::string::npos && line.compare(at, 3, "pt[") == 0) {
    for (int i = 0; i <= lastPinIndex; ++i)
      if (ReadPoint(line, PinKey(i), pt[i], clampedPoints_)) return true;
    for (int k = 0; k < labelCount && k < 3; ++k)
      if (ReadPoint(line, LabelKey(k), pt[9 + k], clampedPoints_)) return true;
    return false;
  }
  if (RefusesKeyItsKindLacks(line, in)) return true;
  int value = 0;
  // A pasted or cloned copy keeps its fresh number; the one it copies
  // moves its references (see the reference pairs).
  if (ReadKeyChecked(line, kPartNumber, GetRenumberOnLoad() ? loadedNum : num)) return true;
  std::string text;
  if (ReadKeyString(line, in, "gname", text)) {
    SetGName(std::move(text));
    return true;
  }
  if (ReadKeyInt(line, "page", value)) {
    page = std::clamp(value, 0, 9);
    if (page != value) NoteHeldValue("page", value, FmtInt(page).str());
    return true;
  }
  if (ReadKeyInt(line, "rot", value)) {
    rot = value >= 0 && value <= 3 ? value : 0;
    if (rot != value) NoteHeldValue("rot", value, FmtInt(rot).str());
    return true;
  }
  if (ReadKeyBool(line, "optM", optM)) return true;
  if (ReadKeyBool(line, "optToTransferFunction", optToTransferFunction)) return true;
  if (ReadKeyBool(line, "optToImpedance", optToImpedance)) return true;
  if (ReadKeyBools(line, "optToRadiator", optToRadiator)) return true;
  return false;
}

bool TComponentBase::RefusesKeyItsKindLacks(std::string& line, std::istream& in) {
  const HeaderKeys keeps = HeaderKeysOf(typeId);
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  const std::string_view key = TrimmedBlanks(std::string_view(line).substr(0, eq));
  constexpr std::string_view kDetails = "a key this kind of part does not keep";
  if (key == "gname" && !keeps.roleName) {
    std::string text;
    ReadKeyString(line, in, "gname", text);
    clampedPoints_.push_back(RefusedTextNote(key, text, "\"" + gname + "\"", kDetails));
    return true;
  }
  std::string used;
  if (key == kPartNumber.key && !keeps.number) used = FmtInt(num).str();
  if (key == "rot" && keeps.rotation == HeaderKeys::Rotation::Never) used = FmtInt(rot).str();
  if (key == "optM" && !keeps.mark) used = "0";
  if (IsTargetKey(key) && !keeps.targets) used = "no target";
  if (used.empty()) return false;
  clampedPoints_.push_back(RefusedLineNote(line, used, kDetails));
  return true;
}
