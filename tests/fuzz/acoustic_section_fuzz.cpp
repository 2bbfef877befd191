// One component section of a measured-data driver, a horn or a Klippel
// element (the first byte chooses the kind; the rest is the section after
// its " Component N" line) put in place of the horn of the exponential-horn
// cross-check design, which drives it from a generator and radiates it
// through a radiation element; the design is read, simulated, shown and
// saved.
#include <string>

#include "core/document/gen_filter.h"
#include "design_checks.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const char* const kKinds[] = {" Component 26\n", " Component 86\n", " Component 100\n"};
  FuzzSession& session = Session();
  std::string project = TestDataText("../xcheck/horn_exp.kav");
  const std::string horn = " Component 86\n";
  const std::size_t begin = project.find(horn);
  const std::size_t end = begin == std::string::npos ? begin : project.find("\n }\n", begin);
  if (end == std::string::npos) return 0;
  project.replace(begin, end + 4 - begin,
                  std::string(kKinds[data[0] % 3]) + std::string(AsText(data + 1, size - 1)) + "\n");
  for (auto& design : BuildDesigns(session, project)) ExerciseDesign(*design);
  return 0;
}
