#pragma once
#include <string>

class Prompter;
class TEmulatorInOut;

// The emulator's audio settings file (one "EmulatorIOSettings" block). A
// missing or unreadable file keeps the defaults; mended values are named in
// one warning. The save is atomic; a failed one gives a warning.
void LoadEmulatorSettings(const std::string& path, TEmulatorInOut& io, Prompter& prompter);
bool SaveEmulatorSettings(const std::string& path, const TEmulatorInOut& io, Prompter& prompter);
