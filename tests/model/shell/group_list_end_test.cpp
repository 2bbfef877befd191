// A group's value set without its end marker ends where the next set or the
// group's end begins: the next set is read as its own (its name never
// replaces the first's), the parts after the group are read, and the load
// warning names the set and the line that ended it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/loaded_values.h"
#include "core/document/project_file.h"
#include "file_bytes.h"
#include "recording_context.h"
#include "scripted_prompter.h"

namespace {

constexpr const char* kMarker = "   <##++--ENDOFCOMPONENTLIST--++##>\n";

std::string Saved(TGenFilter& design) {
  std::ostringstream out;
  design.Save(out);
  return out.str();
}

struct Read {
  std::string path;
  std::vector<std::string> shown;
  std::string saved;
  std::vector<std::string> setNames;
  int parts = 0;
};

Read ReadText(const std::string& name, const std::string& text) {
  Read read;
  read.path = MakeTestDir("group_list_end") + "/" + name;
  std::ofstream(read.path, std::ios::binary) << text;
  RecordingContext ctx;
  ProjectReadResult result = ReadProjectFile(read.path, ctx);
  for (const auto& s : ctx.script().shown) read.shown.push_back(s.text);
  if (result.designs.size() != 1) return read;
  TGenFilter& design = *result.designs[0];
  // The parts as saved (the design's curve colours are drawn at random).
  read.saved = Saved(design);
  read.saved.erase(0, read.saved.find("\n Component "));
  read.parts = design.components.count(CL_ALL);
  for (TComponentBase* c = design.components.head; c; c = c->next)
    if (auto* group = dynamic_cast<TComponentGroup*>(c))
      for (int i = 0; i < group->ListCount(); ++i) read.setNames.push_back(group->List(i).nickName);
  return read;
}

}  // namespace

TEST(GroupListEnd, ASetWithoutItsEndMarkerEndsWhereTheNextBegins) {
  const std::string fixture = FileBytes(TestDataPath("shell/group_list_without_end.kav"));
  // The fixture's first set lacks its marker; the whole file has it.
  std::string whole = fixture;
  whole.insert(whole.find("   }\n   ComponentList"), kMarker);
  std::string lastCut = whole;
  lastCut.erase(lastCut.rfind(kMarker), std::string(kMarker).size());
  std::string bothCut = fixture;
  bothCut.erase(bothCut.rfind(kMarker), std::string(kMarker).size());
  const std::string nextSet = "value set 1 \"First\" has no end marker: it ends at line 40 (\"   ComponentList\"), "
                              "where the next value set begins";
  const auto groupEnd = [](int line) {
    return "value set 2 \"Driver set\" has no end marker: it ends at line " + std::to_string(line) +
           " (\"  <##++--ENDOFCOMPONENTGROUP--++##>\"), the group's end";
  };
  const struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> notes;
  } cases[] = {
      {"the first set", fixture, {nextSet}},
      {"the last set", lastCut, {groupEnd(62)}},
      {"both sets", bothCut, {nextSet, groupEnd(61)}},
  };
  const Read reference = ReadText("whole.kav", whole);
  ASSERT_TRUE(reference.shown.empty()) << reference.shown[0];
  ASSERT_EQ(reference.setNames, (std::vector<std::string>{"First", "Driver set"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = ReadText("cut.kav", c.text);
    ASSERT_EQ(read.shown.size(), 1u);
    EXPECT_EQ(read.shown[0], RefusedValuesInFileText(read.path, c.notes));
    EXPECT_EQ(read.setNames, reference.setNames);
    EXPECT_EQ(read.parts, reference.parts);
    EXPECT_EQ(read.saved, reference.saved);
  }
}
