/*
 * Gives the shell tests a project session that runs without windows or dialogs. The session calls
 * the recording hooks, which append one name per effect to a shared list and take the answers to
 * file dialogs from queues that the test fills beforehand. The fixture builds the session with its
 * start-up designs and then clears the list, so a test sees just the effects of its own steps.
 * Small helpers write files and turn a design into text for comparison.
 */
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "core/document/gen_filter.h"
#include "recording_context.h"
#include "shell/project_session.h"
#include "shell/recent_files.h"
#include "shell/shell_hooks.h"

// Records every window effect of the project operations by name, and
// answers the file dialogs from queues (empty: cancelled).
class RecordingShellHooks : public ShellHooks {
 public:
  void showCurrentProject(TGenFilter& current) override { add("show:" + current.nickName); }
  void selectLastComboItem() override { add("selectLast"); }
  void redrawSchematic() override { add("redrawSchematic"); }
  void updateEditMode() override { add("editMode"); }
  void updateDriverSetControls() override { add("driverSets"); }
  void updateModifiedLabel() override { add("modifiedLabel"); }
  void updateMenuState() override { add("menuState"); }
  void refreshGraphs() override { add("graphs"); }
  // Kept apart from calls: the position in calls at which it came.
  void currentDesignChanging() override { changingAt.push_back(calls.size()); }
  void pauseStream() override { add("pause"); }
  void resumeStream() override { add("resume"); }
  void refreshVisibleEmulator() override { add("emulator"); }
  void refreshSnapshotSources() override { add("snapshotSources"); }
  void forgetRecalledStoreArea() override { add("forgetStoreArea"); }
  void focusMainWindow() override { add("focus"); }
  void designClosing(TGenFilter& design) override { add("closing:" + design.nickName); }
  void recentFilesChanged() override { add("recentFiles"); }
  // Paths and reasons go into two parallel lists with one entry per call, so the same two indexes
  // give a file's path and its reason.
  void showMissingFiles(const std::vector<MissingFile>& files) override {
    std::vector<std::string> names;
    for (const MissingFile& f : files) names.push_back(f.path);
    missingShown.push_back(names);
    missingReasons.push_back({});
    for (const MissingFile& f : files) missingReasons.back().push_back(f.reason);
  }
  std::string chooseOpenPath() override { return take(openPaths, "openDialog"); }
  std::string chooseSavePath() override { return take(savePaths, "saveDialog"); }

  // Names must match in full: an effect recorded with a design's nickname is counted only when the
  // nickname is given too.
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }

  std::vector<std::string> calls;
  // Clearing calls does not clear this list, so a test that compares positions after a clear must
  // clear both.
  std::vector<std::size_t> changingAt;
  std::deque<std::string> openPaths;
  std::deque<std::string> savePaths;
  std::vector<std::vector<std::string>> missingShown;
  std::vector<std::vector<std::string>> missingReasons;

 private:
  void add(const std::string& name) { calls.push_back(name); }
  std::string take(std::deque<std::string>& queue, const std::string& name) {
    // The dialog is recorded before the queue is looked at, so one that ends up cancelled still
    // shows in the list.
    add(name);
    if (queue.empty()) return {};
    // The path is copied before the pop, which destroys the queue's element.
    std::string path = queue.front();
    queue.pop_front();
    return path;
  }
};

// A session as start-up leaves it: the three fixed designs and one new
// user design, current.
class SessionTest : public testing::Test {
 protected:
  SessionTest() {
    // The two template designs are appended ready-made, while the scratch pad and the user design
    // come from New. The order fixes their positions in the session.
    for (const char* name : {ProjectSession::kTemplatesName, ProjectSession::kUserTemplatesName}) {
      session.AppendDesign(std::make_unique<TGenFilter>(ctx, false)).nickName = name;
    }
    session.New().nickName = ProjectSession::kScratchPadName;
    session.New();
    hooks.calls.clear();
  }

  ScriptedPrompter& prompter() { return ctx.script(); }

  // The session is declared after the context, the recent files and the hooks it works with, so
  // they exist before it and are destroyed after it.
  RecordingContext ctx;
  RecentFiles recent;
  RecordingShellHooks hooks;
  ProjectSession session{ctx, hooks, recent};
  std::string dir = MakeTestDir("session");
};

inline std::string ShellData(const std::string& name) { return TestDataPath("shell/" + name); }

inline void WriteBytes(const std::string& path, const std::string& text) {
  // Binary mode keeps line ends as given. The stream is a temporary, so the file is written and
  // closed when the statement ends.
  std::ofstream(path, std::ios::binary) << text;
}

// The design's block as TGenFilter::Save writes it.
inline std::string SavedText(TGenFilter& design) {
  std::ostringstream out;
  design.Save(out);
  return out.str();
}
