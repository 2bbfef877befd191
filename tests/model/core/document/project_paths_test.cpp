#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "core/document/gen_filter.h"
#include "core/document/project_paths.h"
#include "recording_context.h"

namespace {

struct PathCase {
  const char* projectDir;
  const char* absolute;
  const char* relative;  // as written; reading it gives `absolute` back
};

}  // namespace

TEST(ProjectPaths, RelativeAndBackAgain) {
  const PathCase cases[] = {
      {"C:\\dir\\proj\\", "C:\\dir\\data\\x.txt", "..\\data\\x.txt"},
      {"C:\\dir\\proj\\", "C:\\dir\\proj\\x.txt", "x.txt"},
      {"/home/u/dir/proj/", "/home/u/dir/data/x.txt", "../data/x.txt"},
      {"/home/u/dir/proj/", "/home/u/other/x.txt", "../../other/x.txt"},
      {"/home/u/dir/proj/", "/home/u/dir/proj/sub/x.txt", "sub/x.txt"},
      // Fewer than six characters in common: stays absolute both ways.
      {"/home/u/dir/proj/", "/opt/x.txt", "/opt/x.txt"},
  };
  for (const auto& c : cases) {
    std::string path = c.absolute;
    MakeRelativePath(path, c.projectDir);
    EXPECT_EQ(path, c.relative) << c.projectDir << " " << c.absolute;
    MakeAbsolutePath(path, c.projectDir);
    EXPECT_EQ(path, c.absolute) << c.projectDir << " " << c.relative;
  }
}

TEST(ProjectPaths, ReadingAcceptsEitherSeparator) {
  std::string path = "..\\data\\x.txt";
  MakeAbsolutePath(path, "/home/u/dir/proj/");
  EXPECT_EQ(path, "/home/u/dir/data/x.txt");
  path = "sub\\x.txt";
  MakeAbsolutePath(path, "/home/u/dir/proj/");
  EXPECT_EQ(path, "/home/u/dir/proj/sub/x.txt");
}

// A project opened by a relative name (quenor-simdump p/design.kav) climbs
// through the name's parts and on above them.
TEST(ProjectPaths, ParentStepsClimbRelativeProjectDirectories) {
  struct Case {
    const char* projectDir;
    const char* path;
    const char* absolute;
  } cases[] = {
      {"p/", "../curves/a.frd", "curves/a.frd"},
      {"./p/", "../curves/a.frd", "./curves/a.frd"},
      {"p/", "../../a.frd", "../a.frd"},
      {"a/b/", "..\\..\\c\\x.frd", "c/x.frd"},
      {"../p/", "../../x.frd", "../../x.frd"},
      {"a/./b/", "../../x.frd", "x.frd"},
      {"/p/", "../../../x.frd", "/x.frd"},
      {"/a//b/", "../../x.frd", "/x.frd"},
      {"C:\\p\\", "..\\..\\x.frd", "C:\\x.frd"},
      {"p/", "curves/a.frd", "p/curves/a.frd"},
  };
  for (const auto& c : cases) {
    std::string path = c.path;
    MakeAbsolutePath(path, c.projectDir);
    EXPECT_EQ(path, c.absolute) << c.projectDir << " " << c.path;
  }
}

TEST(ProjectPaths, ForeignAndUnsetNamesStayUnchanged) {
  for (const char* p : {"D:\\m\\x.txt", "*.txt", "/x/*.txt", ""}) {
    for (const char* dir : {"/home/u/dir/proj/", "C:\\dir\\proj\\"}) {
      std::string rel = p, abs = p;
      MakeRelativePath(rel, dir);
      MakeAbsolutePath(abs, dir);
      EXPECT_EQ(rel, p) << dir;
      EXPECT_EQ(abs, p) << dir;
    }
  }
  std::string star = "C:\\dir\\data\\*.txt";
  MakeRelativePath(star, "C:\\dir\\proj\\");
  EXPECT_EQ(star, "C:\\dir\\data\\*.txt");
}

TEST(ProjectPaths, DesignRewritesOnlyWithRelativePaths) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  d.projectDir = "/home/u/dir/proj/";
  std::string path = "/home/u/dir/data/x.txt";
  d.MakeRelativePath(path);
  EXPECT_EQ(path, "../data/x.txt");
  d.relativePaths = false;
  d.MakeAbsolutePath(path);
  EXPECT_EQ(path, "../data/x.txt");
}

TEST(ProjectPaths, DirectoryOfPath) {
  EXPECT_EQ(DirectoryOfPath("/a/b/c.kav"), "/a/b/");
  EXPECT_EQ(DirectoryOfPath("C:\\a\\c.kav"), "C:\\a\\");
  EXPECT_EQ(DirectoryOfPath("c.kav"), "");
}

// A name of a file shipped with the program, stored by another build or
// install, is read as this program's copy once the stored place is gone;
// anything else stays as stored.
TEST(ProjectPaths, AMissingShippedFileIsTheProgramsOwnCopy) {
  const std::string dir = MakeTestDir("shipped_file_names");
  const std::string resources = dir + "/now/resources";
  std::filesystem::create_directories(resources);
  std::filesystem::create_directories(dir + "/mine");
  for (const std::string& file : {resources + "/woofer.unt", dir + "/mine/woofer.unt"}) std::ofstream(file) << "x";
  const std::string own = resources + "/woofer.unt";
  struct Case {
    std::string stored, read;
  };
  const Case cases[] = {
      {"/gone/build/resources/woofer.unt", own},         // another build tree
      {"/usr/share/quenor/woofer.unt", own},             // an install
      {"C:\\Quenor\\resources\\woofer.unt", own},        // written elsewhere
      {"../build/resources/woofer.unt", own},            // relative, gone
      {dir + "/mine/woofer.unt", dir + "/mine/woofer.unt"},  // there: kept
      {"/gone/measurements/woofer.unt", "/gone/measurements/woofer.unt"},  // not a shipped place
      {"/gone/build/resources/other.unt", "/gone/build/resources/other.unt"},  // not shipped
      {"/gone/build/resources/*.unt", "/gone/build/resources/*.unt"},  // unset
      {"/gone/resources/..", "/gone/resources/.."},
      {"woofer.unt", "woofer.unt"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string path = c.stored;
    ResolveShippedFile(path, resources);
    EXPECT_EQ(path, c.read) << c.stored;
  }
  // A folder named as the program's own resource folder counts as well.
  std::string path = "/old/place/resources2/woofer.unt";
  std::filesystem::rename(resources, dir + "/now/resources2");
  ResolveShippedFile(path, dir + "/now/resources2");
  EXPECT_EQ(path, dir + "/now/resources2/woofer.unt");
}

// A file of the program's own folder, however the name spells the folder;
// a file of any other folder is not.
TEST(ProjectPaths, ShippedFilesAreThoseOfTheResourceFolder) {
  const std::string dir = MakeTestDir("shipped_folder");
  const std::string resources = dir + "/resources";
  std::filesystem::create_directories(resources);
  std::filesystem::create_directories(dir + "/project/resources");
  std::filesystem::create_symlink(resources, dir + "/link");
  const std::pair<std::string, bool> cases[] = {
      {resources + "/woofer.unt", true},
      {resources + "/not_yet_there.unt", true},
      {dir + "/project/../resources/woofer.unt", true},
      {dir + "/link/woofer.unt", true},
      {dir + "\\resources\\woofer.unt", true},
      {dir + "/project/resources/woofer.unt", false},  // the project's own folder of that name
      {dir + "/woofer.unt", false},
      {resources + "/sub/woofer.unt", false},
      {"woofer.unt", false},
      {"", false},
  };
  for (const auto& [path, shipped] : cases) EXPECT_EQ(IsShippedFile(path, resources), shipped) << path;
  EXPECT_FALSE(IsShippedFile(resources + "/woofer.unt", ""));
  EXPECT_TRUE(IsShippedFile(resources + "/woofer.unt", resources + "/"));
}
