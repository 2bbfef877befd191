// The tolerance analysis window on tol_rr: the run counted corner by
// corner, its end, the export and a close during a run.
#include "tools/tolerance_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/document/gen_filter.h"
#include "core/plot_view.h"
#include "core/document/project_file.h"
#include "recording_context.h"
#include "test_environment.h"
#include "tools/tolerance/tol_analysis.h"

namespace {

// Drives the tolerance window through its own buttons and slots, then checks the window, the
// engine and the design together. Each test starts with a freshly loaded design and a window that
// reaches it through a callback. A click on the Iterate button starts a run, and direct calls to
// the timer slot step it, four to a full run. No test enters the event loop, so the number of
// corners computed depends on these calls and not on time.
class ToleranceWindowTest : public testing::Test {
 protected:
  // The ASSERT lines leave SetUp early, before the window exists, if the directory is unset or the
  // project does not hold exactly one design; gtest then skips the test body.
  void SetUp() override {
    const char* dir = std::getenv("QUENOR_XCHECK_DIR");
    ASSERT_NE(dir, nullptr);
    ProjectReadResult read = ReadProjectFile(std::string(dir) + "/tol_rr.kav", ctx);
    ASSERT_EQ(read.designs.size(), 1u);
    design = std::move(read.designs[0]);
    // The callback reads the member at each call, so the window sees whatever design the fixture
    // holds then.
    window = std::make_unique<ToleranceWindow>(nullptr, engine, ctx, [this] { return design.get(); });
    window->random.Seed(1);
  }
  // The window holds references to the engine and the context, so it goes first; after a failed
  // SetUp the reset acts on a null pointer and does nothing.
  void TearDown() override { window.reset(); }

  RecordingContext ctx;
  std::unique_ptr<TGenFilter> design;
  TolAnalysis engine;
  std::unique_ptr<ToleranceWindow> window;
};

TEST_F(ToleranceWindowTest, IterateCountsTheCornersThenEmptiesTheCount) {
  EXPECT_EQ(window->windowTitle(), "Tolerance analysis");
  EXPECT_EQ(window->GraphPage->tabText(0), "SPL");
  EXPECT_EQ(window->GraphPage->tabText(1), "Impedance");
  EXPECT_EQ(window->IterateBtn->text(), "Iterate");
  EXPECT_TRUE(window->IterateBtn->styleSheet().contains("green"));
  // Before the first run the pages say what to do instead of flat lines.
  for (PlotView* page : {window->SPLmag_Image, window->Zmag_Image})
    EXPECT_EQ(page->emptyNote(), "Press Iterate to run the analysis.");
  window->IterateBtn->click();
  EXPECT_EQ(window->IterateBtn->text(), "Stop");
  EXPECT_TRUE(window->IterateBtn->styleSheet().contains("red"));
  EXPECT_TRUE(design->toleranceRun);
  EXPECT_TRUE(window->Timer1->isActive());
  EXPECT_EQ(window->Timer1->interval(), 5);
  std::vector<QString> counts;
  // The fourth call both computes the last corner and ends the run, so its count is already empty;
  // only the earlier texts, "1 (4)" to "3 (4)", can be compared.
  for (int k = 0; k < 4; ++k) {
    window->Timer1Timer();
    counts.push_back(window->nIter->text());
  }
  EXPECT_EQ(counts[0], "1 (4)");
  EXPECT_EQ(counts[2], "3 (4)");
  EXPECT_TRUE(window->nIter->text().isEmpty());  // emptied at the end
  EXPECT_EQ(window->IterateBtn->text(), "Iterate");
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_FALSE(design->toleranceRun);
  for (PlotView* page : {window->SPLmag_Image, window->Zmag_Image}) EXPECT_EQ(page->emptyNote(), "");
  // The limits lie 10 percent either side of 16: 16 * 0.9 = 14.4 and 16 * 1.1 = 17.6.
  EXPECT_NEAR(engine.impedanceMin[0], 14.4, 1e-5);
  EXPECT_NEAR(engine.impedanceMax[999], 17.6, 1e-5);
}

TEST_F(ToleranceWindowTest, IterateInEditModeSaysWhyNothingRuns) {
  design->editMode = true;
  window->IterateBtn->click();
  EXPECT_FALSE(window->running());
  EXPECT_FALSE(design->toleranceRun);
  EXPECT_EQ(window->IterateBtn->text(), "Iterate");
  EXPECT_EQ(window->statusBar->currentMessage(), "Switch the schematic to Simulate to run the analysis.");
}

TEST_F(ToleranceWindowTest, ExportWritesThePageAndAFailureWarns) {
  window->IterateBtn->click();
  for (int k = 0; k < 4; ++k) window->Timer1Timer();
  const std::string dir = MakeTestDir("export");
  const std::string good = dir + "/rr.tol";
  // The export follows the active tab, hence the impedance heading expected below.
  window->GraphPage->setCurrentIndex(1);
  window->askExportPath = [&] { return QString::fromStdString(good); };
  window->Export1Click();
  std::ifstream in(good);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "Quenor 6 tolerance analysis data");
  EXPECT_EQ(second, " Impedance data");
  // An empty list here also proves that the single message counted later comes from the failed
  // export.
  EXPECT_TRUE(ctx.script().shown.empty());

  // The parent directory does not exist, so the file cannot be created.
  const std::string bad = dir + "/missing/rr.tol";
  window->askExportPath = [&] { return QString::fromStdString(bad); };
  window->Export1Click();
  EXPECT_FALSE(std::filesystem::exists(bad));
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].caption, "Export");
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(ctx.script().shown[0].text.rfind("Could not export \"", 0), 0u);
}

TEST_F(ToleranceWindowTest, ClosingDuringARunStopsItWithSplInDb) {
  window->show();
  window->IterateBtn->click();
  window->Timer1Timer();
  window->Timer1Timer();
  EXPECT_TRUE(engine.splLinear);
  window->close();
  EXPECT_FALSE(engine.running());
  EXPECT_FALSE(design->toleranceRun);
  EXPECT_FALSE(engine.splLinear);
  EXPECT_FALSE(window->Timer1->isActive());
  // Two of the four corners were done, and closing leaves the index there.
  EXPECT_EQ(engine.runIndex, 2);
}

TEST_F(ToleranceWindowTest, CopyPutsThePlotOnTheClipboard) {
  window->IterateBtn->click();
  for (int k = 0; k < 4; ++k) window->Timer1Timer();
  window->menuCopyClick();
  const QImage image = QApplication::clipboard()->image();
  EXPECT_EQ(image.size(), QSize(672, 469));
  image.save(QString::fromStdString(TestOutputPath("tolerance_spl_copy.png")));
  window->GraphPage->setCurrentIndex(1);
  window->resize(644, 521);
  window->Redraw();
  window->grab().save(QString::fromStdString(TestOutputPath("tolerance_window.png")));
}

}  // namespace

namespace {

TEST_F(ToleranceWindowTest, PrintsTheActivePageToAPdf) {
  window->IterateBtn->click();
  for (int k = 0; k < 4; ++k) window->Timer1Timer();
  const std::string path = TestOutputPath("tolerance_print.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  // Stops the test on failure, since file_size throws when the file is absent.
  ASSERT_TRUE(window->PrintTo(printer));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
