#include <filesystem>
#include <fstream>
#include <set>

#include <sys/stat.h>

#include "core/document/app_paths.h"
#include "core/components/component_array.h"
#include "../core/document/scoped_env.h"
#include "shell/audio_library.h"
#include "shell/run_log.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell_test_support.h"

namespace fs = std::filesystem;

namespace {

// Initialize succeeds while `failure` is empty; otherwise it hands that text back as the error.
// Attempts are counted even when they fail, so a test can tell "tried and failed" from "never
// tried".
class FakeAudio : public AudioLibrary {
 public:
  bool Initialize(std::string& error) override {
    ++initialized;
    if (!failure.empty()) error = failure;
    return failure.empty();
  }
  void Terminate() override {
    ++terminated;
    if (trace) trace->push_back("audio terminated");
  }
  int initialized = 0;
  int terminated = 0;
  std::string failure;
  // Not owned, and null outside Stop, in which case Terminate only counts.
  std::vector<std::string>* trace = nullptr;
};

// Flattens each call to a string, arguments included, so order and arguments are checked by
// comparing text.
class RecordingStartupHooks : public StartupHooks {
 public:
  void setUpMainWindow() override { add("window"); }
  void showSplash() override { add("splash"); }
  void disableAudioItems() override { add("audio items disabled"); }
  void createGraphWindow() override { add("graph"); }
  void createSchematicWindow() override { add("schematic"); }
  void createFileDialogs(const std::string& dir) override { add("dialogs " + dir); }
  void buildRecentFilesMenu(const std::vector<RecentFiles::MenuItem>& items) override {
    add("recent menu " + std::to_string(items.size()));
  }
  void collapseWindow() override { add("collapse"); }
  std::vector<std::string> calls;

 private:
  void add(std::string s) { calls.push_back(std::move(s)); }
};

// Writes to the caller's vector, which must outlive this object. FakeAudio gets the same vector,
// which places its termination among these steps.
class RecordingShutdownHooks : public ShutdownHooks {
 public:
  explicit RecordingShutdownHooks(std::vector<std::string>& trace) : trace_(trace) {}
  void closeEmulatorWindow() override { trace_.push_back("emulator window closed"); }
  void clearClipboard() override { trace_.push_back("clipboard cleared"); }
  void deleteGraphWindow() override { trace_.push_back("graph window deleted"); }
  void saveSnapshotStore() override { trace_.push_back("snapshot store"); }
  // The nickname is copied into the trace here, while the design still exists.
  void designDeleting(TGenFilter& d) override { trace_.push_back("delete " + d.nickName); }
  void deleteOptimizerPreset() override { trace_.push_back("preset deleted"); }
  void deleteLock() override { trace_.push_back("lock deleted"); }
  void destroyFftCache() override { trace_.push_back("fft cache destroyed"); }

 private:
  std::vector<std::string>& trace_;
};

// A file that cannot be opened gives an empty list, the same as an empty file, so a missing log
// shows up as a failed comparison.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A fresh program run: its own resource, user and temp directories.
class ProgramRun : public testing::Test {
 protected:
  // The initializer of ctx reads resources, userDir and tempDir, so those members must stay
  // declared above ctx. The shared temp directory is created only when the run is not private.
  explicit ProgramRun(bool privateTemp = false)
      : ctx(AppPaths(resources, userDir, privateTemp ? PrivateTemp() : MadeDir(tempDir), privateTemp)) {}

  // Returns its argument so the directory can be made inside the constructor's initializer list,
  // before AppPaths receives the path.
  static std::string MadeDir(const std::string& dir) {
    fs::create_directories(dir);
    return dir;
  }

  // Unsets the variable for the call, so a value in the tester's own environment cannot choose the
  // directory.
  static std::string PrivateTemp() {
    bool isPrivate = false;
    ScopedEnv noTemp("QUENOR6TEMP", nullptr);
    return AppPaths::TempDirFromEnvironment(&isPrivate);
  }

  // The parts are put together at call time, so a test may still change runLog or the fakes before
  // calling this.
  StartupResult Start() {
    StartupParts parts{ctx, session, shell, recent, audio, hooks, runLog};
    return RunStartup(parts);
  }
  std::vector<std::string> Stop(bool audioStarted) {
    std::vector<std::string> trace;
    audio.trace = &trace;
    RecordingShutdownHooks down(trace);
    ShutdownParts parts{session, recent, ctx.paths(), audio, audioStarted, down};
    RunShutdown(parts);
    // The vector is local to this call while the fake lives on in the fixture, so the pointer must
    // not stay behind.
    audio.trace = nullptr;
    return trace;
  }

  // Declaration order matters from here on: the paths build on root, ctx builds on the paths, and
  // session refers to ctx, shell and recent. Being last, session is also destroyed before the
  // objects it refers to.
  std::string root = MakeTestDir("run");
  std::string resources = root + "/resources";
  std::string userDir = root + "/config/quenor";
  std::string tempDir = root + "/temp";
  std::string runLog = root + "/quenor6_runlog.log";
  RecordingContext ctx;
  RecentFiles recent;
  RecordingShellHooks shell;
  FakeAudio audio;
  RecordingStartupHooks hooks;
  ProjectSession session{ctx, shell, recent};
};

// TEST_F builds its fixture without arguments, so the private variant needs a class of its own to
// pass true.
class PrivateTempRun : public ProgramRun {
 protected:
  PrivateTempRun() : ProgramRun(true) {}
};

}  // namespace

TEST_F(ProgramRun, StartUpWritesTheRunLogInOrder) {
  // A null value unsets the variable, so a setting on the test machine cannot turn the audio off.
  ScopedEnv audioOn("QUENOR6_NO_AUDIO", nullptr);
  fs::create_directories(resources);
  const StartupResult started = Start();
  EXPECT_TRUE(started.audioStarted);
  // The whole log is compared, so an added, missing or reordered line fails, as does a changed
  // number in front of a name.
  EXPECT_EQ(Lines(runLog),
            (std::vector<std::string>{"298 Start menu", "308 Port audio", "314 dFiltList", "316 dFiltList",
                                      "320 TExportItem", "322 TSnapshot", "326 TTolAnalysis", "329 fftx",
                                      "351 fftx", "374 TGenFilter", "405 TGraph", "410 Templates",
                                      "417 TGenFilter", "421 User Templates", "429 TNetOptSettings",
                                      "460 snapshot", "474 TEmulator", "486 TSchematic", "534 Scratch pad",
                                      "549 updateEditMode", "557 update", "559 update"}));
  // Only the first two calls and the last are pinned; the order of the window calls between them
  // is left open.
  EXPECT_EQ(hooks.calls.front(), "window");
  EXPECT_EQ(hooks.calls[1], "splash");
  EXPECT_EQ(hooks.calls.back(), "collapse");
  EXPECT_FALSE(ctx.reportMissingFiles);

  // An empty user directory and no shipped files: the four designs.
  EXPECT_EQ(session.ComboItems(), (std::vector<std::string>{" 1 Templates", " 2 User defined templates",
                                                            " 3 Scratch pad", " 4 New project"}));
  // The index counts from 0 while the labels count from 1, so index 3 is " 4 New project".
  EXPECT_EQ(session.currentIndex(), 3);
  EXPECT_EQ(shell.calls.back(), "show:New project");
  EXPECT_TRUE(ctx.script().shown.empty());
}

TEST_F(ProgramRun, StartUpGoesOnWithoutARunLog) {
  ScopedEnv audioOn("QUENOR6_NO_AUDIO", nullptr);
  // The parent directories do not exist, so no log can be opened there; startup must still make
  // its four designs.
  runLog = root + "/missing/dir/quenor6_runlog.log";
  Start();
  EXPECT_EQ(session.Count(), 4);
  EXPECT_FALSE(fs::exists(runLog));
}

TEST_F(ProgramRun, TheRunLogGoesToTheStateDirectoryNotTheCurrentOne) {
  ScopedEnv audioOn("QUENOR6_NO_AUDIO", nullptr);
  const std::string state = root + "/state";
  ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
  const fs::path started = fs::current_path();
  const std::string here = root + "/cwd";
  fs::create_directories(here);
  fs::current_path(here);
  // With no path given, startup has to pick the log's place itself, which is what this test looks
  // at.
  runLog.clear();
  Start();
  // The current directory belongs to the whole process, so it is put back before the checks and
  // before later tests run.
  fs::current_path(started);
  EXPECT_FALSE(fs::exists(here + "/quenor6_runlog.log"));
  EXPECT_EQ(Lines(state + "/quenor/quenor6_runlog.log").front(), "298 Start menu");
}

TEST_F(ProgramRun, ShippedFilesSeedTheUserDirectory) {
  ScopedEnv audioOn("QUENOR6_NO_AUDIO", nullptr);
  fs::create_directories(resources);
  // Templates as TGenFilter::Save writes them; the seeds without a header.
  fs::copy_file(ShellData("series_rc.kav"), resources + "/Quenor_templates.kav");
  WriteBytes(resources + "/Quenor_user_templates.kav", "{\n nickName=\nMy templates\n <##++--ENDOFSTRING--++##> \n}\n");
  WriteBytes(resources + "/Quenor_scratch_pad.kav", "GenFilter\n{\n}\n");
  Start();

  // The two files a user edits are copied to the user directory; the templates are used without a
  // copy there.
  EXPECT_TRUE(fs::exists(userDir + "/Quenor_user_templates.kav"));
  EXPECT_TRUE(fs::exists(userDir + "/Quenor_scratch_pad.kav"));
  EXPECT_FALSE(fs::exists(userDir + "/Quenor_templates.kav"));
  TGenFilter& templates = session.Design(0);
  EXPECT_EQ(templates.nickName, "Series RC");  // the file's own name wins
  EXPECT_EQ(templates.components.list(CL_ALL).size(), 4u);
  EXPECT_EQ(templates.zMag[0], 1.0);  // read, not simulated
  EXPECT_EQ(session.Design(1).nickName, "My templates");
  EXPECT_EQ(session.Design(2).nickName, "Scratch pad");
  EXPECT_TRUE(ctx.script().shown.empty());

  // A seeded user file is the user's from now on: never overwritten.
  WriteBytes(userDir + "/Quenor_scratch_pad.kav", "{\n nickName=\nMine\n <##++--ENDOFSTRING--++##> \n}\n");
  // A second session stands for the next program start over the same directories. Start would use
  // the fixture's first session, so the parts are listed by hand.
  ProjectSession again(ctx, shell, recent);
  StartupParts parts{ctx, again, shell, recent, audio, hooks, runLog};
  RunStartup(parts);
  EXPECT_EQ(again.Design(2).nickName, "Mine");
}

// Only the exact value "1" turns audio off: "0" and "1 " with a trailing blank still start it. In
// the last row Initialize is called and fails, so initialized and disabled are both true and
// audioStarted must be true && !true, which is false.
TEST_F(ProgramRun, AudioTable) {
  const struct {
    const char* value;
    const char* failure;
    bool initialized;
    bool disabled;
    const char* warning;
  } rows[] = {{nullptr, "", true, false, nullptr},
              {"0", "", true, false, nullptr},
              {"1 ", "", true, false, nullptr},
              {"1", "", false, true, kAudioOffText},
              {nullptr, "Device unavailable", true, true,
               "The audio library could not be started:\nDevice unavailable\nAudio functions are disabled."}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.value ? r.value : "(unset)");
    ScopedEnv env("QUENOR6_NO_AUDIO", r.value);
    // Fresh objects for each row keep the call counts and shown messages of one row out of the
    // next.
    RecordingContext context(AppPaths(resources, userDir, tempDir));
    RecordingShellHooks shellHooks;
    RecentFiles files;
    ProjectSession s(context, shellHooks, files);
    FakeAudio fake;
    fake.failure = r.failure;
    RecordingStartupHooks startHooks;
    StartupParts parts{context, s, shellHooks, files, fake, startHooks, runLog};
    const StartupResult result = RunStartup(parts);

    EXPECT_EQ(fake.initialized, r.initialized ? 1 : 0);
    EXPECT_EQ(result.audioDisabled, r.disabled);
    EXPECT_EQ(result.audioStarted, r.initialized && !r.disabled);
    const auto log = Lines(runLog);
    // The rows share one log path, so a count of 1 in the second row also requires that each start
    // replaces the old log; appending would give 2.
    EXPECT_EQ(std::count(log.begin(), log.end(), "308 Port audio"), r.initialized ? 1 : 0);
    const auto& shown = context.script().shown;
    if (r.warning) {
      // An ASSERT, because the next lines index shown[0].
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text, r.warning);
      EXPECT_EQ(shown[0].caption, "Audio functions (Ombrix & emulator) disabled");
    } else {
      EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(std::count(startHooks.calls.begin(), startHooks.calls.end(), "audio items disabled"),
              r.disabled ? 1 : 0);
    // The program still opens and makes designs.
    EXPECT_EQ(s.Count(), 4);
    EXPECT_TRUE(s.Open(ShellData("series_rc.kav")));
  }
}

TEST_F(ProgramRun, ShutdownOrder) {
  ScopedEnv audioOn("QUENOR6_NO_AUDIO", nullptr);
  const StartupResult started = Start();
  session.Open(ShellData("series_rc.kav"));
  // Asking for a unique path also creates the file, so there is something for shutdown to remove.
  const std::string own = ctx.paths().uniquePath("Quenor_tmp", ".kav");
  ASSERT_TRUE(fs::exists(own));
  // Added after the opened project, so it must come first in the saved list, directly below the
  // release line.
  recent.AddRecentFile("/projects/last.kav");

  std::vector<std::string> trace = Stop(started.audioStarted);
  // Designs go in index order, with the opened one last, and audio ends after the preset but
  // before the lock.
  EXPECT_EQ(trace, (std::vector<std::string>{"emulator window closed", "clipboard cleared", "graph window deleted",
                                             "snapshot store", "delete Templates", "delete User defined templates",
                                             "delete Scratch pad", "delete New project", "delete Series RC",
                                             "preset deleted", "audio terminated", "lock deleted",
                                             "fft cache destroyed"}));
  EXPECT_FALSE(fs::exists(own));
  EXPECT_EQ(Lines(userDir + "/Quenor_init.kav"),
            (std::vector<std::string>{"release=6 34 0 20080813", "/projects/last.kav", ShellData("series_rc.kav")}));
  EXPECT_EQ(session.Count(), 0);
  EXPECT_EQ(audio.terminated, 1);
}

TEST_F(ProgramRun, NoTerminateWhenAudioNeverStarted) {
  ScopedEnv audioOff("QUENOR6_NO_AUDIO", "1");
  // audioStarted is false here, and passing it on is what keeps RunShutdown from calling
  // Terminate.
  const StartupResult started = Start();
  Stop(started.audioStarted);
  EXPECT_EQ(audio.initialized, 0);
  EXPECT_EQ(audio.terminated, 0);
}

TEST_F(ProgramRun, SharedTempDirectoryKeepsOtherFiles) {
  ScopedEnv audioOn("QUENOR6_NO_AUDIO", nullptr);
  fs::create_directories(tempDir + "/sub");
  WriteBytes(tempDir + "/keep.txt", "user's");
  WriteBytes(tempDir + "/sub/x", "nested");
  Start();
  session.Open(ShellData("sets.kav"));
  session.Clone();
  const std::string own = ctx.paths().uniquePath("Quenor_tmp", ".kav");
  Stop(false);
  EXPECT_EQ(FileBytes(tempDir + "/keep.txt"), "user's");
  EXPECT_EQ(FileBytes(tempDir + "/sub/x"), "nested");
  EXPECT_FALSE(fs::exists(own));
  std::set<std::string> left;
  // The iterator does not descend, so "sub" counts as one name, and the set makes the listing
  // order irrelevant. Anything else the run left behind would fail the comparison.
  for (const auto& e : fs::directory_iterator(tempDir)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"keep.txt", "sub"}));
}

TEST_F(PrivateTempRun, PrivateTempDirectoryLivesWhileRunning) {
  ScopedEnv audioOn("QUENOR6_NO_AUDIO", nullptr);
  Start();
  const std::string dir = ctx.paths().tempDir();
  // The keyword is needed because a function of the same name hides the type.
  struct stat st;
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions: owner only.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::set<std::string> names;
  for (int i = 0; i < 10000; ++i) names.insert(ctx.paths().uniquePath("Quenor_tmp", ".kav"));
  // A set drops duplicates, so 10000 entries mean no name came twice. A single empty path would
  // still count as one entry, hence the separate check below.
  EXPECT_EQ(names.size(), 10000u);
  EXPECT_EQ(names.count(""), 0u);
  Stop(false);
  // Unlike the shared directory, a private one is removed whole, along with the files made in it.
  EXPECT_FALSE(fs::exists(dir));
}
