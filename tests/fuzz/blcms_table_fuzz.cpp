// The Bl(x) and Cms(x) table editor's text taken into a unit's non-linear
// model (absolute or relative, Cms also as stiffness, as the first byte
// chooses), fitted and averaged, then shown as text again.
#include "fuzz_support.h"
#include "loudspeaker/drivers/blcms_table_text.h"
#include "loudspeaker/drivers/ts_nonlin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t flags = size > 0 ? data[0] : 0;
  const std::vector<std::string> lines = TableLines(std::string(AsText(data, size)));
  TTSNonLinModel model;
  model.blRelative = flags & 1;
  model.cmsRelative = flags & 2;
  model.cmsAsStiffness = flags & 4;
  model.ImportBl(lines);
  model.ImportCms(lines);
  model.FitBl();
  model.FitCms();
  model.ComputeMeans();
  BlTableText(model);
  CmsTableText(model);
  return 0;
}
