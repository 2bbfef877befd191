#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

// Commands of the test-only program quenor_xcheck_dump. Each writes CSV on
// stdout for a Python cross-check script; each file registers its own.
using DumpCommand = std::function<int(const std::vector<std::string>& args)>;

std::map<std::string, DumpCommand>& DumpCommands();

struct DumpRegistration {
  DumpRegistration(const std::string& name, DumpCommand command) {
    DumpCommands()[name] = std::move(command);
  }
};
