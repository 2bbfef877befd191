#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QLabel>
#include <QTest>
#include <cmath>
#include <complex>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "test_environment.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/plot/graph_pages.h"
#include "core/plot/plot_xy.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/document/text_format.h"
#include "core/document/update_codes.h"
#include "core/update_event.h"
#include "recording_context.h"
#include "shell/graph/detached_graph.h"
#include "shell/graph/graph_window.h"
#include "shell/graph/polar_map_page.h"
#include "core/print_page.h"
#include "shell/print_geometry.h"
#include "core/support/angles.h"

namespace {

// Stands for the main window: counts the update codes the graph window
// posts to it.
class OwnerStandIn : public QWidget {
 public:
  std::vector<int> codes;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == UpdateEvent::EventType()) {
      codes.push_back(static_cast<UpdateEvent*>(e)->code());
      return true;
    }
    return QWidget::event(e);
  }
};

std::unique_ptr<TGenFilter> LoadSimulated(const std::string& path, AppContext& context) {
  ProjectReadResult read = ReadProjectFile(path, context);
  if (!read.opened || read.designs.empty()) return nullptr;
  std::unique_ptr<TGenFilter> design = std::move(read.designs.back());
  SetFreqPointCount(design->Settings().activeRange->nPoint);
  SetFreqStep(1);
  design->editMode = false;
  design->Simulate(true);
  return design;
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton,
               Qt::MouseButtons held = Qt::NoButton) {
  QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &event);
}

// A closed box on a driver: a design with sound, for the polar map.
constexpr const char* kSoundingDesign = "../xcheck/closed_box.kav";

// The graph window over a simulated design, as the main window sets it up.
class GraphWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { Open("shell/series_rc.kav"); }

  void Open(const std::string& fixture) {
    graph.reset();
    design = LoadSimulated(TestDataPath(fixture), context);
    ASSERT_TRUE(design);
    graph = std::make_unique<GraphWindow>(context, &owner);
    graph->AttachSettings(design.get());
    graph->Activate(*design);
    graph->UpdateGraphs(*design);
    graph->show();
    graph->Redraw();
    QCoreApplication::processEvents();
  }

  void TearDown() override { graph.reset(); }

  RecordingContext context;
  OwnerStandIn owner;
  std::unique_ptr<TGenFilter> design;
  std::unique_ptr<GraphWindow> graph;
};

// |8 + 1/(j 2 pi f 10 uF)| as the total forms it: the sum of admittances
// starts at 1e-9 S, which shifts the result by 8e-9 relative (8 ohm real
// part), more than the 1e-9 the comparison allows.
double AnalyticImpedance(double f) {
  const std::complex<double> z = 8.0 + 1.0 / (std::complex<double>(0, 2 * kPiExact * f) * 10e-6);
  return std::abs(1.0 / (1e-9 + 1.0 / z));
}

TEST_F(GraphWindowTest, PagesOfASeriesRcDesign) {
  const QStringList expected = {"SPL mag",   "SPL phase",   "Impedance",         "Voltage",
                                "Current",   "Xfer func",   "Group delay",       "Time domain",
                                "Off axis, overlay", "Polar plot", "Polar map"};
  EXPECT_EQ(graph->VisibleTabCaptions(), expected);

  TPlotXYBase& z = graph->Plot(GP_IMPEDANCE);
  ASSERT_TRUE(z.groups[0]);
  EXPECT_EQ(z.groups[0]->curves[0], &design->zCurveMag);
  const TGenSettings& s = design->Settings();
  EXPECT_EQ(z.groups[0]->yMin, s.impedanceSettings.minZ);
  EXPECT_EQ(z.groups[0]->yMax, s.impedanceSettings.maxZ);
  EXPECT_EQ(z.xMin, s.activeRange->fLow);
  EXPECT_EQ(z.xMax, s.activeRange->fHigh);
  EXPECT_EQ(z.x, s.f.data());
  EXPECT_EQ(z.groups[0]->unit, "Ohm");
  EXPECT_EQ(z.groups[1]->unit, "deg");
  EXPECT_EQ(graph->Plot(GP_TIME).xUnit, "ms");
  EXPECT_FALSE(graph->Plot(GP_TIME).logX);
}

// A horn driven at its throat: the "Throat Z" page shows its two
// normalised throat-impedance curves, around 1 and 0 above 300 Hz.
TEST_F(GraphWindowTest, HornThroatImpedancePage) {
  Open("../xcheck/horn_exp.kav");
  ASSERT_TRUE(graph->PageVisible(GP_THROAT_Z));
  TPlotXYBase& z = graph->Plot(GP_THROAT_Z);
  ASSERT_TRUE(z.groups[0]);
  std::vector<std::string> titles;
  for (const TCurve* c : z.groups[0]->curves)
    if (c) titles.push_back(c->name);
  EXPECT_EQ(titles, (std::vector<std::string>{"Horn 1, real", "Horn 1, imag"}));
  // Mouth reflections ripple around 1 + 0j; they fade with frequency.
  const auto& f = design->Settings().f;
  double re = 0, im = 0;
  int n = 0;
  for (int i = 0; i < GetFreqPointCount(); ++i) {
    if (f[i] < 300) continue;
    re += z.groups[0]->curves[0]->Values()[i];
    im += z.groups[0]->curves[1]->Values()[i];
    ++n;
    if (f[i] < 1000) continue;
    EXPECT_NEAR(z.groups[0]->curves[0]->Values()[i], 1, 0.2) << f[i];
    EXPECT_NEAR(z.groups[0]->curves[1]->Values()[i], 0, 0.2) << f[i];
  }
  ASSERT_GT(n, 0);
  EXPECT_NEAR(re / n, 1, 0.05);
  EXPECT_NEAR(im / n, 0, 0.1);
  graph->resize(900, 650);
  graph->SetActivePage(GP_THROAT_Z);
  QCoreApplication::processEvents();
  EXPECT_TRUE(graph->grab().toImage().save(QString::fromStdString(TestOutputPath("throat_z.png"))));
  graph->SetActivePage(GP_SPL);
  QCoreApplication::processEvents();
  EXPECT_TRUE(graph->grab().toImage().save(QString::fromStdString(TestOutputPath("spl.png"))));
}

// The window's tabs and a plot's detached window take their captions from
// the model's one table of pages (they stood in three places, a row left
// out compiled as a null).
TEST_F(GraphWindowTest, TabsAndDetachedWindowsAreCaptionedFromThePageTable) {
  auto* tabs = graph->findChild<QTabWidget*>();
  ASSERT_TRUE(tabs);
  ASSERT_EQ(tabs->count(), kGraphPageCount);
  for (int p = 0; p < kGraphPageCount; ++p) {
    EXPECT_EQ(tabs->tabText(p).toStdString(), kGraphPageTable[static_cast<std::size_t>(p)].tab) << p;
    if (p < GraphWindow::kPlotPages) {
      EXPECT_EQ(DetachedGraph::CaptionFor(p).toStdString(), kGraphPageTable[static_cast<std::size_t>(p)].window) << p;
    }
  }
  EXPECT_EQ(tabs->tabText(GraphWindow::kMapPage), "Polar map");
  EXPECT_EQ(DetachedGraph::CaptionFor(GP_SPL), "Sound pressure level");
}

// Right from the first tab and Left from the last visit every shown tab in
// order and no hidden one.
TEST_F(GraphWindowTest, ArrowKeysInTheTabBarStepOverHiddenPages) {
  auto* tabs = graph->findChild<QTabWidget*>();
  ASSERT_TRUE(tabs);
  QTabBar* bar = tabs->tabBar();
  const QStringList shown = graph->VisibleTabCaptions();
  ASSERT_LT(shown.size(), GraphWindow::kPageCount);  // some pages are hidden
  graph->SetActivePage(GP_SPL);
  QStringList visited = {tabs->tabText(tabs->currentIndex())};
  for (int k = 1; k < shown.size(); ++k) {
    QTest::keyClick(bar, Qt::Key_Right);
    ASSERT_TRUE(graph->PageVisible(tabs->currentIndex())) << tabs->tabText(tabs->currentIndex()).toStdString();
    visited << tabs->tabText(tabs->currentIndex());
  }
  EXPECT_EQ(visited, shown);
  QTest::keyClick(bar, Qt::Key_Right);  // the last one stays
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), shown.back());
  for (int k = 1; k < shown.size(); ++k) QTest::keyClick(bar, Qt::Key_Left);
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), shown.front());
}

// The readout field holds its longest text whole.
TEST_F(GraphWindowTest, TheReadoutFieldIsWideEnoughForItsTexts) {
  graph->resize(graph->minimumSize());
  QCoreApplication::processEvents();
  auto* panel = graph->findChild<QLabel*>("readoutPanel");
  ASSERT_TRUE(panel);
  for (const char* text : {"640Hz REL: -3.2dB -38deg", "-1.23e+004ms REL: -1.23e+004mm/s -1.23e+004deg"}) {
    EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(text)) << text;
  }
}

TEST(GraphWindowPages, OptionalPagesFollowTheirPlotsFromTheFirstRedraw) {
  RecordingContext context;
  GraphWindow graph(context, nullptr);
  // Before any redraw the construction shows "In-box pressure".
  EXPECT_TRUE(graph.PageVisible(GP_PRESSURE));
  EXPECT_TRUE(graph.PageVisible(GraphWindow::kMapPage));
  EXPECT_FALSE(graph.PageVisible(GP_EQ));
  graph.Redraw();
  std::vector<double> values(1000, 1.0);
  TCurve curve(values.data(), "extra");
  for (int page : {GP_CONEEX, GP_AIRSPEED, GP_THROAT_Z, GP_PRESSURE}) {
    EXPECT_FALSE(graph.PageVisible(page)) << page;
    graph.Plot(page).groups[0]->Add(&curve);
    graph.Redraw();
    EXPECT_TRUE(graph.PageVisible(page)) << page;
    graph.Plot(page).groups[0]->Clear();
    graph.Redraw();
    EXPECT_FALSE(graph.PageVisible(page)) << page;
  }
  EXPECT_FALSE(graph.PageVisible(GP_OFFAXIS_SURFACE));
  EXPECT_FALSE(graph.PageVisible(GP_EQ));
}

TEST_F(GraphWindowTest, ActivatePointsEveryPlotAtTheDesignsBoxes) {
  for (int p = 0; p < GraphWindow::kPlotPages; ++p) {
    EXPECT_EQ(graph->Plot(p).legendBox, &design->legend[p]) << p;
    EXPECT_EQ(graph->Plot(p).textBox, &design->callout[p]) << p;
    EXPECT_EQ(graph->Plot(p).text, &design->callOutText[p]) << p;
  }
  // Another design takes them over; a closing design is let go of.
  auto second = LoadSimulated(TestDataPath("shell/series_rc.kav"), context);
  graph->AttachSettings(second.get());
  graph->Activate(*second);
  EXPECT_EQ(graph->Plot(GP_SPL).legendBox, &second->legend[GP_SPL]);
  graph->DesignClosing(*second);
  for (int p = 0; p < GraphWindow::kPlotPages; ++p) {
    EXPECT_NE(graph->Plot(p).legendBox, &second->legend[p]) << p;
    EXPECT_NE(graph->Plot(p).text, &second->callOutText[p]) << p;
  }
  EXPECT_EQ(graph->design(), nullptr);
  graph->Redraw();  // draws the empty pages without touching the closed design
}

TEST_F(GraphWindowTest, CloneBoxOpensAndClosingUnchecksWithoutNotifying) {
  graph->move(100, 80);
  QCoreApplication::processEvents();
  graph->CloneBox(GP_SPL).setChecked(true);
  DetachedGraph* window = graph->Detached(GP_SPL);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Sound pressure level");
  EXPECT_EQ(window->frameGeometry().topLeft(), graph->frameGeometry().topLeft() + QPoint(30, 30));
  EXPECT_LE(window->frameGeometry().width(), 500);
  EXPECT_LE(window->frameGeometry().height(), 350);
  EXPECT_EQ(window->view().plot(), static_cast<TPlot1*>(&graph->Plot(GP_SPL)));

  window->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(graph->Detached(GP_SPL), nullptr);
  EXPECT_FALSE(graph->CloneBox(GP_SPL).isChecked());
  EXPECT_FALSE(graph->CloneFlag(GP_SPL));
  EXPECT_TRUE(owner.codes.empty());
  EXPECT_TRUE(context.posted.empty());

  // Unchecking the box closes the window again.
  graph->CloneBox(GP_IMPEDANCE).setChecked(true);
  ASSERT_NE(graph->Detached(GP_IMPEDANCE), nullptr);
  graph->CloneBox(GP_IMPEDANCE).setChecked(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(graph->Detached(GP_IMPEDANCE), nullptr);
}

TEST_F(GraphWindowTest, CodeOfTheLastCloneBoxOpensInBoxPressure) {
  graph->CloneBox(GP_PRESSURE).setChecked(true);
  DetachedGraph* window = graph->Detached(GP_PRESSURE);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "In-box pressure");
  // The code posted again while the flag is set keeps the one window.
  QCoreApplication::postEvent(graph.get(), new UpdateEvent(UPD_GRAPH_CLONE_FIRST + GP_PRESSURE));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(graph->Detached(GP_PRESSURE), window);
  // Codes outside the clone range do nothing.
  for (int code : {static_cast<int>(UPD_GRAPHS), 9, 26, 27}) graph->HandleUpdateMessage(code);
  for (int p = 0; p < GraphWindow::kPlotPages; ++p) {
    EXPECT_EQ(graph->Detached(p) != nullptr, p == GP_PRESSURE) << p;
  }
}

TEST(GraphWindowCaptions, DetachedWindowCaptionsByPage) {
  const std::vector<std::string> expected = {
      "Sound pressure level", "Phase", "Impedance", "Voltage", "Current", "Transfer function",
      "Group delay", "Cone excursion", "Air speed", "Impulse/step (time domain response)", " ",
      "Off axis response (overlay)", " ", "Polar plot", "Horn throat impedance", "In-box pressure"};
  for (int p = 0; p < GraphWindow::kPlotPages; ++p) {
    EXPECT_EQ(DetachedGraph::CaptionFor(p).toStdString(), expected[static_cast<std::size_t>(p)]);
  }
}

TEST_F(GraphWindowTest, LegendDraggedInTheDetachedWindowMovesOnTheMainPage) {
  graph->CloneBox(GP_IMPEDANCE).setChecked(true);
  DetachedGraph* window = graph->Detached(GP_IMPEDANCE);
  ASSERT_NE(window, nullptr);
  QCoreApplication::processEvents();
  PlotView& view = window->view();
  const TRectD before = design->legend[GP_IMPEDANCE];
  // Grab the legend by its top margin (not on a marker) and drag it.
  const QPoint grab(static_cast<int>((before.x1 + 0.05) * view.width()),
                    static_cast<int>((before.y1 + 0.003) * view.height()) + 1);
  const QPoint drop = grab + QPoint(60, 40);
  SendMouse(view, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
  SendMouse(view, QEvent::MouseMove, drop, Qt::NoButton, Qt::LeftButton);
  SendMouse(view, QEvent::MouseButtonRelease, drop, Qt::LeftButton, Qt::NoButton);
  const TRectD after = design->legend[GP_IMPEDANCE];
  window->grab().save(QString::fromStdString(TestOutputPath("detached_impedance.png")));
  EXPECT_NEAR(after.x1 - before.x1, 60.0 / view.width(), 2.0 / view.width());
  EXPECT_NEAR(after.y1 - before.y1, 40.0 / view.height(), 2.0 / view.height());
  graph->SetActivePage(GP_IMPEDANCE);
  graph->Redraw();
  EXPECT_EQ(graph->Plot(GP_IMPEDANCE).legendBox->x1, after.x1);
  EXPECT_EQ(graph->Plot(GP_IMPEDANCE).legendBox->y1, after.y1);
}

TEST_F(GraphWindowTest, ReadoutOnTheMainPageIgnoresTheDetachedWindow) {
  graph->SetActivePage(GP_IMPEDANCE);
  QCoreApplication::processEvents();
  PlotView& view = graph->View(GP_IMPEDANCE);
  const QPoint at(view.width() / 2, view.height() / 2);
  SendMouse(view, QEvent::MouseMove, at);
  const QString alone = graph->Readout();
  EXPECT_FALSE(alone.isEmpty());
  EXPECT_NE(alone, "---");

  graph->CloneBox(GP_IMPEDANCE).setChecked(true);
  ASSERT_NE(graph->Detached(GP_IMPEDANCE), nullptr);
  graph->Redraw();  // the detached window draws last
  QCoreApplication::processEvents();
  SendMouse(view, QEvent::MouseMove, at);
  EXPECT_EQ(graph->Readout(), alone);
}

TEST_F(GraphWindowTest, ExportWritesTheImpedanceCurves) {
  graph->SetActivePage(GP_IMPEDANCE);
  const std::string path = MakeTestDir("graph_export") + "/impedance.csv";
  ASSERT_EQ(graph->ExportTo(path), "");
  std::ifstream in(path);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line.rfind("f_Hz,\"Total impedance, mag\",", 0), 0u) << line;
  int rows = 0;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string f, z;
    std::getline(fields, f, ',');
    std::getline(fields, z, ',');
    const double freq = ParseDouble(f);
    const double mag = ParseDouble(z);
    EXPECT_NEAR(mag / AnalyticImpedance(freq), 1.0, 1e-9) << freq;
    ++rows;
  }
  EXPECT_EQ(rows, 200);

  // A directory that does not exist: an error text and no file.
  const std::string bad = MakeTestDir("graph_export") + "/missing/impedance.csv";
  EXPECT_NE(graph->ExportTo(bad), "");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(bad)));
}

TEST_F(GraphWindowTest, CopyPutsA672By469PictureOnTheClipboard) {
  graph->SetActivePage(GP_IMPEDANCE);
  QGuiApplication::clipboard()->clear();
  graph->Copy();
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), QSize(672, 469));
  copied.save(QString::fromStdString(TestOutputPath("copy_impedance.png")));
  // The main page's readout still maps by its own size afterwards.
  PlotView& view = graph->View(GP_IMPEDANCE);
  const QPoint at(view.width() / 3, view.height() / 2);
  const QString before = (SendMouse(view, QEvent::MouseMove, at), graph->Readout());
  graph->Copy();
  SendMouse(view, QEvent::MouseMove, at);
  EXPECT_EQ(graph->Readout(), before);
}

// A design without sound: the map page says so, and Compute is disabled
// with it; a Compute asked all the same leaves the line, computes nothing
// and posts nothing (an all-blue map at the bottom of its scale showed).
TEST_F(GraphWindowTest, PolarMapOfADesignWithoutSoundStaysItsReason) {
  graph->SetActivePage(GraphWindow::kMapPage);
  QCoreApplication::processEvents();
  PolarMapPage& page = graph->MapPage();
  const QString reason = "No driver or radiation element in the design: no sound to show.";
  for (bool horizontal : {true, false}) {
    page.setHorizontalActive(horizontal);
    QCoreApplication::processEvents();
    EXPECT_EQ(page.image(horizontal).emptyNote(), reason);
    EXPECT_FALSE(page.computeButton(horizontal).isEnabled()) << horizontal;
    QTest::mouseClick(&page.computeButton(horizontal), Qt::LeftButton);
    context.posted.clear();
    graph->ComputePolarMap(horizontal);
    EXPECT_TRUE(context.posted.empty());
    EXPECT_FALSE(design->polarMap[horizontal ? 0 : 1].valid);
    EXPECT_EQ(page.image(horizontal).emptyNote(), reason);
    EXPECT_TRUE(page.image(horizontal).picture().isNull());
  }
  EXPECT_TRUE(graph->CopyImage().isNull());
}

// The rows a map picture shows: a cell's colour at the row of angle a
// (the rows are 4 pixels apart from +90 at the top).
QColor MapCell(const QImage& picture, int column, double angle) {
  return picture.pixelColor(90 + column, 25 + static_cast<int>(4 * (90 - angle) / 2));
}

// Whether a horizontal band of the picture holds anything but white.
bool BandIsInked(const QImage& picture, int top, int bottom) {
  for (int y = top; y < bottom && y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixelColor(x, y) != QColor(Qt::white)) return true;
  return false;
}

TEST_F(GraphWindowTest, PolarMapComputedDrawnCopiedAndExported) {
  Open(kSoundingDesign);
  graph->SetActivePage(GraphWindow::kMapPage);
  QCoreApplication::processEvents();
  PolarMapPage& page = graph->MapPage();
  // Before Compute the page says where the map goes why there is none.
  EXPECT_TRUE(page.image(true).picture().isNull());
  EXPECT_TRUE(page.image(true).emptyNote().startsWith("No map computed yet")) << page.image(true).emptyNote().toStdString();
  EXPECT_TRUE(graph->CopyImage().isNull());
  ASSERT_TRUE(page.computeButton(true).isEnabled());

  context.posted.clear();
  QTest::mouseClick(&page.computeButton(true), Qt::LeftButton);
  EXPECT_EQ(context.posted, std::vector<int>{UPD_RESIMULATE_GRAPHS});
  ASSERT_TRUE(design->polarMap[0].valid);
  EXPECT_TRUE(page.image(true).emptyNote().isEmpty());
  EXPECT_EQ(page.image(true).picture().width(), 720);

  // The copy is the whole map: every row down to -90 degrees and the
  // frequency labels under it, whatever the window's size.
  const QImage copied = graph->CopyImage();
  EXPECT_EQ(copied.width(), 720);
  EXPECT_EQ(copied.height(), page.PictureHeight());
  EXPECT_NE(MapCell(copied, 300, -90), QColor(Qt::white));
  EXPECT_TRUE(BandIsInked(copied, 25 + 365, copied.height()));
  copied.save(QString::fromStdString(TestOutputPath("polar_map.png")));

  // The readout over the picture, and "----" left of the map.
  QSignalSpy never(graph.get(), &GraphWindow::showMainFormRequested);
  SendMouse(page.image(true), QEvent::MouseMove, QPoint(390, 205));
  EXPECT_TRUE(graph->Readout().endsWith("dB")) << graph->Readout().toStdString();
  SendMouse(page.image(true), QEvent::MouseMove, QPoint(89, 100));
  EXPECT_EQ(graph->Readout(), "----");

  // The vertical map is still not computed: its place still says why.
  page.setHorizontalActive(false);
  EXPECT_TRUE(page.image(false).picture().isNull());
  EXPECT_FALSE(page.image(false).emptyNote().isEmpty());

  page.setHorizontalActive(true);
  const std::string path = MakeTestDir("graph_export") + "/map.csv";
  ASSERT_EQ(graph->ExportTo(path), "");
  std::ifstream in(path);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header.rfind("angle_deg,", 0), 0u);
}

// At the window's opening size the map is taller and wider than its
// place: it is drawn whole and scrolled, not cut at -30 degrees.
TEST_F(GraphWindowTest, ASmallWindowScrollsTheWholeMap) {
  Open(kSoundingDesign);
  graph->resize(600, 419);
  graph->SetActivePage(GraphWindow::kMapPage);
  QCoreApplication::processEvents();
  PolarMapPage& page = graph->MapPage();
  QTest::mouseClick(&page.computeButton(true), Qt::LeftButton);
  QCoreApplication::processEvents();
  MapImage& image = page.image(true);
  EXPECT_EQ(image.picture().height(), page.PictureHeight());
  EXPECT_GE(image.height(), page.PictureHeight());
  auto* scroller = qobject_cast<QScrollArea*>(image.parentWidget()->parentWidget());
  ASSERT_NE(scroller, nullptr);
  EXPECT_LT(scroller->viewport()->height(), page.PictureHeight());
  EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
  EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
}

// What goes on the printed page, painted onto a page-sized picture as the
// printer gets it.
QImage PrintedPage(GraphWindow& graph) {
  double fraction = 0;
  const QImage picture = graph.PrintedPicture(&fraction);
  QImage page(1240, 1754, QImage::Format_RGB32);  // A4 at 150 dpi
  page.fill(Qt::white);
  if (picture.isNull()) return page;
  QPainter painter(&page);
  PaintPrintedPicture(painter, page.size(), picture, fraction);
  return page;
}

// The map prints whole, computed in one direction or both: every row and
// the frequency scale (printed, it was a strip of the 90 degree row, or cut
// at -30 degrees).
TEST_F(GraphWindowTest, ThePolarMapPrintsWhole) {
  Open(kSoundingDesign);
  graph->SetActivePage(GraphWindow::kMapPage);
  QCoreApplication::processEvents();
  PolarMapPage& page = graph->MapPage();
  QTest::mouseClick(&page.computeButton(true), Qt::LeftButton);
  for (bool both : {false, true}) {
    SCOPED_TRACE(both ? "both computed" : "horizontal only");
    if (both) {
      page.setHorizontalActive(false);
      QTest::mouseClick(&page.computeButton(false), Qt::LeftButton);
      page.setHorizontalActive(true);
    }
    double fraction = 0;
    const QImage picture = graph->PrintedPicture(&fraction);
    EXPECT_EQ(fraction, 0.8);
    EXPECT_EQ(picture.height(), page.PictureHeight());
    EXPECT_NE(MapCell(picture, 300, -90), QColor(Qt::white));
    EXPECT_NE(MapCell(picture, 300, 90), QColor(Qt::white));
    EXPECT_TRUE(BandIsInked(picture, 25 + 365, picture.height()));
    // On the page: the frequency scale under the map is there too.
    const QImage printed = PrintedPage(*graph);
    printed.save(QString::fromStdString(TestOutputPath(both ? "printed_map_both.png" : "printed_map.png")));
    const PrintRect r = printRect(printed.width(), printed.height(), picture.width(), picture.height(), fraction);
    EXPECT_GT(r.height, printed.height() / 4);
    EXPECT_TRUE(BandIsInked(printed, r.y + (25 + 365) * r.height / picture.height(), r.y + r.height));
  }
}

// A page without curves prints (and copies) the reason it shows on screen,
// not a blank page: Voltage without probes, the polar plot without a
// frequency, and a map not computed.
TEST_F(GraphWindowTest, AnEmptyPagePrintsItsReason) {
  for (int page : {static_cast<int>(GP_VOLTAGE), static_cast<int>(GP_POLAR), GraphWindow::kMapPage}) {
    SCOPED_TRACE(page);
    graph->SetActivePage(page);
    QCoreApplication::processEvents();
    const QString note = page == GraphWindow::kMapPage ? graph->MapPage().image(true).emptyNote() : graph->PageNote(page);
    ASSERT_FALSE(note.isEmpty());
    double fraction = 0;
    const QImage picture = graph->PrintedPicture(&fraction);
    ASSERT_FALSE(picture.isNull());
    QImage expected(picture.size(), QImage::Format_RGB32);
    PaintPageNote(expected, note);
    EXPECT_EQ(picture, expected);
    EXPECT_TRUE(BandIsInked(picture, 0, picture.height()));
    if (page != GraphWindow::kMapPage) {
      QImage copied(GraphWindow::kCopyWidth, GraphWindow::kCopyHeight, QImage::Format_RGB32);
      PaintPageNote(copied, note);
      EXPECT_EQ(graph->CopyImage(), copied);
    }
  }
  const std::string dir = MakeTestDir("graph_print_empty");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir + "/voltage.pdf"));
  graph->SetActivePage(GP_VOLTAGE);
  EXPECT_TRUE(graph->PrintTo(printer));
}

TEST(GraphPrint, PictureLandsOnThePrintRectangle) {
  // A quarter-scale page, so the picture is small enough to check pixels.
  QImage page(496, 701, QImage::Format_RGB32);
  page.fill(Qt::black);
  QImage picture(961, 691, QImage::Format_RGB32);
  picture.fill(Qt::red);
  {
    QPainter painter(&page);
    PaintPrintedPicture(painter, page.size(), picture, 0.7);
  }
  // s = 496 / 961; origin (49, 35), size (347, 249).
  const QRect expected(49, 35, 347, 249);
  for (int y = 0; y < page.height(); y += 3) {
    for (int x = 0; x < page.width(); x += 3) {
      const QColor want = expected.contains(x, y) ? QColor(Qt::red) : QColor(Qt::black);
      ASSERT_EQ(page.pixelColor(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(GraphWindowTest, PrintingToPdfWritesAFile) {
  const std::string dir = MakeTestDir("graph_print");
  for (int activePage : {static_cast<int>(GP_IMPEDANCE), GraphWindow::kMapPage}) {
    graph->SetActivePage(activePage);
    if (activePage == GraphWindow::kMapPage) {
      Open(kSoundingDesign);
      graph->SetActivePage(activePage);
      graph->ComputePolarMap(true);
    }
    const QString path = QString::fromStdString(dir + "/page" + std::to_string(activePage) + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    EXPECT_TRUE(graph->PrintTo(printer));
    EXPECT_GT(QFile(path).size(), 1000) << activePage;
  }
}

// Without a printer, Print offers a PDF file ("pdf" added to a bare name);
// a file that cannot be written is named with the reason.
TEST_F(GraphWindowTest, PrintWithoutAPrinterWritesAPdfOrSaysWhyNot) {
  const std::string dir = MakeTestDir("graph_print_pdf");
  graph->SetActivePage(GP_IMPEDANCE);
  int dialogsRun = 0;
  QString chosen = QString::fromStdString(dir + "/impedance");
  graph->printSetup.hasPrinter = [] { return false; };
  graph->printSetup.runPrintDialog = [&](QPrinter&, QWidget*) { return ++dialogsRun, true; };
  graph->printSetup.choosePdfPath = [&](QWidget*) { return chosen; };
  graph->menuBar()->actions()[0]->trigger();
  EXPECT_EQ(dialogsRun, 0);
  EXPECT_GT(QFile(QString::fromStdString(dir + "/impedance.pdf")).size(), 1000);
  EXPECT_TRUE(context.script().shown.empty());

  chosen = QString::fromStdString(dir + "/missing/impedance.pdf");
  graph->Print();
  ASSERT_EQ(context.script().shown.size(), 1u);
  EXPECT_EQ(context.script().shown[0].text,
            "Could not write the PDF file \"" + dir + "/missing/impedance.pdf\":\nits folder does not exist");
  EXPECT_EQ(context.script().shown[0].caption, "Print");

  // With a printer the print dialog runs; cancelling prints nothing.
  graph->printSetup.hasPrinter = [] { return true; };
  graph->printSetup.runPrintDialog = [&](QPrinter&, QWidget*) { return ++dialogsRun, false; };
  graph->Print();
  EXPECT_EQ(dialogsRun, 1);
  EXPECT_EQ(context.script().shown.size(), 1u);
}

TEST_F(GraphWindowTest, ExportAddsCsvToANameWithoutExtension) {
  const std::string dir = MakeTestDir("graph_export_suffix");
  graph->SetActivePage(GP_IMPEDANCE);
  for (const std::string name : {"curves", "curves.txt"}) {
    graph->chooseExportPath = [&](QWidget*, const QString&) { return QString::fromStdString(dir + "/" + name); };
    graph->menuBar()->actions()[2]->trigger();
  }
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir + "/curves.csv")));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir + "/curves.txt")));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + "/curves")));
}

TEST_F(GraphWindowTest, MenuCloseAndSizes) {
  QStringList items;
  for (QAction* a : graph->menuBar()->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{"Print", "Copy", "Export", "Main form", "Schema"}));
  QSignalSpy mainForm(graph.get(), &GraphWindow::showMainFormRequested);
  QSignalSpy schema(graph.get(), &GraphWindow::showSchemaRequested);
  graph->menuBar()->actions()[3]->trigger();
  graph->menuBar()->actions()[4]->trigger();
  EXPECT_EQ(mainForm.count(), 1);
  EXPECT_EQ(schema.count(), 1);

  EXPECT_FALSE(graph->close());
  EXPECT_TRUE(graph->isVisible());
  EXPECT_EQ(graph->minimumSize(), QSize(400, 300));
  EXPECT_EQ(graph->maximumSize(), QSize(1000, 800));

  // Not ready: the handlers do nothing.
  graph->setReady(false);
  graph->CloneBox(GP_SPL).setChecked(true);
  EXPECT_EQ(graph->Detached(GP_SPL), nullptr);
}

TEST_F(GraphWindowTest, PenAndCalloutEditsReachTheHooks) {
  int penCalls = 0;
  graph->setPenHook([&](TCurve& curve, QPoint) {
    ++penCalls;
    curve.pen.width = 3;
  });
  graph->SetActivePage(GP_IMPEDANCE);
  QCoreApplication::processEvents();
  PlotView& view = graph->View(GP_IMPEDANCE);
  const TPlotXYBase& plot = graph->Plot(GP_IMPEDANCE);
  const TRectD legend = plot.legendDrawn();
  ASSERT_GE(plot.legendCount, 1);
  // The marker of the first entry.
  const double row = (legend.y2 - legend.y1) / (plot.legendCount + 1);
  const QPoint marker(static_cast<int>((legend.x1 + 0.01) * view.width()),
                      static_cast<int>((legend.y1 + row) * view.height()));
  SendMouse(view, QEvent::MouseButtonPress, marker, Qt::LeftButton, Qt::LeftButton);
  SendMouse(view, QEvent::MouseButtonRelease, marker, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(penCalls, 1);
  EXPECT_EQ(design->zCurveMag.pen.width, 3);

  // A right click on the callout box hands the design's text to the hook.
  std::string* edited = nullptr;
  graph->setCalloutHook([&](std::string& text, QPoint) {
    edited = &text;
    text = "note";
  });
  const TRectD& box = design->callout[GP_IMPEDANCE];
  const QPoint inBox(static_cast<int>((box.x1 + box.x2) / 2 * view.width()),
                     static_cast<int>((box.y1 + box.y2) / 2 * view.height()));
  SendMouse(view, QEvent::MouseButtonPress, inBox, Qt::RightButton, Qt::RightButton);
  SendMouse(view, QEvent::MouseButtonRelease, inBox, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(edited, &design->callOutText[GP_IMPEDANCE]);
  EXPECT_EQ(design->callOutText[GP_IMPEDANCE], "note");

  // The editors tell the owner themselves; the window adds nothing.
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(owner.codes.empty());
}

// Every shown page of two designs as pictures for inspection.
TEST(GraphWindowRender, EveryShownPage) {
  for (const char* fixture : {"shell/series_rc.kav", "../xcheck/lr2_twoway.kav", kSoundingDesign}) {
    RecordingContext context;
    auto design = LoadSimulated(TestDataPath(fixture), context);
    ASSERT_TRUE(design) << fixture;
    GraphWindow graph(context, nullptr);
    graph.AttachSettings(design.get());
    graph.Activate(*design);
    graph.UpdateGraphs(*design);
    graph.resize(900, 650);
    graph.show();
    graph.Redraw();
    graph.ComputePolarMap(true);
    const std::string stem = QFileInfo(fixture).baseName().toStdString();
    for (int p = 0; p < GraphWindow::kPageCount; ++p) {
      if (!graph.PageVisible(p)) continue;
      graph.SetActivePage(p);
      QCoreApplication::processEvents();
      const QImage shot = graph.grab().toImage();
      const std::string name = stem + "_page" + (p < 10 ? "0" : "") + std::to_string(p) + ".png";
      EXPECT_TRUE(shot.save(QString::fromStdString(TestOutputPath(name))));
    }
  }
}

}  // namespace
