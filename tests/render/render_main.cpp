/*
 * Turns the command line into rendered picture files, either the tool icons or the pages of a
 * design. Paths of the files go to stdout and messages to stderr, so a caller can read the list
 * alone. Bad arguments give exit code 1.
 */
#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "core/document/app_paths.h"

#include "core/document/headless_context.h"
#include "render.h"
#include "kinds/all_kinds.h"
#include "kinds/all_uis.h"

int main(int argc, char** argv) {
  RegisterAllKinds();
  // A harness: it never needs a display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt chooses its platform plugin in this constructor, so the variable has to be set before it.
  QGuiApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  RenderOptions options;
  if (!ParseRenderArgs(args, options, std::cerr)) return 1;
  if (options.toolIcons) {
    RegisterAllUis();
    const RenderResult icons = RenderToolIcons(options.outDir, std::cerr);
    for (const std::string& file : icons.files) std::cout << file << '\n';
    return icons.exitCode;
  }
  std::error_code ec;
  // Resolves the link to the running executable; if that fails, ec is set and "." stands in for
  // its directory.
  const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  StreamPrompter prompter;
  HeadlessContext context(AppPaths::FromEnvironment(ec ? "." : exe.parent_path().string()),
                          prompter);
  const RenderResult result = RunRender(options, context, std::cerr);
  context.paths().releaseTemp();
  for (const std::string& file : result.files) std::cout << file << '\n';
  return result.exitCode;
}
