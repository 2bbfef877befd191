// States in which a window used to show nothing, or the wrong reason: each
// now says in one line what is wrong or what to do, reached as the user
// reaches it (the tool's own button, the graph window's page).
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/document/update_codes.h"
#include "core/plot/graph_assignment.h"
#include "core/settings/gen_settings.h"
#include "core/update_event.h"
#include "main_window_support.h"
#include "schematic_builder.h"
#include "shell/graph/graph_host.h"
#include "shell/graph/graph_window.h"
#include "shell/graph/polar_map_page.h"
#include "shell/main_window/tool_window_set.h"
#include "shell/polar_map_compute.h"
#include "tools/net_opt_window.h"
#include "tools/tolerance_window.h"

namespace {

class SilentStates : public MainWindowTest {
 protected:
  void SetUp() override {
    Start(true);
    window->show();
    NewDesignSchematic();
    SetMode(false);
  }

  // The schematic's Edit or Simulate tab, clicked.
  void SetMode(bool edit) {
    auto* schema = dynamic_cast<TSchematic*>(window->schematic());
    ASSERT_NE(schema, nullptr);
    QTabBar* bar = schema->modeTabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(edit ? 0 : 1).center());
    Deliver();
    ASSERT_EQ(current().editMode, edit);
  }
  // The design anew from the parts drawn, simulated and shown.
  void Resimulate() {
    current().RebuildNetwork();
    QCoreApplication::postEvent(window.get(), new UpdateEvent(UPD_RESIMULATE_REDRAW));
    Deliver();
  }
  GraphWindow& Graph() { return *window->graph()->graphWindow(); }

  // Start pressed in the optimizer window; the line it shows.
  QString PressStart() {
    window->action("Optimizer")->trigger();
    NetOptWindow* optimizer = window->tools().optimizer();
    if (!optimizer) return "(no optimizer window)";
    QTest::mouseClick(optimizer->startStop, Qt::LeftButton);
    if (optimizer->IsRunning()) {
      optimizer->Stop();
      return "(started)";
    }
    return optimizer->startNote->isVisible() ? optimizer->startNote->text() : QString("(no line)");
  }
};

// The optimizer's Start, pressed where it runs nothing.
TEST_F(SilentStates, OptimizerStartSaysWhyItRunsNothing) {
  const struct Row {
    const char* state;
    std::function<void()> reach;
    const char* line;
  } rows[] = {
      {"Edit mode", [this] { SetMode(true); },
       "The schematic is in Edit mode: switch it to Simulate to start the optimizer."},
      {"a design with nothing to mark", [this] { SetMode(false); },
       "Nothing to optimize: the design has no part the optimizer can change (passive parts, filter blocks, "
       "delays, gains, processors, drivers, enclosures)."},
      {"a resistor not marked",
       [this] {
         SchematicBuilder draw(current());
         draw.Join(draw.Add(CT_RESISTOR), {1, 0});
         Resimulate();
       },
       "Nothing to optimize: mark parts in the list (>>>) or \"Optimize\" in their dialogs"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    row.reach();
    EXPECT_EQ(PressStart().toStdString(), row.line);
  }
}

// A tolerance run over a design without a toleranced value: its three
// curves lie on each other, and a line under the plots says why.
TEST_F(SilentStates, ToleranceRunWithoutTolerancesSaysTheCurvesAreOne) {
  SchematicBuilder draw(current());
  draw.Join(draw.Add(CT_GENERATOR), {1});
  auto* load = draw.Add<TPassiveComponent>(CT_RESISTOR);
  load->current().val = 8;
  draw.Join(load, {1, 0});
  Resimulate();
  window->action("Tolerance analysis")->trigger();
  ToleranceWindow* tolerance = window->tools().tolerance();
  ASSERT_NE(tolerance, nullptr);
  EXPECT_FALSE(tolerance->spreadNote->isVisible());
  const auto runToEnd = [tolerance] {
    QTest::mouseClick(tolerance->IterateBtn, Qt::LeftButton);
    for (int guard = 0; tolerance->running() && guard < 10000; ++guard) tolerance->Timer1Timer();
  };
  runToEnd();
  ASSERT_FALSE(tolerance->running());
  EXPECT_TRUE(tolerance->spreadNote->isVisible());
  EXPECT_EQ(tolerance->spreadNote->text().toStdString(),
            "No value of the design has a tolerance: Nominal, Max and Min are one curve. Tick \"Tolerance "
            "analysis\" in a part's dialog, or a value under \"Tolerances\" in a T/S driver's.");
  // Whole inside the window.
  EXPECT_GE(tolerance->spreadNote->height(), tolerance->spreadNote->heightForWidth(tolerance->spreadNote->width()));

  load->current().tol.enable = true;
  runToEnd();
  EXPECT_FALSE(tolerance->spreadNote->isVisible());
}

// Pages that have curves but draw nothing, or say the wrong reason.
TEST_F(SilentStates, GraphPagesSayWhyTheyDrawNothing) {
  const struct Row {
    const char* state;
    std::function<void(SchematicBuilder&)> draw;
    int page;
    std::vector<std::string> says;
  } rows[] = {
      {"generator driving nothing", [](SchematicBuilder& d) { d.Join(d.Add(CT_GENERATOR), {1}); }, GP_IMPEDANCE,
       {"The impedance curves lie above the range shown", "the generators drive no load"}},
      {"generator into a gain block that drives a driver",
       [](SchematicBuilder& d) {
         d.Join(d.Add(CT_GENERATOR), {1});
         d.Join(d.Add(CT_GAIN), {1, 2});
         d.Add(CT_TSDRIVER)->showz = false;
       },
       GP_IMPEDANCE,
       {"The impedance curves lie above the range shown",
        "Tick the drivers under Show (Settings: Impedance) to see their impedance."}},
      {"driver and radiation element without a source",
       [](SchematicBuilder& d) {
         d.Add(CT_TSDRIVER);
         d.Add(CT_RADIATION);
       },
       GP_SPL,
       {"The radiation elements have no source: choose the driver each one radiates in its dialog (Source)."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    window->action("New")->trigger();
    Deliver();
    SetMode(false);
    SchematicBuilder draw(current());
    row.draw(draw);
    Resimulate();
    const std::string note = Graph().EmptyNote(row.page).toStdString();
    for (const std::string& part : row.says) EXPECT_NE(note.find(part), std::string::npos) << note;
  }
}

// The polar map of a design changed since: the map stays, under a line
// that says so, until Compute is pressed again.
TEST_F(SilentStates, APolarMapOfAChangedDesignSaysItIsOutOfDate) {
  SchematicBuilder draw(current());
  draw.Join(draw.Add(CT_GENERATOR), {1});
  auto* load = draw.Add<TPassiveComponent>(CT_RESISTOR);
  load->current().val = 8;
  draw.Join(load, {1, 0});
  TComponentBase* spare = draw.Add(CT_CAPACITOR);
  draw.Add(CT_KLIPPEL)->combineR = false;  // something to map: a design without sound has none
  Resimulate();
  Graph().SetActivePage(GraphWindow::kMapPage);
  PolarMapPage& map = Graph().MapPage();
  QTest::mouseClick(&map.computeButton(true), Qt::LeftButton);
  Deliver();
  EXPECT_FALSE(map.outOfDateNote(true).isVisibleTo(&map));
  EXPECT_TRUE(map.image(true).isVisibleTo(&map));

  // Deleted on the schematic, then back to Simulate.
  SetMode(true);
  auto* schema = dynamic_cast<TSchematic*>(window->schematic());
  schema->controller().selection = {spare};
  prompter.boxes.queue(Prompter::Answer::Yes);
  schema->controller().Delete();
  SetMode(false);
  EXPECT_TRUE(map.outOfDateNote(true).isVisibleTo(&map));
  EXPECT_EQ(map.outOfDateNote(true).text().toStdString(), kPolarMapOutOfDateText);
  EXPECT_TRUE(map.image(true).isVisibleTo(&map));

  QTest::mouseClick(&map.computeButton(true), Qt::LeftButton);
  Deliver();
  EXPECT_FALSE(map.outOfDateNote(true).isVisibleTo(&map));
}

}  // namespace
