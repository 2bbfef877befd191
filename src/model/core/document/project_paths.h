#pragma once
#include <string>
#include <string_view>

// Data-file names inside a project file are written relative to the project
// directory and made absolute again when read. Both '\' and '/' separate
// parts on reading; a rewritten path uses the separator of projectDir. A
// name containing "*" (an unset name such as "*.txt") is never rewritten.

// Rewrites an absolute path relative to projectDir (which ends with its
// separator). A path sharing fewer than six leading characters with
// projectDir stays absolute.
void MakeRelativePath(std::string& path, std::string_view projectDir);

// Undoes MakeRelativePath: leading "../" steps climb projectDir, other
// relative paths get projectDir in front. Absolute paths ("/..." or a drive
// letter and ":") stay as they are.
void MakeAbsolutePath(std::string& path, std::string_view projectDir);

// The directory part of a file path including its last separator, or empty
// when the path has none.
std::string DirectoryOfPath(std::string_view path);
