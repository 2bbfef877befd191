// What a design's fields cannot hold is named when the file is read, so a
// save after the open never drops it without a word; and what a group's
// value sets can grow to is bounded, so a save writes a file that opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/components/component_group.h"
#include "core/components/component_group_limits.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/loaded_values.h"
#include "core/document/project_file.h"
#include "file_bytes.h"
#include "project_read_back.h"
#include "recording_context.h"
#include "test_environment.h"

namespace {

std::string WrittenFile(const std::string& name, const std::string& text) {
  const std::string path = MakeTestDir("what_a_read_keeps") + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::vector<std::string> Shown(RecordingContext& ctx, const std::string& caption) {
  std::vector<std::string> texts;
  for (const auto& s : ctx.script().shown)
    if (s.caption == caption) texts.push_back(s.text);
  return texts;
}

// `count` empty value sets, each with its end marker.
std::string EmptyLists(int count) {
  std::string lists;
  for (int i = 0; i < count; ++i) lists += "   ComponentList\n   {\n   <##++--ENDOFCOMPONENTLIST--++##>\n   }\n";
  return lists;
}

// The set blocks of sets.kav with their set numbers as given.
std::string WithSets(const std::vector<int>& setNums) {
  const std::string text = FileBytes(TestDataPath("shell/sets.kav"));
  const std::size_t first = text.find("GenFilter Set");
  const std::size_t second = text.find("GenFilter Set", first + 1);
  const std::string set = text.substr(first, second - first);  // " setNum=2" in it
  std::string sets;
  for (int n : setNums) {
    std::string copy = set;
    copy.replace(copy.find(" setNum=2"), 9, " setNum=" + std::to_string(n));
    sets += copy;
  }
  return text.substr(0, first) + sets + "}\n";
}

}  // namespace

// A nickname or description longer than its field is cut to it, and the cut
// is named in the load warning.
TEST(WhatAReadKeeps, ATextLongerThanItsFieldIsNamed) {
  const std::string nick(60, 'n');
  const std::string description(301, 'd');
  const std::string path =
      WrittenFile("texts.kav", "GenFilter\n{\n nickName=\n" + nick + "\n <##++--ENDOFSTRING--++##> \n description=\n" +
                                   description + "\n <##++--ENDOFSTRING--++##> \n}\n");
  RecordingContext ctx;
  ProjectReadResult read = ReadProjectFile(path, ctx);
  ASSERT_EQ(read.designs.size(), 1u);
  EXPECT_EQ(read.designs[0]->nickName, nick.substr(0, TGenFilter::kMaxShortText));
  EXPECT_EQ(read.designs[0]->description, description.substr(0, TGenFilter::kMaxDescription));
  EXPECT_EQ(Shown(ctx, "Open project"),
            std::vector<std::string>{RefusedValuesInFileText(
                path, {"nickName=" + std::string(18, 'n') + "..." + std::string(18, 'n') +
                           " (60 characters, the text cut to 49 characters is used)",
                       "description=" + std::string(18, 'd') + "..." + std::string(18, 'd') +
                           " (301 characters, the text cut to 199 characters is used)"})});
}

// The format has eight stored-set slots: a ninth set, or a second one in a
// slot, takes a slot whose set is then not kept, and that is named.
TEST(WhatAReadKeeps, AStoredSetThatIsNotKeptIsNamed) {
  const struct Case {
    const char* what;
    std::vector<int> setNums;
    std::vector<std::string> notes;
    int sets;  // kept
  } cases[] = {
      {"eight sets", {1, 2, 3, 4, 5, 6, 7, 8}, {}, 8},
      {"a ninth", {1, 2, 3, 4, 5, 6, 7, 8, 9},
       {"the stored set at line 197 takes slot 8 of the 8: the one read there before it is not kept"}, 8},
      {"two in one slot", {2, 2},
       {"the stored set at line 43 takes slot 2 of the 8: the one read there before it is not kept"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WrittenFile("sets.kav", WithSets(c.setNums));
    RecordingContext ctx;
    ProjectReadResult read = ReadProjectFile(path, ctx);
    ASSERT_EQ(read.designs.size(), 1u);
    int kept = 0;
    for (int k = 1; k < TGenFilter::kSetSlots; ++k) kept += read.designs[0]->StoredSet(k) ? 1 : 0;
    EXPECT_EQ(kept, c.sets);
    if (c.notes.empty()) {
      EXPECT_TRUE(ctx.script().shown.empty());
    } else {
      EXPECT_EQ(Shown(ctx, "Open project"), std::vector<std::string>{RefusedValuesInFileText(path, c.notes)});
    }
  }
}

// A group's value sets past its bound are named and not read; the design
// saved then is read again whole, without a word, and holds no text the
// file did not.
TEST(WhatAReadKeeps, AGroupsValueSetsAreBounded) {
  std::string text = FileBytes(TestDataPath("shell/parts_in_groups_and_sets.kav"));
  // Into the outer group, after its one list.
  text.insert(text.rfind("  <##++--ENDOFCOMPONENTGROUP--++##>"), EmptyLists(kMaxGroupLists + 1));
  const std::string path = WrittenFile("lists.kav", text);
  RecordingContext ctx;
  ProjectReadResult read = ReadProjectFile(path, ctx);
  ASSERT_EQ(read.designs.size(), 1u);
  const std::vector<std::string> shown = Shown(ctx, "Load component");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("2 value sets past the 1000 a group keeps were not read (lines 4106 to 4112)"),
            std::string::npos)
      << shown[0];
  const TComponentGroup* outer = nullptr;
  for (TComponentBase* c : read.designs[0]->components.list(CL_TOPLEVEL))
    if (c->typeId == CT_GROUP) outer = static_cast<const TComponentGroup*>(c);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->ListCount(), kMaxGroupLists);
  EXPECT_EQ(outer->List(1).dText, "");
  EXPECT_EQ(outer->List(1).nickName, "");

  const std::string saved = SavedWithSets(*read.designs[0]);
  EXPECT_EQ(saved.find("Description"), std::string::npos);
  const std::string again = WrittenFile("again.kav", saved);
  RecordingContext second;
  ProjectReadResult reread = ReadProjectFile(again, second);
  EXPECT_TRUE(second.script().shown.empty());
  ASSERT_EQ(reread.designs.size(), 1u);
  EXPECT_TRUE(SavedWithSets(*reread.designs[0]) == saved);
}

// A value set past the bound without its end marker ends at its group's
// end, as a set read does: its member group's lists and the group's own
// end are passed over whole, the parts after the group read, and both the
// sets left out and the missing marker named.
TEST(WhatAReadKeeps, AValueSetPastTheBoundEndsAtItsGroupsEnd) {
  const std::string fixture = FileBytes(TestDataPath("shell/parts_in_groups_and_sets.kav"));
  const std::string groupEnd = "  <##++--ENDOFCOMPONENTGROUP--++##>";
  // The inner group, whole: its header through its section's closing line.
  const std::size_t innerFrom = fixture.find(" Component 1\n", fixture.find(" Component 1\n") + 1);
  const std::size_t innerTo = fixture.find(" }\n", fixture.find(groupEnd)) + 3;
  const std::string inner = fixture.substr(innerFrom, innerTo - innerFrom);
  const std::string lists = EmptyLists(kMaxGroupLists) + "   ComponentList\n   {\n" + inner;  // no end marker
  std::string text = fixture;
  const std::size_t at = text.rfind(groupEnd);
  text.insert(at, lists);
  const auto lineOf = [&](std::size_t pos) { return 1 + std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n'); };
  const long long from = lineOf(at + lists.size() - inner.size()) - 2 - 4;
  const long long end = lineOf(text.rfind(groupEnd));

  const std::string path = WrittenFile("lists_cut.kav", text);
  RecordingContext ctx;
  ProjectReadResult read = ReadProjectFile(path, ctx);
  ASSERT_EQ(read.designs.size(), 1u);
  const std::vector<std::string> component = Shown(ctx, "Load component");
  ASSERT_EQ(component.size(), 1u);
  EXPECT_NE(component[0].find("2 value sets past the 1000 a group keeps were not read (lines " + std::to_string(from) +
                              " to " + std::to_string(end - 1) + ")"),
            std::string::npos)
      << component[0];
  EXPECT_EQ(Shown(ctx, "Open project"),
            std::vector<std::string>{RefusedValuesInFileText(
                path, {"value set 1002 has no end marker: it ends at line " + std::to_string(end) + " (\"" + groupEnd +
                           "\"), the group's end"})});
  // Every part outside the sets left out is read: those the file holds.
  RecordingContext whole;
  ProjectReadResult reference = ReadProjectFile(WrittenFile("whole.kav", fixture), whole);
  ASSERT_EQ(reference.designs.size(), 1u);
  EXPECT_EQ(read.designs[0]->components.count(CL_ALL), reference.designs[0]->components.count(CL_ALL));
  EXPECT_EQ(read.designs[0]->components.list(CL_TOPLEVEL).size(), reference.designs[0]->components.list(CL_TOPLEVEL).size());
}

// A part whose type cannot be read, or is of no kind known here, is left
// out named with the file and its header's line; the parts after it are read.
TEST(WhatAReadKeeps, APartOfNoKnownTypeIsNamedWithItsFileAndLine) {
  const std::string fixture = FileBytes(TestDataPath("shell/sets.kav"));
  const std::size_t at = fixture.find(" Component 21\n");
  ASSERT_EQ(std::count(fixture.begin(), fixture.begin() + static_cast<long>(at), '\n'), 7);  // line 8
  const struct Case {
    const char* type;
    std::string shown;
  } cases[] = {
      {"23.9e9x", " holds at line 8 a component whose type \"23.9e9x\" is not a whole number; it was left out."},
      {"999", " holds at line 8 a component of a kind this release does not know (type 999); it was left out."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::string text = fixture;
    text.replace(at, 13, std::string(" Component ") + c.type);
    const std::string path = WrittenFile("unknown_type.kav", text);
    RecordingContext ctx;
    ProjectReadResult read = ReadProjectFile(path, ctx);
    ASSERT_EQ(read.designs.size(), 1u);
    const std::vector<std::string> shown = Shown(ctx, "Unknown component");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("The file \"" + path + "\"" + c.shown, 0), 0u) << shown[0];
  }
}

