// A port's loss and end correction from a file: a value its dialog would
// refuse is named with the file's text and what is used, and the design
// solves as with the value used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "loudspeaker/enclosures/port_component.h"
#include "recording_context.h"

namespace {

// Gives the file's bytes unchanged, read in binary mode, or an empty string when the variable is
// unset or the file can't be opened. The test stops at its first assertion on an empty text.
std::string Fixture() {
  const char* dir = std::getenv("QUENOR_XCHECK_DIR");
  if (!dir) return {};
  std::ifstream in(std::string(dir) + "/ts_vented_b4.kav", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The level at the lowest grid point, and the warnings the open showed.
struct Opened {
  double lowSpl = 0;
  std::vector<std::string> warnings;
  double loss = 0, ecm = 0;
};

Opened Open(const std::string& text, const std::string& name) {
  const std::string path = MakeTestDir("port-values") + "/" + name + ".kav";
  {
    // The block ends the stream's life, so the whole text is flushed and closed before
    // ReadProjectFile opens the same path.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  RecordingContext context;
  ProjectReadResult read = ReadProjectFile(path, context);
  Opened opened;
  for (const auto& shown : context.script().shown) opened.warnings.push_back(shown.text);
  // Without exactly one design the level, loss and ecm stay 0, and only the warnings are filled.
  if (read.designs.size() != 1) return opened;
  TGenFilter& design = *read.designs.front();
  design.editMode = false;
  design.Simulate(true);
  opened.lowSpl = design.splMag[0];
  // With several ports in the design the last one's values would be kept.
  for (TComponentBase* c : design.components.list(CL_ALL))
    if (c->typeId == CT_PORT) {
      opened.loss = static_cast<TPortComponent*>(c)->current().loss;
      opened.ecm = static_cast<TPortComponent*>(c)->current().ecm;
    }
  ResetGlobals();
  return opened;
}

TEST(PortValuesFile, ValuesTheDialogRefusesAreNamedAndTheCurveStays) {
  const std::string text = Fixture();
  ASSERT_FALSE(text.empty());
  const Opened plain = Open(text, "plain");
  ASSERT_TRUE(plain.warnings.empty());
  struct Case {
    const char* key;
    const char* held;
  };
  // Each value replaces the fixture's own 1.0 in the first matching line. For "-5" the line
  // becomes "    loss=-5", and the one warning must hold "loss=-5 (1.000000000e+00 is used)".
  const Case cases[] = {{"loss", "-1e300"}, {"loss", "1e300"}, {"loss", "-5"},
                        {"loss", "0"},      {"ecm", "1e300"},  {"ecm", "-40"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.held);
    std::string changed = text;
    const std::string line = std::string("    ") + c.key + "=1.000000000e+00";
    const std::size_t at = changed.find(line);
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, line.size(), std::string("    ") + c.key + "=" + c.held);
    const Opened opened = Open(changed, std::string(c.key) + c.held);
    ASSERT_EQ(opened.warnings.size(), 1u);
    EXPECT_NE(opened.warnings[0].find(std::string(c.key) + "=" + c.held + " (1.000000000e+00 is used)"),
              std::string::npos)
        << opened.warnings[0];
    EXPECT_EQ(opened.loss, 1.0);
    EXPECT_EQ(opened.ecm, 1.0);
    // Exact equality holds because the value used, 1.0, is the one the unchanged text has, so both
    // solves start from the same numbers.
    EXPECT_EQ(opened.lowSpl, plain.lowSpl);
  }
}

}  // namespace
