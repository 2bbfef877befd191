#pragma once
#include "atomic_file.h"

class AppPaths;
class Prompter;
class TGenSettings;

// The default settings of new designs: one settings block alone in
// "Quenor_gensettings_default.kav" in the per-user directory (the program's
// own directory is read-only).

// "Save as default": writes the block atomically, keeping a file refused
// at start aside (user_file_guard.h); the user asked, so it is written also
// when it holds the defaults. The caller reports a failure.
WriteResult SaveDefaultSettings(TGenSettings& settings, const AppPaths& paths);

// File > New: reads the block into freshly made settings. False, with the
// settings untouched, when there is no such file, or when the file is there
// but cannot be read or does not start with a settings block (it is then
// refused, once per run with a warning).
bool LoadDefaultSettings(TGenSettings& settings, const AppPaths& paths, Prompter* prompter);
