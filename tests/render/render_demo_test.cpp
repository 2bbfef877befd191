// What a new user sees first: the demo design rendered to pictures, checked
// by the same run the harness makes.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "recording_canvas.h"
#include "recording_context.h"
#include "render.h"
#include "test_environment.h"

namespace {

// gtest builds a new fixture object for each test, so every test loads, simulates and renders the
// design afresh and may change it freely.
class render_demo : public testing::Test {
 protected:
  void SetUp() override {
    options.file = TestDataPath("render_demo.kav");
    options.outDir = TestOutputDir();
    options.timeFromTransfer = true;
    // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can dereference
    // loaded.design without checking it.
    ASSERT_TRUE(LoadAndSimulate(options, context, loaded, err)) << err.str();
    result = RenderDesign(*loaded.design, options, err);
    ASSERT_EQ(result.exitCode, 0) << err.str();
  }

  // A missing or unreadable file yields a null QImage with size 0x0, so the size checks fail
  // instead of crashing.
  QImage Picture(const std::string& name) const {
    return QImage(QString::fromStdString((std::filesystem::path(options.outDir) / name).string()));
  }

  bool Wrote(const std::string& name) const {
    // Compares only the last path component, so the directory part of the listed files does not
    // matter.
    return std::any_of(result.files.begin(), result.files.end(), [&](const std::string& f) {
      return std::filesystem::path(f).filename() == name;
    });
  }

  // The recorded drawing of one schematic page.
  RecordingCanvas Page(int page) {
    // Pages count from 0 here but from 1 in the file names: Page(0) records what
    // schematic-page1.png shows. The design stays on the page drawn last.
    RecordingCanvas canvas;
    loaded.design->page = page;
    loaded.design->DrawSchematic(canvas, true);
    return canvas;
  }

  RenderOptions options;
  RecordingContext context;
  LoadedDesign loaded;
  RenderResult result;
  std::ostringstream err;
};

TEST_F(render_demo, SchematicPagesShowTheCircuitAndItsFaults) {
  ASSERT_TRUE(Wrote("schematic-page1.png"));
  ASSERT_TRUE(Wrote("schematic-page2.png"));
  const QImage page1 = Picture("schematic-page1.png");
  EXPECT_EQ(page1.size(), QSize(1584, 1188));
  bool anyRed = false;
  // The break below leaves only the row; the anyRed test in this condition ends the outer loop.
  for (int y = 0; y < page1.height() && !anyRed; ++y) {
    for (int x = 0; x < page1.width(); ++x) {
      const QRgb p = page1.pixel(x, y);
      // Wide limits allow for blended edges: (230, 60, 60) counts as red, a pale (255, 128, 128)
      // does not.
      if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) {
        anyRed = true;
        break;
      }
    }
  }
  EXPECT_FALSE(anyRed) << "page 1 is wired completely and draws no fault mark";

  const RecordingCanvas first = Page(0);
  // A line feed joins designator and value because both belong to one recorded text.
  for (const char* text : {"Generator 1", "1.000V", "L1\n1.80mH", "C1\n14.1uF", "R1\n8.00Ohm"}) {
    EXPECT_FALSE(first.FindText(text).empty()) << text;
  }
  const RecordingCanvas second = Page(1);
  EXPECT_FALSE(second.FindText("Cannot connect directly to GND").empty());
  EXPECT_FALSE(second.FindText("Cannot connect outputs together").empty());
}

TEST_F(render_demo, GraphPagesAreFullSizeAndTheImpulsePeaksAfterThePreDelay) {
  for (const char* name :
       {"page02-impedance.png", "page05-xfer-func.png", "page09-time-domain.png"}) {
    ASSERT_TRUE(Wrote(name)) << name;
    EXPECT_EQ(Picture(name).size(), QSize(961, 691)) << name;
  }
  const auto& time = loaded.design->Settings().timedomainSettings;
  EXPECT_EQ(time.curve.name, "Impulse response");
  // Only the first N_ samples are searched. With equal maxima max_element returns the first, so
  // the index is well defined.
  const auto peak = std::max_element(time.y.begin(), time.y.begin() + time.N_);
  EXPECT_EQ(peak - time.y.begin(), 264);
}

TEST(render_args, UsageErrorsAreRefused) {
  // In order: no arguments, a mode value that is not accepted, an option without its value, a
  // second file, an unknown option, and a file together with --tool-icons.
  const std::vector<std::vector<std::string>> refused = {
      {}, {"a.kav", "--mode", "draw"}, {"a.kav", "--out"}, {"a.kav", "b.kav"}, {"a.kav", "-x"},
      {"a.kav", "--tool-icons"}};
  for (const auto& args : refused) {
    std::ostringstream err;
    // New options for each case keep one refused parse from influencing the next.
    RenderOptions options;
    EXPECT_FALSE(ParseRenderArgs(args, options, err)) << args.size();
  }
  std::ostringstream err;
  RenderOptions options;
  EXPECT_TRUE(ParseRenderArgs({"a.kav", "--mode", "edit", "--time-source", "tf"}, options, err));
  EXPECT_TRUE(options.editMode);
  EXPECT_TRUE(options.timeFromTransfer);
  RenderOptions icons;
  EXPECT_TRUE(ParseRenderArgs({"--tool-icons", "--out", "d"}, icons, err));
  EXPECT_TRUE(icons.toolIcons);
  // The page number is padded to two digits, the title goes to lower case and its space becomes a
  // hyphen.
  EXPECT_EQ(GraphPageFileName(5, "Xfer func"), "page05-xfer-func.png");
}

}  // namespace
