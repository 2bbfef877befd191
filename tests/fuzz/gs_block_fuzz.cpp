// A transfer-function block's own lines (kind, gain, the kind's keys and
// texts: coefficient polynomials, the imported curve's name) read into the
// first block of the filter demo, and the same bytes as the curve file a
// second block imports. Each design is then simulated, shown and saved,
// and every block's grid rows, arrow steps, optimizer parameters, stored
// sets and description are exercised; the saved design must read back to
// the same text (AbortUnlessSaveReadsBack). The host is gs_demo.kav
// trimmed as unit_fuzz.cpp says of its own.
#include <sstream>
#include <vector>

#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "design_checks.h"
#include "dsp/gs_block.h"
#include "fuzz_support.h"

namespace {

const std::string kSectionEnd = "   }\n  }\n }\n";

// Replaces the own lines (from "   {" through the section's end) of the
// n-th transfer-function block of the project text.
void ReplaceOwnLines(std::string& project, int n, std::string_view own) {
  std::size_t at = 0;
  for (int k = 0; k <= n; ++k) {
    at = project.find("   {\n    gsType=", at == 0 ? 0 : at + 1);
    if (at == std::string::npos) return;
  }
  const std::size_t end = project.find(kSectionEnd, at);
  if (end == std::string::npos) return;
  project.replace(at, end + kSectionEnd.size() - at, own);
}

void ExerciseBlock(TGsComponent& block) {
  for (bool header : {false, true}) {
    std::vector<ParamRow> rows;
    block.FillGrid(rows, header);
    for (int r = -1; r <= static_cast<int>(rows.size()) + 1; ++r) {
      block.GridKeyDown(r, 39, header);
      block.GridKeyDown(r, 37, header);
      block.EditValue(r, 0, 0, header);
    }
  }
  for (int r = -1; r < 20; ++r) block.EditRange(r, 0, 0);
  const int count = block.kind->GetParamCount();
  for (int i = -1; i <= count; ++i) {
    block.kind->GetOptParam(i, false);
    block.kind->GetOptParam(i, true);
  }
  block.StoreValues(1);
  block.RestoreValues(1);
  block.Describe();
}

std::string Save(TGenFilter& design) {
  std::ostringstream out;
  design.Save(out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  const std::string_view bytes = AsText(data, size);
  const std::string curve = session.writeFile("tf.txt", bytes);
  std::string project = TestDataText("dsp/gs_demo_host.kav");
  std::string own(bytes);
  if (own.rfind("   {\n", 0) != 0) own = "   {\n" + own;
  if (own.size() < kSectionEnd.size() || own.compare(own.size() - kSectionEnd.size(), kSectionEnd.size(), kSectionEnd) != 0)
    own += "\n" + kSectionEnd;
  ReplaceOwnLines(project, 0, own);
  ReplaceOwnLines(project, 1,
                  "   {\n    gsType=\nTransfer function from .txt file\n"
                  "    <##++--ENDOFSTRING--++##> \n    bypass=0\n    magPhase=1\n    tFunc=\n" +
                      curve + "\n    <##++--ENDOFSTRING--++##> \n" + kSectionEnd);

  for (auto& design : BuildDesigns(session, project)) {
    ExerciseDesign(*design);
    for (TComponentBase* c : design->components.list(CL_GS_BLOCKS))
      ExerciseBlock(static_cast<TGsComponent&>(*c));
    // What the program writes, it reads back the same, naming nothing
    // when the input named nothing.
    AbortUnlessSaveReadsBack(session, *design, Save(*design));
  }
  return 0;
}
