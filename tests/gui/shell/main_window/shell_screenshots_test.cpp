// Pictures of the main window, the schematic window and the splash
// for inspection by eye (build/test-output/MainWindowTest/ShellScreenshots/).
#include <QImage>
#include <QPixmap>
#include <QTabWidget>

#include "test_environment.h"
#include "main_window_support.h"
#include "shell/graph/graph_host.h"
#include "shell/schematic/schematic_window.h"
#include "shell/main_window/small_windows.h"

namespace {

// Opens series_rc.kav through the main window's own "Open..." action, then works on the schematic
// window that belongs to it. The first test checks sizes, tab texts and drawn pixels and saves
// each window as a PNG. The second flips the mode tabs and follows the effect on the design's
// editMode, the graph window's visibility and the computed zMag. In both, the file path is queued
// in the prompter before the action is triggered, because the open request takes its answer from
// there.
TEST_F(MainWindowTest, ShellScreenshots) {
  Start(true);
  prompter.openPaths.push_back(ShellData("series_rc.kav"));
  window->action("Open...")->trigger();
  Deliver();
  window->show();
  QApplication::processEvents();

  const QImage main = window->grab().toImage();
  EXPECT_GE(main.width(), 430);
  EXPECT_LE(main.width(), 550);
  ASSERT_TRUE(main.save(QString::fromStdString(TestOutputPath("main_window.png"))));

  auto* schema = dynamic_cast<TSchematic*>(window->schematic());
  ASSERT_NE(schema, nullptr);
  EXPECT_EQ(schema->modeTabs()->currentIndex(), 1);  // the file is in simulate mode
  EXPECT_EQ(schema->modeTabs()->tabText(0), "Edit");
  EXPECT_EQ(schema->modeTabs()->tabText(1), "Simulate");
  EXPECT_EQ(schema->windowTitle(), "Schema, page 1");
  const QImage drawing = schema->canvasWidget()->grab(QRect(0, 0, 400, 300)).toImage();
  int dark = 0;
  for (int y = 0; y < drawing.height(); ++y) {
    // Each comparison adds 0 or 1, so dark counts the pixels whose grey value is 0 to 95.
    for (int x = 0; x < drawing.width(); ++x) dark += qGray(drawing.pixel(x, y)) < 96;
  }
  EXPECT_GT(dark, 200);  // the parts were drawn
  ASSERT_TRUE(schema->grab().toImage().save(
      QString::fromStdString(TestOutputPath("schema_series_rc.png"))));

  // The templates' first page.
  emit window->filterComboBox()->activated(0);
  ASSERT_TRUE(schema->grab().toImage().save(
      QString::fromStdString(TestOutputPath("schema_templates.png"))));

  // grab() renders a widget that was never shown, so neither exec() nor the event loop is needed
  // here.
  SplashWindow splash(nullptr, QString::fromStdString(resourceDir + "/quenor_splash.png"));
  ASSERT_TRUE(splash.grab().toImage().save(QString::fromStdString(TestOutputPath("splash.png"))));
  AboutBox about(nullptr, QString::fromStdString(resourceDir + "/quenor_about.png"), TQuenorMainForm::Caption());
  ASSERT_TRUE(about.grab().toImage().save(QString::fromStdString(TestOutputPath("about.png"))));
}

// Edit mode hides the graph window, simulate mode simulates and shows it.
TEST_F(MainWindowTest, SchemaModeSwitch) {
  Start();
  prompter.openPaths.push_back(ShellData("series_rc.kav"));
  window->action("Open...")->trigger();
  auto* schema = dynamic_cast<TSchematic*>(window->schematic());
  ASSERT_NE(schema, nullptr);
  QWidget* graph = window->graph()->window();
  EXPECT_TRUE(graph->isVisible());
  schema->modeTabs()->setCurrentIndex(0);
  EXPECT_TRUE(current().editMode);
  EXPECT_FALSE(graph->isVisible());
  // Opening the file may already have filled zMag; zeroed here, it can pass the check below only
  // if the switch to Simulate computes it again.
  current().zMag.fill(0);
  schema->modeTabs()->setCurrentIndex(1);
  EXPECT_FALSE(current().editMode);
  EXPECT_TRUE(graph->isVisible());
  EXPECT_NEAR(current().zMag[0], 795.8, 0.1);
  // The schematic window refuses to close; "Schema" brings it to the front.
  EXPECT_FALSE(schema->close());
  EXPECT_TRUE(schema->isVisible());
  // hide() does not go through the close event, so it works where close() was refused.
  schema->hide();
  window->action("Schema")->trigger();
  // The same pointer shows that the window was reused, not built anew.
  EXPECT_EQ(window->schematic(), schema);
  EXPECT_TRUE(schema->isVisible());
}

}  // namespace
