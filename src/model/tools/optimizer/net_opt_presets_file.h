#pragma once
#include <string>

class NetOptPresetList;
class Prompter;

// The presets file ("Quenor_netoptsettings.kav" in the user's directory).

// Reads every block into the list (which keeps its one default preset when
// the file is missing, without a message). Values out of range are clamped
// and named in one warning ("Optimizer presets"). A file that is there but
// cannot be read or holds no preset is refused with a warning and kept from
// being written over (user_file_guard.h).
void LoadNetOptPresets(const std::string& path, NetOptPresetList& list, Prompter& prompter);

// Writes every preset atomically (as a per-user file: a refused one is kept);
// a failure warns with the path and the
// reason. False when the file was not written.
bool SaveNetOptPresets(const std::string& path, NetOptPresetList& list, Prompter& prompter);
