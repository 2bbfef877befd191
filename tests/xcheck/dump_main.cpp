/*
 * Runs the command named by the first argument from a map that is built on first use, so
 * registrations made during static initialization work in whatever order they run.
 */
#include <cstdio>
#include <iostream>

#include "dump_registry.h"
#include "kinds/all_kinds.h"

std::map<std::string, DumpCommand>& DumpCommands() {
  static std::map<std::string, DumpCommand> commands;
  return commands;
}

int main(int argc, char** argv) {
  RegisterAllKinds();
  if (argc < 2 || !DumpCommands().count(argv[1])) {
    std::cerr << "usage: quenor_xcheck_dump <command> [args]\ncommands:";
    for (const auto& [name, command] : DumpCommands()) std::cerr << ' ' << name;
    std::cerr << '\n';
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  return DumpCommands()[argv[1]](args);
}
