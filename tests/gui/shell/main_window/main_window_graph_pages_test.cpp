// The graph window's pages of designs opened in the main window, as a new
// user sees them: the time-domain and polar pages, with their pictures.
#include <QCoreApplication>
#include <QTest>
#include <QPushButton>
#include <QGuiApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "test_environment.h"
#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/plot/curve.h"
#include "core/settings/gen_settings.h"
#include "core/plot/graph_plots.h"
#include "core/plot/plot_xy_base.h"
#include "core/document/update_codes.h"
#include "core/update_event.h"
#include "main_window_support.h"
#include "shell/graph/graph_host.h"
#include "shell/graph/detached_graph.h"
#include "shell/graph/graph_window.h"
#include "shell/graph/polar_map_page.h"
#include "shell/schematic/schematic_window.h"

namespace {

std::string BenchData(const std::string& name) {
  return (std::filesystem::path(TestDataPath("")) / ".." / ".." / "bench" / "data" / name).lexically_normal().string();
}

class MainWindowGraphPages : public MainWindowTest {
 protected:
  GraphWindow& OpenInSimulateMode(const std::string& path) {
    Start();
    prompter.openPaths.push_back(path);
    window->action("Open...")->trigger();
    Deliver();
    EXPECT_FALSE(current().editMode);
    GraphWindow* graph = window->graph()->graphWindow();
    EXPECT_NE(graph, nullptr);
    graph->resize(800, 560);
    graph->show();
    return *graph;
  }

  void SavePage(GraphWindow& graph, int page, const std::string& test, const std::string& file) {
    graph.SetActivePage(page);
    QCoreApplication::processEvents();
    EXPECT_TRUE(graph.grab().save(QString::fromStdString(TestOutputPath(test + "-" + file))));
  }
};

// The time-domain page shows the impulse response computed by the
// simulation, named, not a flat line without a name.
TEST_F(MainWindowGraphPages, TheTimeDomainPageShowsTheImpulseResponse) {
  for (const std::string& path : {TestDataPath("loudspeaker/sealed_woofer17.kav"), BenchData("vented_twoway.kav")}) {
    GraphWindow& graph = OpenInSimulateMode(path);
    ASSERT_TRUE(graph.PageVisible(GP_TIME)) << path;
    const TPlotXYBase& plot = graph.Plot(GP_TIME);
    ASSERT_TRUE(plot.groups[0] && plot.groups[0]->curves[0]) << path;
    const TCurve& curve = *plot.groups[0]->curves[0];
    EXPECT_EQ(curve.name, "Impulse response") << path;
    const int count = curve.GetCount();
    ASSERT_GT(count, 10);
    const auto [low, high] = std::minmax_element(curve.Values(), curve.Values() + count);
    EXPECT_GT(*high - *low, 1e-3 * std::max(std::abs(*high), std::abs(*low))) << path;
    EXPECT_GT(std::abs(*high) + std::abs(*low), 0.0) << path;
    EXPECT_LT(plot.groups[0]->yMin, plot.groups[0]->yMax);
    SavePage(graph, GP_TIME, "MainWindowGraphPages.TheTimeDomainPageShowsTheImpulseResponse",
             std::filesystem::path(path).stem().string() + "_time_domain.png");
    window.reset();
  }
}

// The polar page of the baffle design: its settings enable no polar
// frequency, and the page says so; with three enabled it draws them.
TEST_F(MainWindowGraphPages, ThePolarPageSaysWhyItIsEmptyAndDrawsEnabledFrequencies) {
  const std::string test = "MainWindowGraphPages.ThePolarPageSaysWhyItIsEmptyAndDrawsEnabledFrequencies";
  GraphWindow& graph = OpenInSimulateMode(TestDataPath("loudspeaker/e2e_baffle.kav"));
  graph.SetActivePage(GP_POLAR);
  EXPECT_EQ(graph.PolarNote().toStdString(),
            "No polar frequency is enabled in this design's settings (Polar: the ten frequencies), so the "
            "polar plot has no curve.");
  SavePage(graph, GP_POLAR, test, "polar_none_enabled.png");

  auto& polar = current().Settings().polarSettings;
  const double freqs[] = {500, 2000, 8000};
  for (int k = 0; k < 3; ++k) {
    polar.enableF[static_cast<std::size_t>(k)] = true;
    polar.freq[static_cast<std::size_t>(k)] = freqs[k];
  }
  QCoreApplication::postEvent(window.get(), new UpdateEvent(UPD_RESIMULATE_REDRAW));
  Deliver();
  EXPECT_EQ(graph.PolarNote(), "");
  const TPlotXYBase& plot = graph.Plot(GP_POLAR);
  ASSERT_TRUE(plot.groups[0]);
  int curves = 0;
  for (const TCurve* c : plot.groups[0]->curves) curves += c != nullptr;
  EXPECT_EQ(curves, 3);
  // The 500 Hz curve is not flat: the baffle's response depends on angle.
  const double* level = plot.groups[0]->curves[0]->Values();
  const auto [low, high] = std::minmax_element(level, level + 91);
  EXPECT_GT(*high - *low, 0.1);
  SavePage(graph, GP_POLAR, test, "polar_three_frequencies.png");

  polar.enableAll = false;
  QCoreApplication::postEvent(window.get(), new UpdateEvent(UPD_RESIMULATE_REDRAW));
  Deliver();
  EXPECT_EQ(graph.PolarNote(), "The polar plot is switched off in this design's settings (Polar: enable).");
}

// A new design in simulate mode: the pages without curves say why in their
// plot area instead of staying blank.
TEST_F(MainWindowGraphPages, TheEmptyPagesOfANewDesignSayWhy) {
  const std::string test = "MainWindowGraphPages.TheEmptyPagesOfANewDesignSayWhy";
  Start(true);
  window->action("New")->trigger();
  Deliver();
  auto* schema = dynamic_cast<TSchematic*>(window->schematic());
  ASSERT_NE(schema, nullptr);
  schema->modeTabs()->setCurrentIndex(1);
  Deliver();
  GraphWindow& graph = *window->graph()->graphWindow();
  graph.resize(800, 560);
  graph.show();
  const struct {
    int page;
    const char* note;
    const char* picture;
  } pages[] = {
      {GP_PHASE, "No driver or radiation element in the design: no sound to show.", "phase.png"},
      {GP_VOLTAGE, "No voltage probe chosen: set its two nodes (Settings: Voltage/Current).", "voltage.png"},
      {GP_CURRENT, "No generator, op-amp or gain block in the design: no current to show.", "current.png"},
      {GP_IMPEDANCE, "No generator in the design: no impedance to show.", "impedance.png"},
  };
  for (const auto& p : pages) {
    EXPECT_EQ(graph.EmptyNote(p.page).toStdString(), p.note);
    SavePage(graph, p.page, test, p.picture);
    // The note is drawn in the middle of the plot area.
    const QImage picture = graph.grab().toImage();
    int dark = 0;
    for (int y = picture.height() / 2 - 20; y < picture.height() / 2 + 20; ++y)
      for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 96;
    EXPECT_GT(dark, 100) << p.picture;
  }
  // The polar page says it above its plot, and names the missing driver
  // before the design's polar settings.
  graph.SetActivePage(GP_POLAR);
  EXPECT_EQ(graph.PolarNote().toStdString(), "No driver or radiation element in the design: no sound to show.");
  SavePage(graph, GP_POLAR, test, "polar.png");
  // A generator that drives nothing has a curve, its load, far above the
  // page: the page says so instead of the missing generator.
  current().components.Append(CreateComponent(CT_GENERATOR, &current()));
  current().RebuildNetwork();
  QCoreApplication::postEvent(window.get(), new UpdateEvent(UPD_RESIMULATE_REDRAW));
  Deliver();
  EXPECT_TRUE(graph.EmptyNote(GP_IMPEDANCE).startsWith("The impedance curves lie above the range shown"))
      << graph.EmptyNote(GP_IMPEDANCE).toStdString();
}

// What a page of the table says of its emptiness: the plot page's note, or
// the polar map's (its horizontal sub-page); empty while the page draws.
QString PageNoteOf(GraphWindow& graph, int page) {
  return page == GraphWindow::kMapPage ? graph.MapPage().image(true).emptyNote() : graph.PageNote(page);
}

// A new design's pages say why they are empty from the moment the graph
// window shows them, before any Simulate: the same line the first Simulate
// gives, on every shown page of the table; and none keeps the curves of the
// design shown before. Before, they were blank until the first Simulate,
// or drew the previous design's curves.
TEST_F(MainWindowGraphPages, EveryPageOfANewDesignSaysWhyItIsEmptyBeforeTheFirstSimulate) {
  for (const bool afterADesignWithSound : {false, true}) {
    SCOPED_TRACE(afterADesignWithSound ? "after a design with sound" : "at start");
    if (afterADesignWithSound) {
      OpenInSimulateMode(TestDataPath("loudspeaker/sealed_woofer17.kav"));
    } else {
      Start(true);
    }
    window->action("New")->trigger();
    Deliver();
    ASSERT_TRUE(current().editMode);
    TSchematic* schema = ShowSchematic();
    ASSERT_NE(schema, nullptr);
    QTest::mouseClick(schema->findChild<QPushButton*>("showGraph"), Qt::LeftButton);
    GraphWindow& graph = *window->graph()->graphWindow();
    ASSERT_TRUE(graph.isVisible());
    std::array<QString, kGraphPageCount> before;
    int shown = 0;
    for (int page = 0; page < kGraphPageCount; ++page) {
      if (!graph.PageVisible(page)) continue;
      ++shown;
      graph.SetActivePage(page);
      before[static_cast<std::size_t>(page)] = PageNoteOf(graph, page);
      EXPECT_FALSE(before[static_cast<std::size_t>(page)].isEmpty()) << kGraphPageTable[static_cast<std::size_t>(page)].tab;
    }
    EXPECT_GE(shown, 10);
    const TCurves* spl = graph.Plot(GP_SPL).groups[0];
    EXPECT_TRUE(!spl || !spl->curves[0]) << "the woofer's curves stayed";

    QTabBar* bar = schema->modeTabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    Deliver();
    ASSERT_FALSE(current().editMode);
    for (int page = 0; page < kGraphPageCount; ++page) {
      if (!graph.PageVisible(page)) continue;
      graph.SetActivePage(page);
      EXPECT_EQ(PageNoteOf(graph, page).toStdString(), before[static_cast<std::size_t>(page)].toStdString())
          << kGraphPageTable[static_cast<std::size_t>(page)].tab;
    }
    window.reset();
  }
}

// A design opened in edit mode was never simulated: a page with curves says
// so in their place (they hold no results, only zeros), on the main page, a
// detached one and its print, until the first Simulate draws them.
TEST_F(MainWindowGraphPages, ADesignNeverSimulatedSaysSoOnItsPages) {
  Start(true);
  std::string text = FileBytes(TestDataPath("loudspeaker/sealed_woofer17.kav"));
  const std::size_t mode = text.find(" editMode=0");
  ASSERT_NE(mode, std::string::npos);
  text.replace(mode, 11, " editMode=1");
  const std::string copy = MakeDir("edit") + "/sealed_edit.kav";
  std::ofstream(copy, std::ios::binary) << text;
  prompter.openPaths.push_back(copy);
  window->action("Open...")->trigger();
  Deliver();
  ASSERT_TRUE(current().editMode);
  GraphWindow& graph = *window->graph()->graphWindow();
  const QString never = "Not simulated yet: switch the schematic to Simulate to compute the curves.";
  for (const int page : {GP_SPL, GP_PHASE, GP_IMPEDANCE, GP_GROUPDELAY, GP_TIME})
    EXPECT_EQ(graph.PageNote(page).toStdString(), never.toStdString()) << kGraphPageTable[static_cast<std::size_t>(page)].tab;
  QTest::mouseClick(&graph.CloneBox(GP_SPL), Qt::LeftButton);
  ASSERT_NE(graph.Detached(GP_SPL), nullptr);
  EXPECT_EQ(graph.Detached(GP_SPL)->view().emptyNote(), never);

  TSchematic* schema = ShowSchematic();
  QTabBar* bar = schema->modeTabs()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  Deliver();
  ASSERT_FALSE(current().editMode);
  for (const int page : {GP_SPL, GP_PHASE, GP_IMPEDANCE, GP_GROUPDELAY, GP_TIME})
    EXPECT_EQ(graph.PageNote(page), "") << kGraphPageTable[static_cast<std::size_t>(page)].tab;
  EXPECT_EQ(graph.Detached(GP_SPL)->view().emptyNote(), "");
}

// The schematic's Copy of the baffle design takes the card whole: the
// cabinet sketch reaches past the card's frame, and the picture was sized
// from the frame (the right 33 pixels were cut).
TEST_F(MainWindowGraphPages, CopyingTheBaffleCardTakesItWhole) {
  OpenInSimulateMode(TestDataPath("loudspeaker/e2e_baffle.kav"));
  TSchematic* schema = ShowSchematic();
  ASSERT_NE(schema, nullptr);
  QCoreApplication::processEvents();
  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(schema->findChild<QPushButton*>("CopyBtn"), Qt::LeftButton);
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  copied.save(QString::fromStdString(TestOutputPath("baffle_copy.png")));
  // The last column and row hold nothing drawn: nothing runs off the picture.
  const QColor white(Qt::white);
  for (int y = 0; y < copied.height(); ++y)
    ASSERT_EQ(copied.pixelColor(copied.width() - 1, y), white) << "right edge at y " << y;
  for (int x = 0; x < copied.width(); ++x)
    ASSERT_EQ(copied.pixelColor(x, copied.height() - 1), white) << "bottom edge at x " << x;
}

}  // namespace
