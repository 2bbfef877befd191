#pragma once
#include <string>
#include <vector>

// Where the program finds its files: shipped resources (read only), the
// per-user directory for writable files, and a temp directory of its own.
class AppPaths {
 public:
  // resourceDir: the shipped files; userDir: $XDG_CONFIG_HOME/quenor;
  // tempDir: QUENOR6TEMP or a private directory. All end without a '/'.
  AppPaths(std::string resourceDir, std::string userDir, std::string tempDir);

  // Resolves the three directories from the environment and the directory
  // of the running executable; creates the user and temp directories.
  static AppPaths FromEnvironment(const std::string& executableDir);

  const std::string& resourceDir() const { return resourceDir_; }
  const std::string& userDir() const { return userDir_; }
  const std::string& tempDir() const { return tempDir_; }

  std::string resourceFile(const std::string& name) const;
  // The per-user file; a missing one is seeded once from a shipped copy of
  // the same name, an existing one is never overwritten.
  std::string userFile(const std::string& name) const;
  // A fresh unique file name in the temp directory (the file is created
  // empty, so the name stays ours); remembered for EmptyTemp.
  std::string makeTempFile(const std::string& prefix, const std::string& suffix) const;
  // Deletes the files this program created in the temp directory and the
  // fixed copy/paste file; never other files or subdirectories.
  void emptyTemp() const;
  // Initial directory of the file dialogs: QUENOR6WORKINGDIR, else $HOME.
  static std::string workingDir();

 private:
  std::string resourceDir_;
  std::string userDir_;
  std::string tempDir_;
  mutable std::vector<std::string> created_;
};
