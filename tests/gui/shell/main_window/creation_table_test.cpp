// Every way the user makes something in the schematic, in the running main
// window from File > New: each tool button of the Edit tab (the table is made
// from the list the tool bar is made from, so a new kind cannot be left out)
// and each menu item that inserts parts. Each row is done with the real
// widgets at a canvas point and must place its parts, draw them, simulate to
// finite results, open each part's dialog in simulate mode and let Escape
// close it without a byte of the saved file changing, and survive saving,
// closing and opening again byte for byte.
#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

#include "test_environment.h"
#include "core/component_ui_registry.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/program_values.h"
#include "dsp/passive_hplp_wizard.h"
#include "main_window_support.h"
#include "../schematic/schematic_mouse.h"
#include "shell/schematic/schematic_tools.h"
#include "shell/schematic/schematic_window.h"

namespace {

class CreationTable;

// One way to make something: what the user does at a canvas point, and the
// type ids of the parts it adds to the design.
struct CreationRow {
  std::string name;  // a test name: letters and digits
  std::function<void(CreationTable&, QPoint)> make;
  std::multiset<int> adds;
};

std::vector<CreationRow> CreationRows();

void PrintTo(const CreationRow& row, std::ostream* out) { *out << row.name; }

class CreationTable : public MainWindowTest,
                      public testing::WithParamInterface<CreationRow>,
                      protected SchematicMouse {
 public:
  using SchematicMouse::Tool;
  using SchematicMouse::UseTool;
  using SchematicMouse::MoveTo;
  using SchematicMouse::CtrlKey;

  // A left press on the canvas.
  void Place(QPoint at) { Press(at); }

  // A right press on an empty spot, then Insert > the item in the real
  // menu; `wizard` fills in the dialog the item opens.
  void Insert(QPoint at, const char* item, std::function<void(QDialog&)> wizard) {
    const bool chosen = ChooseFromMenu(at, {"Insert", item}, [wizard] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) wizard(*dialog);
    });
    EXPECT_TRUE(chosen) << item;
  }

 protected:
  void SetUp() override {
    Start(true);
    schema = NewDesignSchematic();
    ASSERT_NE(schema, nullptr);
    ASSERT_TRUE(current().editMode);
    ASSERT_EQ(current().components.head, nullptr);
  }
  void TearDown() override { window->context().closeActiveComponentDialog(); }

  TSchematic& mouseWindow() override { return *schema; }

  std::vector<TComponentBase*> Parts() {
    std::vector<TComponentBase*> parts;
    for (TComponentBase* c = current().components.head; c; c = c->next) parts.push_back(c);
    return parts;
  }
  static std::multiset<int> Types(const std::vector<TComponentBase*>& parts) {
    std::multiset<int> types;
    for (const TComponentBase* c : parts) types.insert(c->typeId);
    return types;
  }
  // Pixels near the part's origin that its drawing changed.
  int Drawn(const TComponentBase& c, const QImage& before) {
    const QImage& after = schema->image();
    const QPoint origin(6 * c.pt[0].x, 6 * c.pt[0].y);
    const QRect r = QRect(origin - QPoint(36, 36), origin + QPoint(36, 36)).intersected(after.rect());
    int changed = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) changed += after.pixel(x, y) != before.pixel(x, y);
    return changed;
  }
  void ExpectFiniteResults(const char* when) {
    const TGenFilter& d = current();
    const std::size_t points = static_cast<std::size_t>(GetFreqPointCount());
    ASSERT_GT(points, 10u);
    const std::pair<const char*, const double*> arrays[] = {
        {"zMag", d.zMag.data()},         {"zPhase", d.zPhase.data()}, {"splMag", d.splMag.data()},
        {"splPhase", d.splPhase.data()}, {"tfMag", d.tfMag.data()},   {"groupDelay", d.groupDelay.data()}};
    for (const auto& [name, values] : arrays)
      for (std::size_t i = 0; i < points; ++i) ASSERT_TRUE(std::isfinite(values[i])) << when << " " << name << "[" << i << "]";
  }
  std::set<QWidget*> ShownWindows() {
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) shown.insert(w);
    return shown;
  }
  // Saves the current design where it was saved last and returns the file.
  std::string SaveAgain() {
    window->action("current project")->trigger();
    Deliver();
    return FileBytes(file);
  }

  TSchematic* schema = nullptr;
  std::string file;
};

TEST_P(CreationTable, PlacesDrawsSimulatesOpensAndRoundTrips) {
  const CreationRow& row = GetParam();
  const QPoint at(300, 240);
  const QImage empty = schema->image().copy();
  row.make(*this, at);
  Deliver();
  const std::vector<TComponentBase*> parts = Parts();
  ASSERT_EQ(Types(parts), row.adds);

  // Drawn where it was put.
  schema->RedrawSchematic();
  for (const TComponentBase* c : parts) {
    EXPECT_EQ(c->page, 0);
    EXPECT_GT(Drawn(*c, empty), 0) << "type " << c->typeId << " is not drawn";
  }
  ASSERT_TRUE(schema->image().copy(180, 120, 360, 280).save(QString::fromStdString(TestOutputPath("placed.png"))));

  // Simulated to finite results.
  QTabBar* modes = schema->modeTabs()->tabBar();
  QTest::mouseClick(modes, Qt::LeftButton, {}, modes->tabRect(1).center());
  ASSERT_FALSE(current().editMode);
  Deliver();
  ExpectFiniteResults("simulated");

  file = MakeTestDir("creation") + "/" + row.name + ".kav";
  prompter.savePaths.push_back(file);
  window->action("current project as..")->trigger();
  Deliver();
  const std::string saved = FileBytes(file);
  ASSERT_FALSE(saved.empty());

  // Each part with a dialog opens it on a right click; Escape closes it and
  // the design saves to the same bytes.
  for (TComponentBase* c : parts) {
    if (!ComponentUi().contains(c->typeId)) continue;
    const std::set<QWidget*> before = ShownWindows();
    const QPoint inside((c->bounds.left + c->bounds.right) / 2, (c->bounds.top + c->bounds.bottom) / 2);
    Press(inside, Qt::RightButton);
    std::vector<QWidget*> opened;
    for (QWidget* w : ShownWindows())
      if (!before.count(w)) opened.push_back(w);
    ASSERT_EQ(opened.size(), 1u) << "type " << c->typeId;
    const QPointer<QWidget> dialog = opened.front();
    dialog->grab().save(QString::fromStdString(TestOutputPath("dialog_" + std::to_string(c->typeId) + ".png")));
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible()) << "type " << c->typeId;
    // A note's editor counts the design as changed once it opens (the
    // note's rule); the others change nothing by opening.
    if (c->typeId != CT_USERNOTE) {
      EXPECT_FALSE(current().modified) << "type " << c->typeId;
    }
    EXPECT_EQ(FirstDifference(SaveAgain(), saved), "") << "type " << c->typeId;
  }

  // Closed and opened again: the same parts, the same bytes, finite results.
  window->action("Close")->trigger();
  Deliver();
  prompter.openPaths.push_back(file);
  window->action("Open...")->trigger();
  Deliver();
  ASSERT_EQ(current().fileName, file);
  EXPECT_EQ(Types(Parts()), row.adds);
  EXPECT_EQ(FirstDifference(SaveAgain(), saved), "");
  current().Simulate();
  ExpectFiniteResults("reopened");
  EXPECT_TRUE(prompter.boxes.shown.empty()) << prompter.boxes.shown.front().text;
}

std::vector<CreationRow> CreationRows() {
  std::vector<CreationRow> rows;
  for (const SchematicTool& tool : SchematicTools()) {
    rows.push_back({tool.name,
                    [tool](CreationTable& t, QPoint at) {
                      t.UseTool(tool);
                      t.Place(at);
                    },
                    {tool.typeId}});
  }
  rows.push_back({"InsertPassiveHpLpFilter",
                  [](CreationTable& t, QPoint at) {
                    t.Insert(at, "Passive HP/LP filter", [](QDialog& dialog) {
                      auto* wizard = qobject_cast<TPassiveHPLPWizard*>(&dialog);
                      if (!wizard) return dialog.reject();
                      wizard->nLP->setCurrentIndex(wizard->nLP->findText("2"));
                      QTest::mouseClick(wizard->createBtn, Qt::LeftButton);
                    });
                  },
                  {CT_INDUCTOR, CT_CAPACITOR, CT_GND}});
  rows.push_back({"CopyAndPasteKeys",
                  [](CreationTable& t, QPoint at) {
                    t.UseTool(t.Tool(CT_RESISTOR));
                    t.Place(at);
                    t.Place(at);  // selects it
                    t.CtrlKey(Qt::Key_C);
                    t.MoveTo(at + QPoint(0, 60));
                    t.CtrlKey(Qt::Key_V);
                  },
                  {CT_RESISTOR, CT_RESISTOR}});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Every, CreationTable, testing::ValuesIn(CreationRows()),
                         [](const testing::TestParamInfo<CreationRow>& row) { return row.param.name; });

}  // namespace
