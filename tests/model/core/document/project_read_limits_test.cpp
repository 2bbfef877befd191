// The reader counts what it builds: a project text is either built exactly
// as it holds its parts, or refused whole at the first design or part past
// its limit, with one message; and a save after an open writes every part
// that was read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/document/project_file.h"
#include "file_bytes.h"
#include "recording_context.h"

namespace {

constexpr int kLimit = TComponentArray::kCapacity;

std::string Resistors(int count) {
  std::string text;
  for (int k = 0; k < count; ++k)
    text += " Component 21\n {\n  release=6 34 0 20080813\n  pt[0]=" + std::to_string(10 + k % 200) +
            " 10\n  {\n   val=8.000000000e+00\n  }\n }\n";
  return text;
}

// A group of `members` resistors in one list; `closed` false leaves out
// the list's and the group's end, so the group takes in what follows.
std::string Group(int members, bool closed = true) {
  std::string text =
      " Component 1\n {\n  release=6 34 0 20080813\n  pt[0]=40 30\n  {\n  index=0\n"
      "   ComponentList\n   {\n";
  text += Resistors(members);
  if (closed) text += "   <##++--ENDOFCOMPONENTLIST--++##>\n   }\n  <##++--ENDOFCOMPONENTGROUP--++##>\n  }\n }\n";
  return text;
}

std::string StoredSet(const std::string& body) {
  return "GenFilter Set\n{\n release=6 34 0 20080813\n editMode=1\n" + body + "}\n";
}

std::string Design(const std::string& body) {
  return "GenFilter\n{\n release=6 34 0 20080813\n editMode=1\n" + body + "}\n";
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int k = 0; k < times; ++k) all += text;
  return all;
}

// The shape of a shipped multi-design file: a settings block with one more
// "{" than "}", each design of 34 parts.
std::string UnbalancedSettingsDesign() {
  std::string text = FileBytes(TestDataPath("shell/series_rc.kav"));
  text.insert(text.rfind("}\n"), Resistors(30));
  return text;
}

// What a read gave: each design's parts and its stored sets' parts.
struct Built {
  std::vector<int> designParts;
  std::vector<int> setParts;  // every design's, in slot order
};

Built PartsOf(const std::vector<std::unique_ptr<TGenFilter>>& designs) {
  Built built;
  for (const auto& d : designs) {
    built.designParts.push_back(d->components.liveCount);
    for (int k = 1; k < TGenFilter::kSetSlots; ++k)
      if (TGenFilter* set = d->StoredSet(k)) built.setParts.push_back(set->components.liveCount);
  }
  return built;
}

struct Case {
  const char* what;
  std::string text;
  Built expected;       // what is built when the text opens
  std::string refusal;  // else why it is refused
};

std::vector<Case> Cases() {
  const std::string stray = " bogus=\n";
  const std::string unknownText = " remark=\nwords { and more words\n <##++--ENDOFSTRING--++##> \n";
  const std::string overDesign = "design 1 holds more than the 1000 parts a design may hold: reading stopped at its part 1001";
  return {
      {"a stray key= line before 1000 parts", Design(stray + Resistors(kLimit)), {{kLimit}, {}}, ""},
      {"a stray key= line before 1200 parts", Design(stray + Resistors(1200)), {}, overDesign},
      {"an unknown text key", Design(unknownText + Resistors(5)), {{5}, {}}, ""},
      {"unbalanced braces in 40 designs of 34 parts", Repeated(UnbalancedSettingsDesign(), 40),
       {std::vector<int>(40, 34), {}}, ""},
      {"a group that swallows the sections after it",
       Design(Group(2, false) + Resistors(3)) + StoredSet(Resistors(2)) + Design(Resistors(4)),
       {{1 + 2 + 3 + 2 + 4}, {}}, ""},
      {"a group that swallows a stored set past the limit",
       Design(Group(600, false)) + StoredSet(Resistors(600)), {}, overDesign},
      {"1000 parts", Design(Resistors(kLimit)), {{kLimit}, {}}, ""},
      {"1001 parts", Design(Resistors(kLimit + 1)), {}, overDesign},
      {"1000 parts in a group", Design(Group(kLimit - 1)), {{kLimit}, {}}, ""},
      {"1001 parts in a group", Design(Group(kLimit)), {}, overDesign},
      {"1001 parts in a group in a group", Design(Group(1, false) + Group(kLimit - 2)), {}, overDesign},
      {"the second design past the limit", Design(Resistors(3)) + Design(Resistors(kLimit + 1)), {},
       "design 2 holds more than the 1000 parts a design may hold: reading stopped at its part 1001"},
      {"100 designs", Repeated(Design(Resistors(1)), 100), {std::vector<int>(100, 1), {}}, ""},
      {"101 designs", Repeated(Design(Resistors(1)), 101), {},
       "it holds more than the 100 designs a file may hold: reading stopped at design 101"},
      {"a stored set at the limit", Design(Resistors(2) + StoredSet(Resistors(kLimit))), {{2}, {kLimit}}, ""},
      {"a stored set past the limit", Design(Resistors(2) + StoredSet(Resistors(kLimit + 1))), {},
       "a stored set of design 1 holds more than the 1000 parts a design may hold: reading stopped at its part "
       "1001"},
  };
}

TEST(ProjectReadLimits, ATextIsBuiltAsItHoldsItOrRefusedWhole) {
  const std::string dir = MakeTestDir("project-read-limits");
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "/case.kav";
    {
      std::ofstream out(path, std::ios::binary);
      out << c.text;
    }
    RecordingContext ctx;
    ProjectReadResult read = ReadProjectFile(path, ctx);
    EXPECT_EQ(read.refusal, c.refusal);
    const Built built = PartsOf(read.designs);
    EXPECT_EQ(built.designParts, c.expected.designParts);
    EXPECT_EQ(built.setParts, c.expected.setParts);
    if (!c.refusal.empty()) {
      EXPECT_TRUE(ctx.script().shown.empty()) << "the caller gives the one message";
      continue;
    }
    // The save writes every part read: read again, it gives the same.
    std::vector<TGenFilter*> designs;
    for (auto& d : read.designs) designs.push_back(d.get());
    const std::string saved = dir + "/saved.kav";
    ASSERT_TRUE(WriteProjectFile(saved, designs, ctx.prompter()));
    ProjectReadResult again = ReadProjectFile(saved, ctx);
    EXPECT_EQ(again.refusal, "");
    const Built reread = PartsOf(again.designs);
    EXPECT_EQ(reread.designParts, built.designParts);
    EXPECT_EQ(reread.setParts, built.setParts);
  }
}

// Each design holds a part with a value that cannot be used, named as the
// part is built: a text refused at its 101st design gives the refusal and
// nothing of what was read before it; one of fewer designs names the value.
TEST(ProjectReadLimits, ARefusedTextGivesOneMessageAndNoneOfItsWarnings) {
  std::string design = Design(Resistors(2));
  const std::string value = "val=8.000000000e+00";
  design.replace(design.find(value), value.size(), "val=nan");
  RecordingContext ctx;
  std::istringstream in(Repeated(design, kMaxProjectDesigns + 1));
  EXPECT_TRUE(ReadProjectStream(in, ctx, "/p/").empty());
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text,
            "The file was not read: it holds more than the 100 designs a file may hold: reading stopped at "
            "design 101.");

  RecordingContext one;
  std::istringstream few(Repeated(design, 3));
  EXPECT_EQ(ReadProjectStream(few, one, "/p/").size(), 3u);
  EXPECT_EQ(one.script().countCaption("Load component"), 3);
}

// Reading stops at the first part past the limit: the text after it is
// not read at all, so a file of any length costs no more than the limit.
TEST(ProjectReadLimits, ReadingStopsAtTheFirstPartPastTheLimit) {
  // After the 1001st part a newer release's block would ask its question.
  const std::string text = Design(Resistors(kLimit + 1) + StoredSet(" release=9 0 0 0\n"));
  RecordingContext ctx;
  std::istringstream in(text);
  std::string refusal;
  EXPECT_TRUE(ReadProjectStream(in, ctx, "/p/", &refusal).empty());
  EXPECT_FALSE(refusal.empty());
  EXPECT_TRUE(ctx.script().shown.empty()) << ctx.script().shown[0].text;
  const std::streamoff stoppedAt = in.tellg();
  EXPECT_GT(stoppedAt, 0);
  EXPECT_LT(stoppedAt, static_cast<std::streamoff>(text.find("GenFilter Set")));
}

}  // namespace
