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

// Data-file names of files shipped with the program (the Templates'
// woofer) are stored as any other: absolute, or relative to the project.
// So that such a design opens wherever the program is installed, a name
// that names no file but ends in the place a program keeps its shipped files
// ("<dir>/resources/<file>" of a build tree, "<dir>/share/quenor/<file>" of
// an install, or a folder named as resourceDir) is read as the running
// program's own copy, "<resourceDir>/<file>", when that exists. Other names
// and names of existing files stay as they are. The stored text never
// changes form, so files stay readable by every earlier reader.
void ResolveShippedFile(std::string& path, std::string_view resourceDir);

// Whether path names a file in resourceDir itself: one of the program's own
// files, which are read and never written (the folder may be read-only, and
// every later session reads them).
bool IsShippedFile(std::string_view path, std::string_view resourceDir);

// The directory part of a file path including its last separator, or empty
// when the path has none.
std::string DirectoryOfPath(std::string_view path);
