#pragma once
// The program's context as a parameter grid sees it, counting the immediate
// solves the grid asks for (the program solves and redraws at once there).
#include <cstdlib>
#include <string>

#include "core/gui_context.h"
#include "scripted_prompter.h"

// The prompter is made before the context that keeps a reference to it.
struct CountingPrompterHolder {
  ScriptedPrompter scriptedPrompter;
};

class SolveCountingContext : private CountingPrompterHolder, public GuiContext {
 public:
  SolveCountingContext() : GuiContext(TempPaths(), scriptedPrompter, nullptr, nullptr) {}
  void solveAndRefreshNow() override { ++solves; }
  int solves = 0;

 private:
  static AppPaths TempPaths() {
    const char* temp = std::getenv("QUENOR6TEMP");
    const std::string dir = temp ? temp : "/tmp";
    return AppPaths(dir, dir, dir);
  }
};
