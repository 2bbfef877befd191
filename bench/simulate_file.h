#pragma once
#include <string>

// Registers BM_Simulate/design: a whole Simulate of the first design of the
// project file at path, read once before timing.
void RegisterSimulateFile(const std::string& path);
