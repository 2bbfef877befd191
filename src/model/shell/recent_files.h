#pragma once
#include <string>
#include <vector>

#include "core/document/atomic_file.h"

// The recent-files list. `recentFiles` is what the File menu shows: the
// paths read at start, less those whose open was refused since. `recentOut`
// starts as the same list, takes every file opened or saved, and is written
// at exit, so a change shows at the next start.
//
// File format ("Quenor_init.kav" in the per-user directory): the release
// line "release=6 34 0 20080813", then one path per line, newest first.
class RecentFiles {
 public:
  static constexpr int kMaxEntries = 10;
  // Longer lines are no path the list could have written; they are dropped.
  static constexpr std::size_t kMaxLineLength = 998;

  struct MenuItem {
    int index = 0;        // the entry's place in recentFiles
    std::string caption;  // the last 80 characters of the path
    std::string path;
  };

  // Clears both lists, then keeps each path of the file
  // (after its first line) whose file opens for reading, once (a repeated
  // line is the same entry), up to ten. A line holding a control byte (a
  // NUL) is left out and named in the returned warning. A
  // missing file leaves both lists empty. A file that is there but cannot
  // be read or does not start with the release line is refused: the lists
  // stay empty, the file is kept from being written over
  // (user_file_guard.h) and the one-line warning is returned (else empty).
  std::string LoadRecentFiles(const std::string& listPath);
  // A file whose open was refused: no longer offered, in the menu nor in
  // the list written at exit. False when the path was in neither.
  bool ForgetRecentFile(const std::string& path);
  // The path moves to the front of recentOut, or is put
  // there, the tenth dropping out when the list is full.
  void AddRecentFile(const std::string& path);
  // Writes the release line and recentOut atomically, as a per-user file.
  // The caller tells the user of a failure.
  WriteResult SaveRecentFiles(const std::string& listPath) const;
  // The File menu's items: one per entry of recentFiles.
  std::vector<MenuItem> BuildRecentFilesMenu() const;

  std::vector<std::string> recentFiles;
  std::vector<std::string> recentOut;

 private:
  bool Write(std::ostream& out) const;
};
