#include "fixed_design.h"

#include <sstream>

#include "core/document/app_context.h"
#include "core/document/data_file.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "core/document/project_file.h"
#include "core/document/project_paths.h"
#include "core/document/prompter.h"
#include "shell_text.h"

bool ReadFixedDesign(TGenFilter& design, const std::string& path) {
  std::string bytes;
  if (!ReadDataFile(path, bytes)) return false;
  std::istringstream in(std::move(bytes));
  std::string first;
  if (ReadLine(in, first) && first.find("GenFilter") == std::string::npos) {
    // No header: the block reader's first read must meet this line again.
    in.clear();
    in.seekg(0);
  }
  design.projectDir = DirectoryOfPath(path);
  Prompter& prompter = design.context().prompter();
  std::string refusal;
  {
    // The file's warnings make one report; a refused file's none.
    PrompterBatch batch(prompter);
    design.Load(in);
    refusal = PartLimitText(design, 1);
    if (!refusal.empty()) batch.drop();
  }
  design.RebuildNetwork();
  if (refusal.empty()) return true;
  prompter.warning(CannotOpenFileText(path, refusal), kFixedDesignCaption);
  return false;
}
