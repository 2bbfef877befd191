// The group section of the project file: the group frame, its member lists
// with their texts, and every member's own section.
#include <string_view>

#include "component_array.h"
#include "component_group.h"
#include "core/document/gen_filter.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "opaque_component.h"
#include "core/document/program_values.h"
#include "core/document/text_format.h"

namespace {

constexpr std::string_view kEndOfList = "<##++--ENDOFCOMPONENTLIST--++##>";
constexpr std::string_view kEndOfGroup = "<##++--ENDOFCOMPONENTGROUP--++##>";
constexpr int kHighestWizardType = TComponentGroup::WT_PASSIVE_HPLP;

bool Holds(const std::string& line, std::string_view what) {
  return line.find(what) != std::string::npos;
}

}  // namespace

void TComponentLList::Save(std::ostream& out) {
  out << "   ComponentList\n   {\n";
  WriteKeyString(out, "    dText", dText, "    ");
  WriteKeyString(out, "    nickName", nickName, "    ");
  for (TComponentBase* m = first; m; m = m->next) m->Save(out);
  out << "   " << kEndOfList << "\n   }\n";
}

void TComponentLList::Load(std::istream& in) {
  TGenFilter* design = owner ? owner->owner : nullptr;
  std::string line;
  std::string text;
  while (ReadLine(in, line)) {
    if (Holds(line, kEndOfList)) break;
    if (ReadKeyString(line, in, "dText", text)) {
      CutTextField(text, kMaxDText);
      dText = text;
    } else if (ReadKeyString(line, in, "nickName", text)) {
      CutTextField(text, kMaxNickName);
      nickName = text;
    } else if (Holds(line, "Component")) {
      TComponentBase* member = design ? CreateReadComponent(std::string_view(line), design) : nullptr;
      // A design past its part limit is read no further.
      if (design && design->components.readPastCapacity) return;
      if (!member) {
        SkipSection(in);
        continue;
      }
      Append(member);
      LoadComponentSection(*member, in);
      if (design->components.readPastCapacity) return;  // in a group among the members
      // A renumbered copy must see the members read so far.
      if (GetRenumberOnLoad()) design->components.Rebuild();
    }
  }
}

void TComponentGroup::Save(std::ostream& out) {
  SaveHeader(out);
  out << "  {\n";
  WriteKeyInt(out, "  index", std::max(CurrentPosition(), 0));
  WriteKeyInt(out, "  showNickName", showNickName);
  WriteKeyInt(out, "  showdList", showdList);
  WriteKeyInt(out, "  wizardType", wizardType);
  WriteKeyInt(out, "  useAdvWizard", useAdvWizard);
  for (const auto& list : lists_) list->Save(out);
  out << "  " << kEndOfGroup << "\n  }\n }\n";
}

void TComponentGroup::Load(std::istream& in) {
  current_ = nullptr;
  lists_.clear();
  int readIndex = 0;
  if (LoadHeader(in)) {
    std::string line;
    while (ReadLine(in, line)) {
      if (Holds(line, kEndOfGroup)) break;
      // Case matters: "ComponentList" never matches the list's end marker.
      if (Holds(line, "ComponentList")) {
        lists_.push_back(std::make_unique<TComponentLList>(this));
        lists_.back()->Load(in);
        if (owner && owner->components.readPastCapacity) break;
        continue;
      }
      ReadKeyInt(line, "index", readIndex);
      ReadKeyBool(line, "showNickName", showNickName);
      ReadKeyBool(line, "showdList", showdList);
      ReadKeyBool(line, "useAdvWizard", useAdvWizard);
      int type = wizardType;
      if (ReadKeyInt(line, "wizardType", type))
        wizardType = static_cast<unsigned char>(type >= 0 && type <= kHighestWizardType ? type : 0);
    }
  }
  // Every group has a current list, so drawing, filing and ungrouping
  // always have one to work on; a stale index names the list really used.
  if (lists_.empty()) lists_.push_back(std::make_unique<TComponentLList>(this));
  const int count = ListCount();
  index = readIndex >= 0 && readIndex < count ? readIndex : count - 1;
  current_ = lists_[static_cast<std::size_t>(index)].get();
}
