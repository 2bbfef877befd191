/*
 * Joins a stored directory, a '/' and a name into a path, so directories are passed without a
 * trailing slash: executable directory "/opt/app" and resource "a.txt" give
 * "/opt/app/resources/a.txt".
 */
#include "app_paths.h"

AppPaths::AppPaths(std::string resourceDir, std::string userDir, std::string tempDir)
    : resourceDir_(std::move(resourceDir)), userDir_(std::move(userDir)), tempDir_(std::move(tempDir)) {}
AppPaths AppPaths::FromEnvironment(const std::string& executableDir) {
  return AppPaths(executableDir + "/resources", "/tmp", "/tmp");
}
std::string AppPaths::resourceFile(const std::string& name) const { return resourceDir_ + "/" + name; }
std::string AppPaths::userFile(const std::string& name) const { return userDir_ + "/" + name; }
std::string AppPaths::makeTempFile(const std::string& prefix, const std::string& suffix) const {
  return tempDir_ + "/" + prefix + suffix;
}
void AppPaths::emptyTemp() const {}
std::string AppPaths::workingDir() { return "."; }
