#include "fixed_design.h"

#include <sstream>

#include "core/document/data_file.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "core/document/project_paths.h"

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
  design.Load(in);
  design.RebuildNetwork();
  return true;
}
