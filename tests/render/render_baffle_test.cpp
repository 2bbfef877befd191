// The closed box on its baffle as quenor-render draws it in simulate mode:
// the baffle card with the unit, the reference line, and the SPL page of
// the baffle step.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "recording_canvas.h"
#include "recording_context.h"
#include "render.h"
#include "test_environment.h"

namespace {

// Runs a design of the test file through the same load, simulate and draw steps as the program.
// The messages collect in err, so a failed check can print them.
class e2e_baffle : public testing::Test {
 protected:
  // The caller supplies loaded because it owns the designs; the tests go on reading the simulated
  // design after the pictures are written.
  RenderResult Render(const std::string& design, LoadedDesign& loaded) {
    RenderOptions options;
    options.file = TestDataPath("loudspeaker/e2e_baffle.kav");
    options.design = design;
    // The test's own folder: both tests render "baffle", and ctest runs them
    // side by side.
    options.outDir = (std::filesystem::path(TestOutputDir()) / design).string();
    outDir = options.outDir;
    // Google Test's fatal assertions need a function returning void, so this one only records the
    // failure and the next line does the returning.
    EXPECT_TRUE(LoadAndSimulate(options, context, loaded, err)) << err.str();
    if (!loaded.design) return {};
    return RenderDesign(*loaded.design, options, err);
  }
  static bool Wrote(const RenderResult& r, const std::string& prefix) {
    return std::any_of(r.files.begin(), r.files.end(), [&](const std::string& f) {
      // rfind with position 0 can match only at the start, which makes it a prefix test on the
      // file name without its folder.
      return std::filesystem::path(f).filename().string().rfind(prefix, 0) == 0;
    });
  }

  RecordingContext context;
  std::ostringstream err;
  std::string outDir;
};

TEST_F(e2e_baffle, SchematicShowsTheCardTheUnitAndTheReferenceLine) {
  LoadedDesign loaded;
  const RenderResult result = Render("baffle", loaded);
  ASSERT_EQ(result.exitCode, 0) << err.str();
  ASSERT_TRUE(Wrote(result, "schematic-page1.png"));
  EXPECT_EQ(QImage(QString::fromStdString(outDir + "/schematic-page1.png")).size(), QSize(1584, 1188));

  TGenFilter& d = *loaded.design;
  // The picture on disk shows pixels only, so the page is drawn once more into a canvas that
  // records its calls, which can then be checked by shape and pen.
  d.page = 0;
  RecordingCanvas canvas;
  d.DrawSchematic(canvas, false);
  ASSERT_EQ(d.components.list(CL_BAFFLES).size(), 1u);
  const GridRect card = d.components.list(CL_BAFFLES)[0]->bounds;
  EXPECT_EQ(card.right - card.left, 405);
  EXPECT_EQ(card.bottom - card.top, 300);
  int blackUnits = 0;
  for (const auto* e : canvas.Find("ellipse")) {
    // Counts an ellipse only if its whole bounding box lies inside the card, so round shapes
    // elsewhere on the page do not matter.
    const bool inCard = e->args[0] >= card.left && e->args[2] <= card.right &&
                        e->args[1] >= card.top && e->args[3] <= card.bottom;
    if (inCard && e->pen.color == COLOR_BLACK) ++blackUnits;
  }
  EXPECT_EQ(blackUnits, 1) << "the centred unit, on the front face";
  const auto lines = canvas.Find("lineTo");
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const RecordingCanvas::Call* c) {
    return c->pen.color == COLOR_SILVER && c->pen.width == 3 && c->pen.style == PS_SOLID;
  })) << "the reference line from the radiation element to its driver";
}

TEST_F(e2e_baffle, SplPageShowsTheBaffleStep) {
  LoadedDesign free, baffle;
  ASSERT_EQ(Render("free", free).exitCode, 0) << err.str();
  const RenderResult result = Render("baffle", baffle);
  ASSERT_EQ(result.exitCode, 0) << err.str();
  EXPECT_TRUE(Wrote(result, "page00-spl-mag.png")) << "the SPL page";
  // The curves are subtracted index by index, so both designs have to use the same frequency grid
  // of at least 1000 points.
  const auto& f = baffle.design->Settings().f;
  double sum = 0;
  int n = 0;
  for (int i = 0; i < 1000; ++i) {
    // Averages the difference over 3 to 10 kHz, so that ripple at single frequencies does not
    // decide the result.
    if (f[i] < 3000 || f[i] > 10000) continue;
    sum += baffle.design->splMag[i] - free.design->splMag[i];
    ++n;
  }
  EXPECT_NEAR(baffle.design->splMag[0] - free.design->splMag[0], 3.0, 0.1);
  // From 3 dB at the lowest point to about 9 dB here is a rise of 6 dB, the full baffle step from
  // radiation into full space to half space.
  EXPECT_NEAR(sum / n, 9.0, 1.5);
}

}  // namespace
