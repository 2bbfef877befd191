/*
 * Checks how AppPaths finds the program's directories and looks after the files in them. The
 * static functions work out temp, resource, user, state and working directories from environment
 * variables or the program's location; an object built from such paths makes temporary files,
 * seeds user files and cleans up. The temp directory and its private flag come from one call and
 * must go to the constructor together, since the flag decides whether releaseTemp removes the
 * directory itself. ScopedEnv sets or unsets a variable for one scope, so the tests do not depend
 * on the session they run in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <sstream>

#include <sys/stat.h>

#include "file_bytes.h"
#include "core/document/app_paths.h"
#include "recording_context.h"
#include "scoped_env.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps "\r\n" and every other byte as given, which the comparisons with FileBytes
// rely on.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

TEST(AppPaths, PrivateTempDirWithoutQuenor6Temp) {
  const std::string systemTemp = MakeTestDir("systemp");
  ScopedEnv tmpdir("TMPDIR", systemTemp);
  // Desktop sessions usually set XDG_RUNTIME_DIR, which would then supply the parent directory
  // instead of TMPDIR. Both other sources are unset so that this test reaches the TMPDIR case.
  ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
  ScopedEnv noTemp("QUENOR6TEMP", nullptr);

  bool isPrivate = false;
  const std::string dir = AppPaths::TempDirFromEnvironment(&isPrivate);
  EXPECT_TRUE(isPrivate);
  EXPECT_TRUE(StartsWith(dir, systemTemp + "/quenor-")) << dir;
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Only the owner may enter: the mask keeps the nine permission bits and drops the file type held
  // in the same field.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A second run gets a directory of its own.
  bool secondPrivate = false;
  const std::string other = AppPaths::TempDirFromEnvironment(&secondPrivate);
  EXPECT_NE(other, dir);
  // No AppPaths object owns this second directory, so the test removes it. fs::remove takes a
  // directory only when it is empty, which it still is.
  fs::remove(other);

  AppPaths paths("res", "user", dir, isPrivate);
  // A set drops duplicates, so 20 entries at the end prove that no name came up twice.
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    std::string name = paths.makeTempFile("Quenor_tmp", ".kav");
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(StartsWith(name, dir + "/Quenor_tmp")) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".kav");
    // makeTempFile creates the file and does not merely invent a name; the file on disk is what
    // keeps the name taken for the next call.
    EXPECT_TRUE(fs::is_regular_file(name));
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 20u);

  // At exit the private directory goes away with our files.
  paths.releaseTemp();
  EXPECT_FALSE(fs::exists(dir));
}

TEST(AppPaths, PrivateTempDirPrefersTheRuntimeDir) {
  const std::string runtime = MakeTestDir("runtime");
  ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime);
  ScopedEnv noTemp("QUENOR6TEMP", nullptr);
  bool isPrivate = false;
  const std::string dir = AppPaths::TempDirFromEnvironment(&isPrivate);
  EXPECT_TRUE(isPrivate);
  EXPECT_TRUE(StartsWith(dir, runtime + "/quenor-")) << dir;
  // Releasing removes a private directory even when no temporary file was ever made in it.
  AppPaths(".", ".", dir, isPrivate).releaseTemp();
  EXPECT_FALSE(fs::exists(dir));
}

TEST(AppPaths, Quenor6TempIsUsedAndCreated) {
  const std::string wanted = MakeTestDir("chosen") + "/nested/temp";
  // The trailing slash must be gone from the result, because paths are built by adding "/" and a
  // name. Neither nested nor temp exists yet, so both levels have to be created.
  ScopedEnv temp("QUENOR6TEMP", wanted + "/");
  // Starting from true shows that the call really writes false and does not leave the flag alone.
  bool isPrivate = true;
  EXPECT_EQ(AppPaths::TempDirFromEnvironment(&isPrivate), wanted);
  EXPECT_FALSE(isPrivate);
  EXPECT_TRUE(fs::is_directory(wanted));

  // A shared directory is emptied at exit but never removed.
  AppPaths paths("res", "user", wanted, isPrivate);
  paths.makeTempFile("Quenor_tmp", ".kav");
  paths.releaseTemp();
  EXPECT_TRUE(fs::is_directory(wanted));
  EXPECT_TRUE(fs::is_empty(wanted));
}

// Cleaning goes by the record of files made, not by name pattern. Quenor_tmp123.kav has the prefix
// and extension of our own files and must still survive, because another run may be using it.
TEST(AppPaths, EmptyTempRemovesOnlyOurFiles) {
  const std::string dir = MakeTestDir("shared-temp");
  WriteText(dir + "/keep.txt", "someone else's");
  WriteText(dir + "/Quenor_tmp123.kav", "an earlier run's, not ours");
  fs::create_directory(dir + "/sub");
  WriteText(dir + "/sub/inner.kav", "nested");

  AppPaths paths("res", "user", dir);
  const std::string ours = paths.makeTempFile("Quenor_tmp", ".kav");
  // Copies share the record, so a file made through a copy goes too.
  AppPaths copy = paths;
  const std::string fromCopy = copy.makeTempFile("Quenor_tmp", ".kav");
  // The copy/paste file has a fixed name and is written here directly, without makeTempFile;
  // emptyTemp has to remove it all the same.
  WriteText(paths.copyPasteFile(), "{\n}\n");
  EXPECT_EQ(paths.copyPasteFile(), dir + "/Quenor_CopyPaste.kav");

  paths.emptyTemp();
  EXPECT_FALSE(fs::exists(ours));
  EXPECT_FALSE(fs::exists(fromCopy));
  EXPECT_FALSE(fs::exists(dir + "/Quenor_CopyPaste.kav"));
  EXPECT_EQ(FileBytes(dir + "/keep.txt"), "someone else's");
  EXPECT_TRUE(fs::exists(dir + "/Quenor_tmp123.kav"));
  EXPECT_EQ(FileBytes(dir + "/sub/inner.kav"), "nested");

  // Emptying twice is harmless, and a directory under the copy/paste name stays.
  fs::create_directory(dir + "/Quenor_CopyPaste.kav");
  paths.emptyTemp();
  EXPECT_TRUE(fs::is_directory(dir + "/Quenor_CopyPaste.kav"));
}

TEST(AppPaths, MakeTempFileFailsCleanlyWithoutDirectory) {
  // The parent directory exists but its child does not. makeTempFile does not create it, so
  // callers have to check the result before using it as a path.
  AppPaths paths("res", "user", MakeTestDir("gone") + "/missing");
  EXPECT_EQ(paths.makeTempFile("Quenor_tmp", ".kav"), "");
}

// Follows a user file through its life: copied from the shipped one at first request, then left
// alone for good, whatever happens to the shipped copy. The user directory does not exist at the
// start, so the first request has to create it too.
TEST(AppPaths, UserFilesAreSeededOnceAndNeverOverwritten) {
  const std::string resources = MakeTestDir("shipped");
  const std::string user = MakeTestDir("config") + "/quenor";  // created on first use
  WriteText(resources + "/Quenor_user_templates.kav", "shipped templates\r\n");
  WriteText(resources + "/Quenor_scratch_pad.kav", "");
  AppPaths paths(resources, user, MakeTestDir("t"));

  const std::string templates = paths.seededUserFile(AppPaths::kUserTemplates);
  EXPECT_EQ(templates, user + "/Quenor_user_templates.kav");
  EXPECT_EQ(FileBytes(templates), "shipped templates\r\n");

  // An empty shipped file seeds an empty user file.
  const std::string scratch = paths.seededUserFile(AppPaths::kScratchPad);
  EXPECT_TRUE(fs::is_regular_file(scratch));
  EXPECT_EQ(fs::file_size(scratch), 0u);

  // The user's own version wins over a newer shipped one.
  WriteText(templates, "my templates");
  WriteText(resources + "/Quenor_user_templates.kav", "newer shipped templates");
  EXPECT_EQ(FileBytes(paths.seededUserFile(AppPaths::kUserTemplates)), "my templates");

  // Without a shipped copy nothing is created.
  const std::string recent = paths.seededUserFile(AppPaths::kRecentFiles);
  // The path comes back even though no file is there, so a caller may write to it but must expect
  // a first read to fail.
  EXPECT_EQ(recent, user + "/Quenor_init.kav");
  EXPECT_FALSE(fs::exists(recent));

  // No temporaries are left behind in the user directory.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(user)) ++entries;
  // The two are the templates and the scratch pad. A third entry would be a leftover from copying,
  // or a recent-files list that should not have been created.
  EXPECT_EQ(entries, 2);
}

TEST(AppPaths, ResourceDirPrefersBuildTree) {
  const std::string prefix = MakeTestDir("prefix");
  fs::create_directories(prefix + "/bin");
  // Asked before the resources directory exists, the answer is the installed layout, share/quenor
  // beside bin. Once bin/resources is there it wins, so the order of these steps matters.
  EXPECT_EQ(AppPaths::ResourceDirFor(prefix + "/bin"), prefix + "/share/quenor");
  fs::create_directories(prefix + "/bin/resources");
  EXPECT_EQ(AppPaths::ResourceDirFor(prefix + "/bin/"), prefix + "/bin/resources");
}

// An absolute XDG_CONFIG_HOME is used without its trailing slash; unset or relative, it gives way
// to .config under HOME. The inner blocks end each setting before the next begins.
TEST(AppPaths, UserDirFollowsXdgConfigHome) {
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/srv/config/");
    EXPECT_EQ(AppPaths::UserDirFromEnvironment(), "/srv/config/quenor");
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(AppPaths::UserDirFromEnvironment(), "/home/someone/.config/quenor");
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(AppPaths::UserDirFromEnvironment(), "/home/someone/.config/quenor");
  }
}

TEST(AppPaths, StateDirFollowsXdgStateHome) {
  ScopedEnv home("HOME", "/home/someone");
  const std::pair<const char*, const char*> cases[] = {
      {"/srv/state/", "/srv/state/quenor"},
      {nullptr, "/home/someone/.local/state/quenor"},
      {"relative/state", "/home/someone/.local/state/quenor"},
  };
  for (const auto& [value, expected] : cases) {
    ScopedEnv xdg("XDG_STATE_HOME", value);
    // A null pointer stands for the unset variable and must not be streamed as text, hence the
    // substitute in the message.
    EXPECT_EQ(AppPaths::StateDirFromEnvironment(), expected) << (value ? value : "(unset)");
  }
}

TEST(AppPaths, StateFileMakesItsDirectory) {
  // The state directory itself is not made here, so StateFile has to create two levels, state and
  // quenor, before a log can be opened.
  const std::string state = MakeTestDir("state_file") + "/state";
  ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
  EXPECT_EQ(AppPaths::StateFile("x.log"), state + "/quenor/x.log");
  EXPECT_TRUE(fs::is_directory(state + "/quenor"));
}

// The variable wins and loses its trailing slash; without it the home directory is the answer.
TEST(AppPaths, WorkingDirFromEnvironmentElseHome) {
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv working("QUENOR6WORKINGDIR", "/data/designs/");
    EXPECT_EQ(AppPaths::workingDir(), "/data/designs");
  }
  ScopedEnv working("QUENOR6WORKINGDIR", nullptr);
  EXPECT_EQ(AppPaths::workingDir(), "/home/someone");
}
