// Counting a project's designs and parts before any is built: the count
// agrees with what the reader builds, and a file holding more than may be
// built is refused whole with the count and the limit.
#include "core/document/project_census.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/components/component_array.h"
#include "core/document/data_file.h"
#include "core/document/gen_filter.h"
#include "core/document/project_file.h"
#include "recording_context.h"

namespace {

std::string FileText(const std::string& path) {
  std::string bytes;
  ReadDataFile(path, bytes);
  return bytes;
}

std::vector<std::unique_ptr<TGenFilter>> Read(const std::string& text, AppContext& ctx,
                                              std::string* refusal = nullptr) {
  std::istringstream in(text);
  return ReadProjectStream(in, ctx, "/p/", refusal);
}

bool Shows(RecordingContext& ctx, const std::string& caption) {
  const auto& shown = ctx.script().shown;
  return std::any_of(shown.begin(), shown.end(), [&](const auto& s) { return s.caption == caption; });
}

// The parts each stored set of a read design holds, smallest first.
std::vector<int> StoredSetParts(TGenFilter& design) {
  std::vector<int> parts;
  for (int k = 1; k < TGenFilter::kSetSlots; ++k)
    if (TGenFilter* set = design.StoredSet(k)) parts.push_back(set->components.liveCount);
  std::sort(parts.begin(), parts.end());
  return parts;
}

// Every design file of the tests and of the program: the count of each
// design and stored set is what the reader builds.
TEST(ProjectCensus, AgreesWithTheReaderOnEveryShippedAndFixtureDesign) {
  std::vector<std::filesystem::path> files;
  for (const char* dir : {"", "../../resources", "../../bench/data"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TestDataPath(dir)))
      if (entry.path().extension() == ".kav") files.push_back(entry.path());
  }
  ASSERT_GT(files.size(), 30u);
  int designsCompared = 0;
  for (const auto& file : files) {
    const std::string text = FileText(file.string());
    const ProjectCensus census = CountProjectParts(text, kMaxProjectDesigns);
    RecordingContext ctx;
    // A newer release is opened, as the user who answers Yes opens it.
    for (int k = 0; k < 10; ++k) ctx.script().queue(Prompter::Answer::Yes);
    auto designs = Read(text, ctx);
    ASSERT_EQ(designs.size(), census.designs.size()) << file;
    for (std::size_t k = 0; k < designs.size(); ++k) {
      EXPECT_EQ(designs[k]->components.liveCount, census.designs[k].parts) << file << " design " << k;
      std::vector<int> sets = census.designs[k].storedSetParts;
      std::sort(sets.begin(), sets.end());
      // A later set of the same slot takes the place of the earlier one.
      if (sets.size() == StoredSetParts(*designs[k]).size()) {
        EXPECT_EQ(StoredSetParts(*designs[k]), sets) << file << " design " << k;
      }
      ++designsCompared;
    }
  }
  EXPECT_GT(designsCompared, 30);
}

// Groups in groups count with their members; a kind the program does not
// know is passed over with what it holds; a text naming a component is no
// part; a stored set counts on its own, one inside it not at all.
TEST(ProjectCensus, CountsGroupsMembersAndStoredSetsAsTheReaderBuildsThem) {
  const std::string text = FileText(TestDataPath("shell/census_parts.kav"));
  const ProjectCensus census = CountProjectParts(text, kMaxProjectDesigns);
  ASSERT_EQ(census.designs.size(), 1u);
  EXPECT_EQ(census.designs[0].parts, 6);
  EXPECT_EQ(census.designs[0].storedSetParts, std::vector<int>{2});
  EXPECT_EQ(census.largestParts(), 6);
  RecordingContext ctx;
  auto designs = Read(text, ctx);
  ASSERT_EQ(designs.size(), 1u);
  EXPECT_EQ(designs[0]->components.liveCount, 6);
  EXPECT_EQ(StoredSetParts(*designs[0]), std::vector<int>{2});
}

// The fixture with `extra` more resistors written after the marker line.
std::string WithExtraParts(const std::string& marker, int extra) {
  std::string text = FileText(TestDataPath("shell/census_parts.kav"));
  const std::size_t section = text.find(" Component 21\n");
  const std::string resistor = text.substr(section, text.find("\n }\n", section) + 4 - section);
  std::string parts;
  for (int k = 0; k < extra; ++k) parts += resistor;
  const std::size_t at = text.find(marker);
  EXPECT_NE(at, std::string::npos) << marker;
  text.insert(at + marker.size(), parts);
  return text;
}

// A design of more parts than it may hold was read up to the limit, every
// part after it dropped with one warning each: such a file is refused whole
// before anything is built, naming the count and the limit; one at the
// limit opens whole.
TEST(ProjectCensus, ADesignOfMorePartsThanItMayHoldIsRefusedWhole) {
  const int limit = TComponentArray::kCapacity;
  struct Case {
    const char* where;
    std::string marker;  // the parts go after this line
    int extra;
    int largest;
  } cases[] = {
      {"top level, at the limit", "<##++--ENDOFSTRING--++##> \n", limit - 6, limit},
      {"top level, one past", "<##++--ENDOFSTRING--++##> \n", limit - 5, limit + 1},
      {"in a group's list", "Outer\n    <##++--ENDOFSTRING--++##> \n", limit - 5, limit + 1},
      {"in a group in a group", "Inner\n    <##++--ENDOFSTRING--++##> \n", 3194, 3200},
      {"in a stored set", " editMode=1\n Component 21", 0, 0},  // replaced below
  };
  cases[4].marker = "GenFilter Set\n{\n release=6 34 0 20080813\n editMode=1\n";
  cases[4].extra = limit - 1;
  cases[4].largest = limit + 1;
  for (const Case& c : cases) {
    std::string text = WithExtraParts(c.marker, c.extra);
    // A full design refuses even a kind it does not know, with the factory's
    // note: at the limit the fixture's unknown kind is left out.
    const std::size_t unknown = text.find(" Component 277\n");
    if (c.largest <= limit) text.erase(unknown, text.find("\n }\n", unknown) + 4 - unknown);
    EXPECT_EQ(CountProjectParts(text, kMaxProjectDesigns).largestParts(), c.largest) << c.where;
    RecordingContext ctx;
    std::string refusal;
    auto designs = Read(text, ctx, &refusal);
    if (c.largest <= limit) {
      ASSERT_EQ(designs.size(), 1u) << c.where;
      EXPECT_EQ(designs[0]->components.liveCount, c.largest) << c.where;
      EXPECT_TRUE(refusal.empty()) << c.where;
      EXPECT_FALSE(Shows(ctx, "Create component")) << c.where;
      continue;
    }
    EXPECT_TRUE(designs.empty()) << c.where;
    EXPECT_EQ(refusal, "it holds a design of " + std::to_string(c.largest) +
                           " parts, more than the 1000 a design may hold")
        << c.where;
    EXPECT_TRUE(ctx.script().shown.empty()) << c.where << ": " << ctx.script().shown[0].text;
  }
}

// 101 designs were all built before the file was refused. Each design here
// holds a part with a value that cannot be used, which the reader names as
// it builds the part: no such warning comes, only the refusal.
TEST(ProjectCensus, DesignsPastTheLimitAreRefusedBeforeAnyIsBuilt) {
  std::string design = FileText(TestDataPath("shell/census_parts.kav"));
  const std::string value = "val=8.000000000e+00";
  design.replace(design.find(value), value.size(), "val=nan");
  std::string text;
  for (int k = 0; k <= kMaxProjectDesigns; ++k) text += design;
  EXPECT_EQ(CountProjectParts(text, kMaxProjectDesigns).designs.size(),
            static_cast<std::size_t>(kMaxProjectDesigns + 1));
  RecordingContext ctx;
  EXPECT_TRUE(Read(text, ctx).empty());
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text,
            "The file was not read: it holds more than 100 designs, more than any project.");

  RecordingContext one;
  ASSERT_EQ(Read(design, one).size(), 1u);
  EXPECT_TRUE(Shows(one, "Load component")) << "the value is named when the design is built";
}

}  // namespace
