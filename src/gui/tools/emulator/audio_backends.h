#pragma once
#include "emulator_engine.h"

// The back ends the program's emulator opens, by the stored access method.
EmulatorEngine::BackendFactory DefaultAudioBackends();
