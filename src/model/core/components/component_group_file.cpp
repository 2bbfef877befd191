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
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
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

void TComponentGroup::Load(std::istream& in) {
  current_ = nullptr;
  lists_.clear();
  int readIndex = 0;
  long long listsLeftOut = 0;
  long long leftOutFrom = 0, leftOutTo = 0;  // the lines of the value sets left out
  if (LoadHeader(in)) {
    std::string line;
    // A list without its end marker took the next list's first line.
    bool listBegun = false;
    GivenKeys keys;
    int depth = 0;  // of blocks opened among the group's own lines
    bool ownLinesEnded = false;
    bool listClosingDue = false;  // a value set's closing line follows its end marker
    while (listBegun || ReadLine(in, line)) {
      // Case matters: "ComponentList" never matches the list's end marker.
      const bool listLine = listBegun || Holds(line, "ComponentList");
      listBegun = false;
      if (!listLine && Holds(line, kEndOfGroup)) break;
      if (listLine && ListCount() >= kMaxGroupLists) {
        if (listsLeftOut++ == 0) leftOutFrom = LinesRead(in);
        const TComponentLList::LoadEnd end = SkipList(in, line);
        const bool endTaken = end == TComponentLList::LoadEnd::NextList || end == TComponentLList::LoadEnd::GroupEnd;
        leftOutTo = LinesRead(in) - (endTaken ? 1 : 0);
        if (endTaken) {
          NoteRefusal(MissingEndMarkerNote("value set " + std::to_string(kMaxGroupLists + listsLeftOut),
                                           LinesRead(in), line,
                                           end == TComponentLList::LoadEnd::NextList
                                               ? "where the next value set begins"
                                               : "the group's end"));
        }
        if (end == TComponentLList::LoadEnd::GroupEnd) break;
        listBegun = end == TComponentLList::LoadEnd::NextList;
        continue;
      }
      if (listLine) {
        lists_.push_back(std::make_unique<TComponentLList>(this));
        const TComponentLList::LoadEnd end = lists_.back()->Load(in);
        if (owner && owner->components.readPastCapacity) break;
        if (end == TComponentLList::LoadEnd::GroupEnd) break;
        listBegun = end == TComponentLList::LoadEnd::NextList;
        listClosingDue = end == TComponentLList::LoadEnd::Marker;
        continue;
      }
      keys.See(in, line);
      const auto offer = [&](std::string& l) {
        ReadKeyInt(l, "index", readIndex);
        ReadKeyBool(l, "showNickName", showNickName);
        ReadKeyBool(l, "showdList", showdList);
        ReadKeyBool(l, "useAdvWizard", useAdvWizard);
        ReadKeyChoice(l, "wizardType", wizardType, ChoiceRange{0, kHighestWizardType});
      };
      // Only a line of the group's own is kept: one inside a block opened
      // among them, or after a closing line that ended them, is not.
      const std::string_view trimmed = TrimmedBlanks(line);
      if (trimmed.empty()) continue;
      if (std::exchange(listClosingDue, false) && trimmed == "}") continue;
      if (trimmed == "{" || trimmed == "}") {
        depth += trimmed == "{" ? 1 : -1;
        ownLinesEnded = ownLinesEnded || depth < 0;
      } else if (depth != 0 || ownLinesEnded) {
        offer(line);
      } else {
        bodyKept.KeepUntaken(in, line, offer);
      }
    }
    keys.NoteAll();
  }
  if (listsLeftOut > 0)
    NoteRefusal(std::to_string(listsLeftOut) + " value sets past the " + std::to_string(kMaxGroupLists) +
                " a group keeps were not read (lines " + std::to_string(leftOutFrom) + " to " +
                std::to_string(leftOutTo) + ")");
  // Every group has a current list, so drawing, filing and ungrouping
  // always have one to work on; a stale index names the list really used.
  if (lists_.empty()) lists_.push_back(std::make_unique<TComponentLList>(this));
  const int count = ListCount();
  index = readIndex >= 0 && readIndex < count ? readIndex : count - 1;
  if (index != readIndex) NoteHeldValue("index", readIndex, FmtInt(index).str());
  current_ = lists_[static_cast<std::size_t>(index)].get();
}
