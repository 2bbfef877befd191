// The unit files the program ships and the valid ones of the tests read
// without a warning: a value saved at a parameter's limit, or the default
// that lies outside it (the template's Pmax, Xmax, hg and lvc of 1e-12:
// not given), is taken as written.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "recording_context.h"

namespace {

using S = TTSSpeaker;

// A unit of a driver of a design, read from a file.
struct ReadUnit {
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  TTSDriverComponent* driver = nullptr;
  std::unique_ptr<TTSSpeaker> unit;

  explicit ReadUnit(const std::string& file) {
    driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    design.components.Append(driver);
    design.components.Rebuild();
    unit = std::make_unique<TTSSpeaker>(driver);
    // A path of its own, or one under the test data.
    unit->LoadFromFile(file.starts_with('/') ? file : TestDataPath(file));
  }
};

TEST(ShippedUnits, ReadWithoutAWarning) {
  for (const char* file : {"../../resources/Quenor_templates_woofer.unt", "loudspeaker/woofer17.unt",
                           "loudspeaker/woofer17_cr.unt", "loudspeaker/w40.unt",
                           "loudspeaker/e2e_woofer_ideal.unt"}) {
    SCOPED_TRACE(file);
    ReadUnit read(file);
    EXPECT_TRUE(read.ctx.script().shown.empty()) << read.ctx.script().shown[0].text;
  }
}

TEST(ShippedUnits, TheTemplatesValuesNotGivenStayNotGiven) {
  ReadUnit read("../../resources/Quenor_templates_woofer.unt");
  for (const int k : {S::kPmax, S::kXmax, S::kHg, S::kLvc})
    EXPECT_EQ(read.unit->V(k), 1e-12) << read.unit->P(k).name;
}

}  // namespace

namespace {

// The text with `put` put in as line `at` (1-based).
std::string WithLine(const std::string& text, int at, const std::string& put) {
  std::size_t pos = 0;
  for (int line = 1; line < at; ++line) pos = text.find('\n', pos) + 1;
  return text.substr(0, pos) + put + "\n" + text.substr(pos);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ShownText(ReadUnit& read) {
  std::string shown;
  for (const auto& s : read.ctx.script().shown) shown += s.text + "\n";
  return shown;
}

}  // namespace

// A unit file's key given twice: the later value is used and saved, the
// earlier line named with the text it held; the file saved reads back
// without a word.
TEST(ShippedUnits, AKeyGivenTwiceUsesTheLaterAndNamesTheEarlier) {
  const struct Case {
    const char* what;
    int at;  // the key's second line becomes this line
    const char* put;
    const char* note;
    const char* saved;
  } cases[] = {
      {"a unit's key", 18, "  hf.freq=800", "hf.freq=5.000000000e+02 (line 17, given again at line 18, 800 is used)",
       "  hf.freq=8.000000000e+02\n"},
      {"a unit's text", 10, "  model=\nW17-09\n  <##++--ENDOFSTRING--++##> ",
       "model=W17-08 (line 7, given again at line 10, \"W17-09\" is used)", "  model=\nW17-09\n"},
      {"a parameter's value", 39, "  Re.val=6.4", "Re.val=6.200000000e+00 (line 38, given again at line 39, 6.4 is used)",
       "  Re.val=6.400000000e+00\n"},
      {"a table's key", 27, "   enable=1", "enable=0 (line 26, given again at line 27, 1 is used)", "   enable=1\n"},
      // A table block given again: its tables stand over the earlier ones.
      {"a table block", 38,
       "  NonLinModel\n  {\n   n_Bl_user=1\n   x_Bl_user[0]=0 6.5\n   n_Cms_user=1\n   x_Cms_user[0]=0 1.5e-3\n  }",
       "NonLinModel (line 24, given again at line 38, the later values are used)",
       "   n_Bl_user=1\n   x_Bl_user[0]=0.000000000e+00 6.500000000e+00\n"},
  };
  const std::string dir = MakeTestDir("unit_key_twice");
  const std::string text = FileText(TestDataPath("loudspeaker/woofer17.unt"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "/twice.unt";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << WithLine(text, c.at, c.put);
    ReadUnit read(path);
    const std::string shown = ShownText(read);
    EXPECT_NE(shown.find(c.note), std::string::npos) << shown;
    EXPECT_EQ(shown.find(", given again at line "), shown.rfind(", given again at line ")) << shown;
    const std::string saved = dir + "/saved.unt";
    ASSERT_TRUE(read.unit->SaveToFile(saved));
    EXPECT_NE(FileText(saved).find(c.saved), std::string::npos);
    ReadUnit again(saved);
    EXPECT_EQ(ShownText(again), "");
  }
}
