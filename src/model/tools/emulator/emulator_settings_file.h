#pragma once
#include <string>

class Prompter;
class TEmulatorInOut;

// The emulator's audio settings file (one "EmulatorIOSettings" block). A
// missing file keeps the defaults; mended values are named in one warning.
// One that is there but cannot be read or holds no block keeps the defaults
// too, with a warning, and is kept from being written over
// (user_file_guard.h). The save is atomic; a failed one gives a warning.
void LoadEmulatorSettings(const std::string& path, TEmulatorInOut& io, Prompter& prompter);
bool SaveEmulatorSettings(const std::string& path, const TEmulatorInOut& io, Prompter& prompter);
