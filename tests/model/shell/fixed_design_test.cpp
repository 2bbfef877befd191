#include "shell/fixed_design.h"
#include "shell_test_support.h"

#include "core/components/component_array.h"

TEST(FixedDesign, ReadsFilesWithAndWithoutHeaderLine) {
  RecordingContext ctx;
  const std::string dir = MakeTestDir("fixed");
  const std::string body = "{\n nickName=\nTemplates of mine\n <##++--ENDOFSTRING--++##> \n Component 21\n {\n"
                           "  release=6 34 0 20080813\n  pt[0]=14 10\n  {\n   val=4.700000000e+00\n  }\n }\n}\n";
  WriteBytes(dir + "/with.kav", "GenFilter\n" + body);
  WriteBytes(dir + "/without.kav", body);
  WriteBytes(dir + "/crlf.kav", "{\r\n nickName=\r\nCR LF\r\n <##++--ENDOFSTRING--++##> \r\n}\r\n");
  for (const char* name : {"with.kav", "without.kav"}) {
    SCOPED_TRACE(name);
    TGenFilter d(ctx, false);
    d.nickName = "Templates";
    ASSERT_TRUE(ReadFixedDesign(d, dir + "/" + name));
    EXPECT_EQ(d.nickName, "Templates of mine");
    EXPECT_EQ(d.components.list(CL_ALL).size(), 1u);
    EXPECT_EQ(d.projectDir, dir + "/");
    EXPECT_NE(d.matrices, nullptr);
  }
  TGenFilter crlf(ctx, false);
  ASSERT_TRUE(ReadFixedDesign(crlf, dir + "/crlf.kav"));
  EXPECT_EQ(crlf.nickName, "CR LF");

  // A missing or empty file leaves the name given before reading.
  TGenFilter missing(ctx, false);
  missing.nickName = "Scratch pad";
  EXPECT_FALSE(ReadFixedDesign(missing, dir + "/none.kav"));
  EXPECT_EQ(missing.nickName, "Scratch pad");
  WriteBytes(dir + "/empty.kav", "");
  EXPECT_TRUE(ReadFixedDesign(missing, dir + "/empty.kav"));
  EXPECT_EQ(missing.nickName, "Scratch pad");
}

namespace {

std::string Resistors(int count, const std::string& value = "8.000000000e+00") {
  std::string text;
  for (int k = 0; k < count; ++k)
    text += " Component 21\n {\n  release=6 34 0 20080813\n  pt[0]=14 10\n  {\n   val=" + value + "\n  }\n }\n";
  return text;
}

}  // namespace

// A per-user templates file of 1001 parts gave a box for each part past
// the limit before the main window showed: it is refused in one box that
// names the file, the count reached and the limit, and none of the
// warnings its parts gave; the design stays without parts. At the limit,
// with a stored set at the limit too, it is read whole, its warnings in
// one report.
TEST(FixedDesign, AFileOfMorePartsThanADesignMayHoldIsRefusedInOneBox) {
  const std::string dir = MakeTestDir("fixed-limit");
  const std::string limit = std::to_string(TComponentArray::kCapacity);
  const std::string storedSet = "GenFilter Set\n{\n release=6 34 0 20080813\n" +
                                Resistors(TComponentArray::kCapacity) + "}\n";
  struct Case {
    const char* what;
    std::string body;
    std::string refusal;
  } cases[] = {
      {"1001 parts, named", " nickName=\nNew project\n <##++--ENDOFSTRING--++##> \n" + Resistors(1, "nan") +
                                Resistors(TComponentArray::kCapacity),
       "design 1 holds more than the " + limit + " parts a design may hold: reading stopped at its part 1001"},
      {"a stored set of 1001 parts",
       Resistors(1, "nan") + "GenFilter Set\n{\n" + Resistors(TComponentArray::kCapacity + 1) + "}\n",
       "a stored set of design 1 holds more than the " + limit +
           " parts a design may hold: reading stopped at its part 1001"},
      {"1000 parts and a stored set of 1000", Resistors(1, "nan") + Resistors(999) + storedSet, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "/templates.kav";
    WriteBytes(path, "GenFilter\n{\n" + c.body + "}\n");
    RecordingContext ctx;
    TGenFilter d(ctx, false);
    d.nickName = "User defined templates";
    const bool read = ReadFixedDesign(d, path);
    EXPECT_EQ(read, c.refusal.empty());
    if (!c.refusal.empty()) {
      ASSERT_EQ(ctx.script().shown.size(), 1u);
      EXPECT_EQ(ctx.script().shown[0].caption, kFixedDesignCaption);
      EXPECT_EQ(ctx.script().shown[0].text, "Cannot open \"" + path + "\":\n" + c.refusal);
      EXPECT_EQ(d.components.liveCount, 0);
      EXPECT_EQ(d.components.head, nullptr);
      EXPECT_EQ(d.StoredSet(1), nullptr);
      EXPECT_EQ(d.nickName, "User defined templates") << "not the refused file's";
      continue;
    }
    EXPECT_EQ(d.components.liveCount, TComponentArray::kCapacity);
    ASSERT_NE(d.StoredSet(1), nullptr);
    EXPECT_EQ(d.StoredSet(1)->components.liveCount, TComponentArray::kCapacity);
    EXPECT_EQ(ctx.script().countCaption("Load component"), 1) << "the value that is no number";
  }
}

// A templates or scratch pad file cut short keeps what came before the cut
// and says so in one box naming the file; a whole file says nothing.
TEST(FixedDesign, AFileCutShortIsNamedInOneBox) {
  const std::string dir = MakeTestDir("fixed-cut");
  const std::string whole = "GenFilter\n{\n nickName=\nMine\n <##++--ENDOFSTRING--++##> \n" + Resistors(2) + "}\n";
  const std::string cut = whole.substr(0, whole.rfind(" Component"));
  for (const bool isCut : {false, true}) {
    SCOPED_TRACE(isCut ? "cut" : "whole");
    const std::string path = dir + "/templates.kav";
    WriteBytes(path, isCut ? cut : whole);
    RecordingContext ctx;
    TGenFilter d(ctx, false);
    EXPECT_TRUE(ReadFixedDesign(d, path));
    EXPECT_EQ(d.components.liveCount, isCut ? 1 : 2);
    if (!isCut) {
      EXPECT_TRUE(ctx.script().shown.empty());
      continue;
    }
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    EXPECT_EQ(ctx.script().shown[0].caption, kFixedDesignCaption);
    EXPECT_NE(ctx.script().shown[0].text.find(path), std::string::npos);
    EXPECT_NE(ctx.script().shown[0].text.find(TGenFilter::kEndsEarlyNote), std::string::npos);
  }
}
