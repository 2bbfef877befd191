// The group section of the project file: the group frame, its member lists
// with their texts, and every member's own section.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "component_array.h"
#include "component_group.h"
#include "component_group_limits.h"
#include "component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/given_keys.h"
#include "core/document/given_records.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/line_reader.h"
#include "core/document/loaded_values.h"
#include "opaque_component.h"
#include "core/document/program_values.h"
#include "core/document/text_format.h"
#include "core/document/typed_number.h"
#include "core/document/braced_block.h"
#include "core/document/loaded_values.h"
#include "core/document/unread_lines.h"

namespace {

constexpr std::string_view kEndOfList = "<##++--ENDOFCOMPONENTLIST--++##>";
constexpr std::string_view kEndOfGroup = "<##++--ENDOFCOMPONENTGROUP--++##>";
constexpr int kHighestWizardType = TComponentGroup::WT_PASSIVE_HPLP;

bool Holds(const std::string& line, std::string_view what) {
  return line.find(what) != std::string::npos;
}

// A member's header line that opens a group of its own.
bool OpensGroup(const std::string& line) {
  const auto tokens = SplitTokens(line);
  return tokens.size() == 2 && tokens[0] == "Component" && readFileInteger(tokens[1]) == CT_GROUP;
}

// Passes over a list's lines through its end marker, its members' groups
// with their lists and texts included. A list without its marker ends where
// the next list or its group's end begins: `line` then holds that line.
TComponentLList::LoadEnd SkipList(std::istream& in, std::string& line) {
  using LoadEnd = TComponentLList::LoadEnd;
  // Per member group open, innermost last: whether a list of it is open.
  std::vector<bool> groups;
  bool inText = false;
  while (ReadLine(in, line)) {
    if (inText) {
      inText = !EndsMultiLineValue(line);
    } else if (Holds(line, kEndOfGroup)) {
      if (groups.empty()) return LoadEnd::GroupEnd;
      groups.pop_back();
    } else if (Holds(line, kEndOfList)) {
      if (groups.empty()) return LoadEnd::Marker;
      groups.back() = false;
    } else if (Holds(line, "ComponentList")) {
      if (groups.empty()) return LoadEnd::NextList;
      groups.back() = true;
    } else if (OpensGroup(line)) {
      groups.push_back(false);
    } else {
      inText = StartsMultiLineValue(line);
    }
  }
  return LoadEnd::Stopped;
}

// The first line that is not blank after the one ReadLine read last from
// `in`, leaving the stream where it was; false at the end (or where the
// stream cannot go back).
bool NextTextLine(std::istream& in, std::string& next) {
  StreamPlace place(in);
  if (!place.CanReturn()) return false;
  bool read = ReadLine(in, next);
  while (read && TrimmedBlanks(next).empty()) read = ReadLine(in, next);
  place.Return();
  return read;
}

// Whether the lines after the one ReadLine read last from `in` end or go
// on at a section's depth (one blank in, or none) or open a part's values
// again ("  {"): a closing line before them ends the group's values, where
// a group given without its end marker ends.
bool ValuesEndHere(std::istream& in) {
  std::string next;
  return !NextTextLine(in, next) || next.find_first_not_of(" \t") <= 1 || next.starts_with("  {");
}

// Whether the closing line ReadLine read last from `in` is a value set's
// own ("   }") given without its end marker: the next set or the group's
// end marker follows it.
bool ClosesListWithoutMarker(std::istream& in, const std::string& line) {
  std::string next;
  return line.find_first_not_of(" \t") == 3 && NextTextLine(in, next) &&
         (Holds(next, "ComponentList") || Holds(next, kEndOfGroup));
}

// The lines after a group's end marker: the values' closing line ("  }",
// unless `valuesOpen` is false: it came before), then the section's
// (" }"), which is left to the reader of the section. True when an opening
// line where the values' stood opens them again (named through `blocks`);
// any other lone brace opens or closes nothing. A line that is no lone
// brace is left to the reader of the section too.
bool ValuesGivenAgain(std::istream& in, PartValuesBlocks& blocks, UnreadLines& stray, bool valuesOpen) {
  std::string line;
  while (PeekLine(in, line)) {
    const std::string_view held = TrimmedBlanks(line);
    const std::size_t depth = line.find_first_not_of(" \t");
    const bool blank = held.empty(), opening = held == "{";
    if (!blank && !opening && (held != "}" || depth < 2)) return false;
    ReadLine(in, line);
    if (blank) continue;
    if (depth == 2 && opening != valuesOpen) {
      valuesOpen = opening;
      if (blocks.See(in, line)) return true;
      continue;
    }
    if (opening) {
      stray.SkipStrayOpening(in, line);
    } else {
      stray.SkipStrayClosing(in, line);
    }
  }
  return false;
}

}  // namespace

void TComponentLList::Save(std::ostream& out) {
  out << "   ComponentList\n   {\n";
  WriteKeyString(out, "    dText", dText, "    ");
  WriteKeyString(out, "    nickName", nickName, "    ");
  for (TComponentBase* m = first; m; m = m->next) m->Save(out);
  out << "   " << kEndOfList << "\n   }\n";
}

TComponentLList::LoadEnd TComponentLList::Load(std::istream& in) {
  TGenFilter* design = owner ? owner->owner : nullptr;
  // A list holds the texts its file gives it, none it never held.
  dText.clear();
  nickName.clear();
  std::string line;
  std::string text;
  // Lines of none of the list's kinds are the rest of a member a stray
  // closing line ended, or stand outside every member.
  UnreadLines unread = UnreadLines::Outside("not inside any part", /*loneBracesHoldNothing=*/true);
  GivenKeys keys;
  bool opened = false;
  // A member's reader may leave its section's closing line (" }") to the
  // list; any other lone brace opens or closes nothing.
  bool closingMayFollow = false;
  LoadEnd end = LoadEnd::Stopped;
  while (ReadLine(in, line)) {
    if (Holds(line, kEndOfList)) {
      end = LoadEnd::Marker;
      break;
    }
    // Case matters: "ComponentList" never matches the group's end marker.
    if (Holds(line, "ComponentList") || Holds(line, kEndOfGroup)) {
      end = Holds(line, kEndOfGroup) ? LoadEnd::GroupEnd : LoadEnd::NextList;
      NoteMissingEnd(line, LinesRead(in), end == LoadEnd::NextList);
      break;
    }
    const std::string_view trimmed = TrimmedBlanks(line);
    if (trimmed.empty()) continue;
    // The list's own opening line.
    const bool opening = !opened && trimmed == "{";
    opened = true;
    if (opening) continue;
    if (!unread.InRun() && (trimmed == "{" || trimmed == "}")) {
      if (trimmed == "{") {
        unread.SkipStrayOpening(in, line);
      } else if ((!std::exchange(closingMayFollow, false) || line.find_first_not_of(" \t") != 1) &&
                 !ClosesListWithoutMarker(in, line)) {
        unread.SkipStrayClosing(in, line);
      }
      closingMayFollow = false;
      continue;
    }
    closingMayFollow = false;
    keys.See(in, line);
    if (ReadKeyString(line, in, "dText", text)) {
      CutTextField(text, kMaxDText);
      dText = text;
    } else if (ReadKeyString(line, in, "nickName", text)) {
      CutTextField(text, kMaxNickName);
      nickName = text;
    } else if (Holds(line, "Component")) {
      TComponentBase* member = design ? CreateReadComponent(std::string_view(line), design, LinesRead(in)) : nullptr;
      // A design past its part limit is read no further.
      if (design && design->components.readPastCapacity) return LoadEnd::Stopped;
      if (!member) {
        SkipSection(in);
        continue;
      }
      Append(member);
      LoadComponentSection(*member, in);
      closingMayFollow = true;
      if (design->components.readPastCapacity) return LoadEnd::Stopped;  // in a group among the members
      // A renumbered copy must see the members read so far.
      if (GetRenumberOnLoad()) design->components.Rebuild();
    } else {
      unread.Skip(in, line);
      continue;
    }
    unread.EndRun();
  }
  unread.NoteAll();
  keys.NoteAll();
  if (!in) NoteCutInside("value set " + std::to_string(owner ? owner->ListCount() : 1) + " \"" + nickName + "\"");
  return end;
}

void TComponentLList::NoteMissingEnd(const std::string& line, long long number, bool nextList) const {
  const int place = owner ? owner->ListCount() : 1;
  NoteRefusal(MissingEndMarkerNote("value set " + std::to_string(place) + " \"" + nickName + "\"", number, line,
                                   nextList ? "where the next value set begins" : "the group's end"));
}

void TComponentGroup::Save(std::ostream& out) {
  SaveHeader(out);
  out << "  {\n";
  WriteKeyInt(out, "  index", std::max(CurrentPosition(), 0));
  WriteKeyInt(out, "  showNickName", showNickName);
  WriteKeyInt(out, "  showdList", showdList);
  WriteKeyInt(out, "  wizardType", wizardType);
  WriteKeyInt(out, "  useAdvWizard", useAdvWizard);
  bodyKept.Write(out);
  for (const auto& list : lists_) list->Save(out);
  out << "  " << kEndOfGroup << "\n  }\n }\n";
}

// What reading a group's values blocks gathers over all of them.
struct TComponentGroup::ValuesRead {
  int index = 0;
  long long listsLeftOut = 0;
  long long leftOutFrom = 0, leftOutTo = 0;  // the lines of the value sets left out
  // Lone braces that open or close no block.
  UnreadLines stray;
};

void TComponentGroup::Load(std::istream& in) {
  current_ = nullptr;
  lists_.clear();
  ValuesRead read;
  if (LoadHeader(in)) {
    // A values block given again after the first one closed is read over
    // it, named as any part's (its value sets follow the earlier ones).
    PartValuesBlocks blocks(LinesRead(in));
    for (;;) {
      const ValuesEnd end = ReadValues(in, read);
      if (end == ValuesEnd::ValuesClosed) blocks.See(in, "  }");
      if (end != ValuesEnd::Marker && end != ValuesEnd::ValuesClosed) break;
      if (!ValuesGivenAgain(in, blocks, read.stray, end == ValuesEnd::Marker)) break;
    }
    read.stray.NoteAll();
  }
  if (read.listsLeftOut > 0)
    NoteRefusal(std::to_string(read.listsLeftOut) + " value sets past the " + std::to_string(kMaxGroupLists) +
                " a group keeps were not read (lines " + std::to_string(read.leftOutFrom) + " to " +
                std::to_string(read.leftOutTo) + ")");
  // Every group has a current list, so drawing, filing and ungrouping
  // always have one to work on; a stale index names the list really used.
  if (lists_.empty()) lists_.push_back(std::make_unique<TComponentLList>(this));
  const int count = ListCount();
  index = read.index >= 0 && read.index < count ? read.index : count - 1;
  if (index != read.index) NoteHeldValue("index", read.index, FmtInt(index).str());
  current_ = lists_[static_cast<std::size_t>(index)].get();
}

TComponentGroup::ValuesEnd TComponentGroup::ReadValues(std::istream& in, ValuesRead& read) {
  std::string line;
  // A list without its end marker took the next list's first line.
  bool listBegun = false;
  GivenKeys keys;
  bool listClosingDue = false;  // a value set's closing line follows its end marker
  ValuesEnd ended = ValuesEnd::Stopped;
  // Where a value set's reader stopped: the group's end ends the values
  // (true); else the next set has begun, or its closing line is due.
  const auto followListEnd = [&](TComponentLList::LoadEnd end) {
    if (end == TComponentLList::LoadEnd::GroupEnd) {
      ended = ValuesEnd::Marker;
      return true;
    }
    listBegun = end == TComponentLList::LoadEnd::NextList;
    listClosingDue = end == TComponentLList::LoadEnd::Marker;
    return false;
  };
  while (listBegun || ReadLine(in, line)) {
    // Case matters: "ComponentList" never matches the list's end marker.
    const bool listLine = listBegun || Holds(line, "ComponentList");
    listBegun = false;
    if (!listLine && Holds(line, kEndOfGroup)) {
      ended = ValuesEnd::Marker;
      break;
    }
    if (listLine && ListCount() >= kMaxGroupLists) {
      if (read.listsLeftOut++ == 0) read.leftOutFrom = LinesRead(in);
      const TComponentLList::LoadEnd end = SkipList(in, line);
      const bool endTaken = end == TComponentLList::LoadEnd::NextList || end == TComponentLList::LoadEnd::GroupEnd;
      read.leftOutTo = LinesRead(in) - (endTaken ? 1 : 0);
      if (endTaken) {
        NoteRefusal(MissingEndMarkerNote("value set " + std::to_string(kMaxGroupLists + read.listsLeftOut),
                                         LinesRead(in), line,
                                         end == TComponentLList::LoadEnd::NextList ? "where the next value set begins"
                                                                                   : "the group's end"));
      }
      if (followListEnd(end)) break;
      continue;
    }
    if (listLine) {
      lists_.push_back(std::make_unique<TComponentLList>(this));
      const TComponentLList::LoadEnd end = lists_.back()->Load(in);
      if (owner && owner->components.readPastCapacity) break;
      if (followListEnd(end)) break;
      continue;
    }
    const std::string_view trimmed = TrimmedBlanks(line);
    if (trimmed.empty()) continue;
    if (std::exchange(listClosingDue, false) && trimmed == "}") continue;
    // No block opens or closes among the group's own lines (its value sets
    // are the lists): a lone brace is named, and the lines after it are
    // read as the group's own.
    if (trimmed == "{") {
      read.stray.SkipStrayOpening(in, line);
      continue;
    }
    if (trimmed == "}") {
      // A group given without its end marker ends at its values' closing
      // line or its section's.
      if (const std::size_t depth = line.find_first_not_of(" \t"); (depth == 1 || depth == 2) && ValuesEndHere(in)) {
        ended = depth == 2 ? ValuesEnd::ValuesClosed : ValuesEnd::SectionClosed;
        break;
      }
      read.stray.SkipStrayClosing(in, line);
      continue;
    }
    keys.See(in, line);
    bodyKept.KeepUntaken(in, line, [&](std::string& l) {
      ReadKeyInt(l, "index", read.index);
      ReadKeyBool(l, "showNickName", showNickName);
      ReadKeyBool(l, "showdList", showdList);
      ReadKeyBool(l, "useAdvWizard", useAdvWizard);
      ReadKeyChoice(l, "wizardType", wizardType, ChoiceRange{0, kHighestWizardType});
    });
  }
  keys.NoteAll();
  return ended;
}

