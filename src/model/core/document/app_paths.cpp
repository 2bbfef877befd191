/*
 * Works out the program's directories from environment variables with fallbacks, and manages the
 * files it puts there. FromEnvironment resolves the resource, user and temp directories once and
 * hands them to the constructor; the state directory is looked up anew on each call. Per-user
 * files are seeded from shipped copies through the no-replace writer. Temp files are recorded in a
 * list shared by copies of the object, which emptyTemp works through and releaseTemp follows by
 * removing a private directory.
 */
#include "app_paths.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_file.h"
#include "data_file.h"

namespace fs = std::filesystem;

namespace {

std::string EnvValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Stops at one character, so the root "/" stays as it is.
std::string WithoutTrailingSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string HomeDir() {
  std::string home = EnvValue("HOME");
  if (!home.empty()) return WithoutTrailingSlash(home);
  // Without HOME the password database is asked for the real user's directory, and "/" is the last
  // resort.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return "/";
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool EnsureDirectory(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // create_directories returns false for a directory that already exists, so the outcome is judged
  // by looking at the path afterwards.
  return IsDirectory(path);
}

std::string SystemTempDir() {
  // The per-user runtime directory is private to the user and cleared at
  // logout, the best home for a run's scratch files.
  std::string runtime = EnvValue("XDG_RUNTIME_DIR");
  if (!runtime.empty() && runtime.front() == '/' && IsDirectory(runtime)) return WithoutTrailingSlash(runtime);
  std::string tmp = EnvValue("TMPDIR");
  if (!tmp.empty() && IsDirectory(tmp)) return WithoutTrailingSlash(tmp);
  return "/tmp";
}

// Copies a shipped file to a per-user name that does not exist yet.
void SeedFrom(const std::string& shipped, const std::string& target) {
  std::string bytes;
  if (!ReadDataFile(shipped, bytes)) return;
  // Another process may create the target after the caller's check; the no-replace write then
  // leaves that file alone.
  WriteFileIfMissing(target, [&bytes](std::ostream& out) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  });
}

}  // namespace

AppPaths::AppPaths(std::string resourceDir, std::string userDir, std::string tempDir,
                   bool privateTemp)
    : resourceDir_(std::move(resourceDir)),
      userDir_(std::move(userDir)),
      tempDir_(std::move(tempDir)),
      privateTemp_(privateTemp),
      created_(std::make_shared<std::vector<std::string>>()) {}

AppPaths AppPaths::FromEnvironment(const std::string& executableDir) {
  bool privateTemp = false;
  std::string temp = TempDirFromEnvironment(&privateTemp);
  return AppPaths(ResourceDirFor(executableDir), UserDirFromEnvironment(), temp, privateTemp);
}

std::string AppPaths::ResourceDirFor(const std::string& executableDir) {
  const std::string exeDir = WithoutTrailingSlash(executableDir.empty() ? "." : executableDir);
  const std::string beside = exeDir + "/resources";
  if (IsDirectory(beside)) return beside;
  // Normalizing resolves the "..": an executable in /usr/bin gives /usr/share/quenor.
  return WithoutTrailingSlash((fs::path(exeDir) / ".." / "share" / "quenor").lexically_normal().string());
}

std::string AppPaths::UserDirFromEnvironment() {
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory
  // rules ask.
  std::string config = EnvValue("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') config = HomeDir() + "/.config";
  return WithoutTrailingSlash(config) + "/quenor";
}

std::string AppPaths::StateDirFromEnvironment() {
  std::string state = EnvValue("XDG_STATE_HOME");
  if (state.empty() || state.front() != '/') state = HomeDir() + "/.local/state";
  return WithoutTrailingSlash(state) + "/quenor";
}

std::string AppPaths::StateFile(const std::string& name) {
  const std::string dir = StateDirFromEnvironment();
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir + "/" + name;
}

std::string AppPaths::TempDirFromEnvironment(bool* privateTemp) {
  *privateTemp = false;
  std::string chosen = EnvValue("QUENOR6TEMP");
  // privateTemp stays false here, so releaseTemp empties a directory the user chose but does not
  // remove it.
  if (!chosen.empty() && EnsureDirectory(chosen)) return WithoutTrailingSlash(chosen);

  // mkdtemp makes the directory 0700 under a name nobody else holds, so no
  // other user can plant or read our temporary files.
  std::string pattern = SystemTempDir() + "/quenor-XXXXXX";
  // mkdtemp writes the chosen characters over the X's in place, so pattern holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data())) {
    *privateTemp = true;
    return pattern;
  }
  // This directory lasts between runs, so it is not marked private either.
  const std::string fallback = UserDirFromEnvironment() + "/temp";
  EnsureDirectory(fallback);
  ::chmod(fallback.c_str(), 0700);
  return fallback;
}

std::string AppPaths::resourceFile(const std::string& name) const { return resourceDir_ + "/" + name; }

std::string AppPaths::seededUserFile(const std::string& name) const {
  const std::string path = userDir_ + "/" + name;
  struct stat st;
  // lstat does not follow links, so even a dangling symbolic link counts as an existing file and
  // is not seeded over.
  if (::lstat(path.c_str(), &st) == 0) return path;
  // The path is returned even when nothing could be created; the caller learns of it on opening
  // the file.
  if (!EnsureDirectory(userDir_)) return path;
  const std::string shipped = resourceFile(name);
  std::error_code ec;
  if (fs::is_regular_file(shipped, ec)) SeedFrom(shipped, path);
  return path;
}

std::string AppPaths::makeTempFile(const std::string& prefix, const std::string& suffix) const {
  std::string pattern = tempDir_ + "/" + prefix + "XXXXXX" + suffix;
  // The suffix length tells mkstemps where the X's end: with ".txt" it skips 4 characters from the
  // end.
  int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return std::string();
  ::close(fd);
  // The list sits behind a shared pointer, so this const method can add to it and every copy sees
  // the entry.
  created_->push_back(pattern);
  return pattern;
}

void AppPaths::emptyTemp() const {
  // unlink never removes a directory, so a subdirectory that took one of
  // these names survives as well.
  for (const std::string& path : *created_) ::unlink(path.c_str());
  // Forgetting the names keeps a second call from deleting a later file that happens to reuse one.
  created_->clear();
  ::unlink(copyPasteFile().c_str());
}

void AppPaths::releaseTemp() const {
  // Must come first, since rmdir only removes an empty directory.
  emptyTemp();
  // rmdir refuses a directory that still holds someone's files.
  if (privateTemp_) ::rmdir(tempDir_.c_str());
}

std::string AppPaths::workingDir() {
  std::string dir = EnvValue("QUENOR6WORKINGDIR");
  return dir.empty() ? HomeDir() : WithoutTrailingSlash(dir);
}
