#pragma once
#include <memory>
#include <string>
#include <vector>

// Where the program finds its files: shipped resources (read only), the
// per-user directory for writable files, and a temp directory of its own.
// Copies share the record of the temp files made, so any copy can empty the
// temp directory.
class AppPaths {
 public:
  // The per-user files the program reads and writes.
  static constexpr const char* kRecentFiles = "Quenor_init.kav";
  static constexpr const char* kScratchPad = "Quenor_scratch_pad.kav";
  static constexpr const char* kUserTemplates = "Quenor_user_templates.kav";
  static constexpr const char* kDefaultSettings = "Quenor_gensettings_default.kav";
  static constexpr const char* kSnapshots = "Quenor_snapshot.kav";
  static constexpr const char* kOptimizerPresets = "Quenor_netoptsettings.kav";
  static constexpr const char* kEmulatorSettings = "Quenor_emulatorIOsettings.kav";
  // Shipped, read-only files.
  static constexpr const char* kTemplates = "Quenor_templates.kav";
  // The copy/paste file in the temp directory; emptying removes it too.
  static constexpr const char* kCopyPaste = "Quenor_CopyPaste.kav";

  // resourceDir: the shipped files; userDir: $XDG_CONFIG_HOME/quenor;
  // tempDir: QUENOR6TEMP or a private directory. All end without a '/'.
  // privateTemp: the temp directory was made for this run alone and may be
  // removed at exit.
  AppPaths(std::string resourceDir, std::string userDir, std::string tempDir,
           bool privateTemp = false);

  // Resolves the three directories from the environment and the directory
  // of the running executable; creates the temp directory (the user
  // directory is created on first use).
  static AppPaths FromEnvironment(const std::string& executableDir);
  // The parts of FromEnvironment. ResourceDirFor: "<exeDir>/resources" when
  // it exists (a build tree), else "<exeDir>/../share/quenor".
  static std::string ResourceDirFor(const std::string& executableDir);
  static std::string UserDirFromEnvironment();
  // The per-user state directory: $XDG_STATE_HOME/quenor (an absolute
  // XDG_STATE_HOME only), else ~/.local/state/quenor.
  static std::string StateDirFromEnvironment();
  // A file in it; the directory is created when missing.
  static std::string StateFile(const std::string& name);
  // QUENOR6TEMP (created when missing), else a fresh 0700 directory under
  // $XDG_RUNTIME_DIR or the system temp directory; privateTemp tells which.
  static std::string TempDirFromEnvironment(bool* privateTemp);

  const std::string& resourceDir() const { return resourceDir_; }
  const std::string& userDir() const { return userDir_; }
  const std::string& tempDir() const { return tempDir_; }
  bool privateTemp() const { return privateTemp_; }

  std::string resourceFile(const std::string& name) const;
  // The per-user file; a missing one is seeded once from a shipped copy of
  // the same name, an existing one is never overwritten. Creates the user
  // directory when needed.
  std::string seededUserFile(const std::string& name) const;
  // A fresh unique file name in the temp directory, prefix + six characters
  // + suffix (the file is created empty with O_EXCL, so the name stays
  // ours); remembered for emptyTemp. Empty when no file could be made.
  std::string makeTempFile(const std::string& prefix, const std::string& suffix) const;
  // The same, under the name the shell's services use: stem + six
  // characters + ext, made exclusively and recorded.
  std::string uniquePath(const std::string& stem, const std::string& ext) const {
    return makeTempFile(stem, ext);
  }
  // The fixed copy/paste file in the temp directory.
  std::string copyPasteFile() const { return tempDir_ + "/" + kCopyPaste; }
  // Deletes the files this program created in the temp directory and the
  // fixed copy/paste file; never other files or subdirectories.
  void emptyTemp() const;
  // At exit: empties the temp directory and removes it when it was made
  // for this run.
  void releaseTemp() const;
  // Initial directory of the file dialogs: QUENOR6WORKINGDIR, else $HOME.
  static std::string workingDir();

 private:
  std::string resourceDir_;
  std::string userDir_;
  std::string tempDir_;
  bool privateTemp_ = false;
  std::shared_ptr<std::vector<std::string>> created_;
};
