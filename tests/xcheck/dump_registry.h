#pragma once
#include <cstddef>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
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

// True when the command got count arguments; else says
// "usage: quenor_xcheck_dump <usage>" on stderr.
inline bool ArgumentsFit(const std::vector<std::string>& args, std::size_t count,
                         std::string_view usage) {
  if (args.size() == count) return true;
  std::cerr << "usage: quenor_xcheck_dump " << usage << '\n';
  return false;
}
