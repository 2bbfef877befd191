#include "fixed_design.h"

#include <sstream>
#include <string>
#include <vector>

#include "core/document/app_context.h"
#include "core/document/data_file.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/project_file.h"
#include "core/document/project_paths.h"
#include "core/document/prompter.h"
#include "shell_text.h"

bool ReadFixedDesign(TGenFilter& design, const std::string& path) {
  std::string bytes;
  if (!ReadDataFile(path, bytes)) return false;
  const bool blank = bytes.find_first_not_of(" \t\r\n") == std::string::npos;
  std::istringstream in(std::move(bytes));
  std::string first;
  if (ReadLine(in, first) && first.find("GenFilter") == std::string::npos) {
    // No header: the block reader's first read must meet this line again.
    in.clear();
    in.seekg(0);
  }
  design.projectDir = DirectoryOfPath(path);
  // A refused file does not name the design: it stays the fixed entry the
  // list shows, never one that looks like a user's new project.
  const std::string name = design.nickName;
  Prompter& prompter = design.context().prompter();
  std::string refusal;
  {
    // The file's warnings make one report; a refused file's none.
    PrompterBatch batch(prompter);
    std::vector<std::string> refused;  // the design's own: a file cut short, a value it cannot use
    {
      const RefusedValuesScope scope(refused, path);
      design.Load(in);
    }
    refusal = PartLimitText(design, 1);
    if (!refusal.empty()) {
      batch.drop();
    } else if (!refused.empty() && !blank) {
      // A blank file holds nothing to lose: it reads as no design.
      prompter.warning(RefusedValuesInFileText(path, refused), kFixedDesignCaption);
    }
  }
  design.RebuildNetwork();
  if (refusal.empty()) return true;
  design.nickName = name;
  prompter.warning(CannotOpenFileText(path, refusal), kFixedDesignCaption);
  return false;
}
