#include <filesystem>
#include <iostream>

#include "core/document/app_paths.h"
#include "core/document/headless_context.h"
#include "core/document/prompter.h"
#include "simdump.h"
#include "kinds/all_kinds.h"

namespace {

// The reader's messages go to stderr. The solve's own warning box is left
// out: the dump reports where the solve became singular itself.
// The optimizer marks only parts of a design whose optimizer window shows;
// an --optimize run answers that it does.
class DumpContext : public HeadlessContext {
 public:
  using HeadlessContext::HeadlessContext;
  bool optimizerVisible() const override { return optimizerShown; }
  bool optimizerShown = false;
};

class StderrPrompter : public Prompter {
 public:
  void warning(const std::string& text, const std::string& caption) override {
    if (caption == "Node analysis") return;
    std::cerr << "warning: " << text << '\n';
  }
  Answer question(const std::string& text, const std::string& caption, Buttons) override {
    std::cerr << "note: " << text << " - answered yes\n";
    return Answer::Yes;
  }
};

}  // namespace

int main(int argc, char** argv) {
  RegisterAllKinds();
  SimDumpOptions options;
  if (!ParseSimDumpArgs(std::vector<std::string>(argv + 1, argv + argc), options, std::cerr))
    return kSimDumpFailed;
  std::error_code ec;
  const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  StderrPrompter prompter;
  DumpContext context(AppPaths::FromEnvironment(ec ? "." : exe.parent_path().string()), prompter);
  context.optimizerShown = !options.optimize.empty();
  const int code = RunSimDump(options, context, std::cout, std::cerr);
  std::cout.flush();
  context.paths().releaseTemp();
  return code;
}
