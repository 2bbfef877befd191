// Every window comes back and stays whole: the graph and schematic windows
// are restored from minimised by their buttons and menu items, the graph
// window comes back where it was after edit mode hid it; and, on a screen
// of 1280 x 800 with window frames, every window of the program opens with
// its whole frame on the screen and its caption whole.
#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <set>

#include "core/component_ui_registry.h"
#include "core/components/component_array.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/window_placement.h"
#include "main_window_support.h"
#include "shell/graph/graph_host.h"

namespace {

void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QTest::qWait(5);
  QCoreApplication::processEvents();
}

class WindowsComeBack : public MainWindowTest {
 protected:
  void StartInSimulate() {
    Start(true);
    window->show();
    schema = dynamic_cast<TSchematic*>(window->schematic());
    ASSERT_NE(schema, nullptr);
    schema->show();
    ClickTab(1);
    ASSERT_FALSE(current().editMode);
    Settle();
  }
  void ClickTab(int tab) {
    QTabBar* bar = schema->modeTabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
  }
  QWidget* graph() { return window->graph()->window(); }
  TSchematic* schema = nullptr;
};

// Minimised, the graph window comes back through the main window's "Graph"
// item and the schematic's "Graph" button; the schematic through "Schema".
TEST_F(WindowsComeBack, GraphAndSchematicAreRestoredFromMinimised) {
  StartInSimulate();
  ASSERT_TRUE(graph()->isVisible());
  struct Way {
    const char* name;
    std::function<void()> go;
    std::function<QWidget*()> target;
  } ways[] = {
      {"menu Graph", [this] { window->action("Graph")->trigger(); }, [this] { return graph(); }},
      {"schematic's Graph button",
       [this] { QTest::mouseClick(schema->findChild<QPushButton*>("showGraph"), Qt::LeftButton); },
       [this] { return graph(); }},
      {"menu Schema", [this] { window->action("Schema")->trigger(); }, [this] { return static_cast<QWidget*>(schema); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    QWidget* target = way.target();
    target->showMinimized();
    Settle();
    ASSERT_TRUE(target->isMinimized());
    way.go();
    Settle();
    EXPECT_FALSE(target->isMinimized());
    EXPECT_TRUE(target->isVisible());
  }
}

// Edit mode hides the graph window; Simulate shows it where the user left
// it, not where the window system would place a new one.
TEST_F(WindowsComeBack, TheGraphWindowKeepsItsPlaceAcrossEditMode) {
  StartInSimulate();
  const QRect area = AvailableAreaAt(graph()->pos());
  const QPoint place = area.topLeft() + QPoint(37, 23);
  graph()->move(place);
  Settle();
  for (int round = 0; round < 2; ++round) {
    ClickTab(0);
    Settle();
    EXPECT_FALSE(graph()->isVisible());
    ClickTab(1);
    Settle();
    EXPECT_TRUE(graph()->isVisible());
    EXPECT_EQ(graph()->pos(), place) << round;
  }
}

// Run by its own ctest entry, on a 1280 x 800 offscreen screen with window
// frames; under the plain offscreen screen it is skipped.
class WindowsAt1280x800 : public WindowsComeBack {
 protected:
  void SetUp() override {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->geometry().size() != QSize(1280, 800))
      GTEST_SKIP() << "needs the 1280 x 800 screen of the gui_windows_at_1280x800 entry";
    // The program's own emulator windows, on the Null back end.
    ::setenv("QUENOR6_AUDIO_BACKEND", "null", 1);
    standInEmulator = false;
  }
  void TearDown() override { ::unsetenv("QUENOR6_AUDIO_BACKEND"); }
  static bool IsWindow(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return w->isVisible() && type != Qt::ToolTip && type != Qt::Popup && type != Qt::Desktop;
  }
  // Every window shown: the whole frame inside the screen's available area,
  // the caption whole. The number checked.
  int ExpectAllOnScreenAndWhole(const std::string& step) {
    Settle();
    int checked = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!IsWindow(w) || w->isMinimized()) continue;
      ++checked;
      const QRect frame = w->frameGeometry();
      const QRect area = AvailableAreaAt(frame.center());
      EXPECT_TRUE(area.contains(frame)) << step << ": " << w->metaObject()->className() << " \""
                                        << w->windowTitle().toStdString() << "\" at " << frame.x() << ","
                                        << frame.y() << " " << frame.width() << "x" << frame.height();
      EXPECT_GE(w->width(), CaptionWidth(*w)) << step << ": \"" << w->windowTitle().toStdString() << "\"";
    }
    return checked;
  }
};

TEST_F(WindowsAt1280x800, EveryWindowOpensOnScreenAndWhole) {
  StartInSimulate();
  EXPECT_GE(ExpectAllOnScreenAndWhole("start"), 3);  // main window, schematic, graph
  for (const char* item : {"Settings", "Snapshot", "Optimizer", "Tolerance analysis", "Lumo tool", "Emulator"}) {
    SCOPED_TRACE(item);
    QAction* action = window->action(item);
    ASSERT_NE(action, nullptr);
    action->trigger();
    ExpectAllOnScreenAndWhole(item);
  }

  // The group windows and every kind's window, opened from a click at each
  // corner of the screen.
  TGenFilter& design = current();
  TComponentGroup* group = TComponentGroup::Create(&design);
  group->AddList().nickName = "Nominal";
  design.components.Append(group);
  design.components.Rebuild();
  const QRect area = AvailableAreaAt(QPoint(0, 0));
  const QPoint corners[] = {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()};
  std::set<QWidget*> before;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (IsWindow(w)) before.insert(w);
  const auto closeNew = [&before] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (IsWindow(w) && !before.count(w)) w->close();
    Settle();
  };
  for (const QPoint corner : corners) {
    ComponentUi().setPixelMapper([corner](QPoint) { return corner; });
    for (AppContext::GroupDialog which : {AppContext::GroupDialog::Properties, AppContext::GroupDialog::ValueSets}) {
      ComponentUi().openGroup(*group, which, 0, 0);
      ExpectAllOnScreenAndWhole("group window at " + std::to_string(corner.x()) + "," + std::to_string(corner.y()));
      closeNew();
    }
  }
  int opened = 0;
  for (int typeId : ComponentUi().typeIds()) {
    TComponentBase* c = CreateComponent(typeId, &design);
    ASSERT_NE(c, nullptr) << typeId;
    design.components.Append(c);
    design.components.Rebuild();
    for (const QPoint corner : corners) {
      ComponentUi().setPixelMapper([corner](QPoint) { return corner; });
      if (!ComponentUi().open(*c, AppContext::EditAction::Edit, 0, 0)) continue;
      ++opened;
      ExpectAllOnScreenAndWhole("type " + std::to_string(typeId) + " at " + std::to_string(corner.x()) + "," +
                                std::to_string(corner.y()));
      closeNew();
    }
  }
  EXPECT_GT(opened, 40);
}

// A window placed before it exists is placed by its frame: Qt hands a place
// given then on as the frame's, and the window manager puts the frame
// there. Given with the frame's margins added, the frame stood a title
// bar's height past the bottom of the screen, and the move that mended it
// once framed was lost under openbox (Group properties, opened low).
TEST_F(WindowsAt1280x800, AWindowPlacedBeforeItExistsIsPlacedByItsFrame) {
  StartInSimulate();
  const QRect area = AvailableAreaAt(QPoint(0, 0));
  const QRect inner = window->geometry();
  const QRect outer = window->frameGeometry();
  const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
  ASSERT_FALSE(margins.isNull()) << "the main window has a frame";
  QWidget placed;  // a top-level window of its own, as Group properties
  placed.resize(300, 200);
  PlaceWindowAt(placed, QPoint(area.left() + 200, area.bottom() - 10));  // a click near the bottom
  ASSERT_FALSE(placed.testAttribute(Qt::WA_WState_Created));
  const QSize frame = placed.size().grownBy(margins);
  const QPoint expected(area.left() + 200, area.bottom() + 1 - frame.height());
  EXPECT_EQ(placed.pos(), expected) << "the place handed on as the frame's: " << placed.pos().x() << "," << placed.pos().y();
  placed.show();
  Settle();
  EXPECT_EQ(placed.frameGeometry(), QRect(expected, frame));
}

// A tool window opened from a main window near the bottom-right corner of
// the screen opens near it, moved up and left as far as it must to lie whole
// on the screen: the Lumo tool was left to the window system, which put it
// anywhere, its status row below the edge.
TEST_F(WindowsAt1280x800, AToolWindowOpenedLowIsMovedUpWhole) {
  StartInSimulate();
  const QRect area = AvailableAreaAt(QPoint(0, 0));
  const QPoint low(area.right() - window->frameGeometry().width() - 20,
                  area.bottom() - window->frameGeometry().height() - 20);
  window->move(low);
  // Window system events arrive when they do: wait for them, not for a time.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().topLeft() == low; }, 5000));
  for (const char* item : {"Lumo tool", "Optimizer", "Tolerance analysis"}) {
    SCOPED_TRACE(item);
    QAction* action = window->action(item);
    ASSERT_NE(action, nullptr);
    action->trigger();
    Settle();
    // Its place is checked below, with what it is if it never comes.
    (void)QTest::qWaitFor([&] {
      const QWidget* active = QApplication::activeWindow();
      return active && active != window.get() && active->frameGeometry().bottomRight() == area.bottomRight();
    }, 5000);
    QWidget* tool = QApplication::activeWindow();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool, window.get());
    const QRect frame = tool->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // Moved no further than needed: its bottom-right at the screen's.
    EXPECT_EQ(frame.bottom(), area.bottom());
    EXPECT_EQ(frame.right(), area.right());
    tool->close();
    Settle();
  }
}

}  // namespace
