// The schematic window driven by real mouse events: tool buttons, presses
// and drags on the canvas, the mode tabs, the page list, the menus, the
// store-area event, and pictures of a real design for inspection.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <complex>

#include "test_environment.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/components/passive_component.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/update_event.h"
#include "recording_context.h"
#include "recording_schematic.h"
#include "schematic_mouse.h"
#include "shell/fixed_design.h"
#include "shell/schematic/schematic_window.h"
#include "core/support/angles.h"

namespace {

// Records which editor a simulate-mode click reached.
class EditorContext : public RecordingContext {
 public:
  bool openComponentEditor(TComponentBase& c, EditAction action, int, int) override {
    opened.push_back({c.typeId, action});
    return true;
  }
  std::vector<std::pair<int, EditAction>> opened;
};

class schematic_window : public testing::Test, protected SchematicMouse {
 protected:
  schematic_window() {
    host.design = &design;
    parts.context = &ctx;
    parts.host = &host;
    parts.menus = &menus;
    parts.recallArea = [this](int area) { recalled.push_back(area); };
    window = CreateSchematicEditor(parts);
    window->resize(1000, 700);
    window->show();
    window->UpdateEditMode();
  }

  TSchematic& mouseWindow() override { return *window; }
  TComponentBase* Nth(int n) {
    TComponentBase* c = design.components.head;
    while (c && n-- > 0) c = c->next;
    return c;
  }

  EditorContext ctx;
  TGenFilter design{ctx, false};
  RecordingSchematicHost host;
  ScriptedMenuPresenter menus;
  SchematicEditorParts parts;
  std::vector<int> recalled;
  std::unique_ptr<TSchematic> window;
};

TEST_F(schematic_window, DrawsAnRcCircuitWithTheMouseAndSimulatesIt) {
  PlaceRcParts();
  TComponentBase* gen = Nth(0);
  TComponentBase* r1 = Nth(1);
  TComponentBase* c1 = Nth(2);
  TComponentBase* wire = Nth(3);
  TComponentBase* gnd = Nth(4);
  ASSERT_NE(gnd, nullptr);
  EXPECT_EQ(gen->pt[0], (GridPoint{16, 24}));
  EXPECT_EQ(gen->GetPinPos(1), (GridPoint{16, 20}));
  EXPECT_EQ(r1->pt[0], (GridPoint{20, 20}));
  EXPECT_EQ(c1->pt[0], (GridPoint{28, 20}));
  EXPECT_EQ(wire->pt[0], (GridPoint{36, 20}));
  EXPECT_EQ(gnd->pt[0], (GridPoint{44, 24}));
  EXPECT_EQ(gnd->GetPinPos(1), (GridPoint{44, 20}));
  window->image().save(QString::fromStdString(TestOutputPath("rc_open_wire.png")));

  StretchRcWire();
  EXPECT_EQ(wire->pt[2], (GridPoint{8, 0}));
  EXPECT_EQ(Pixel(60, 60), qRgb(192, 192, 192));
  window->image().save(QString::fromStdString(TestOutputPath("rc_edit.png")));

  static_cast<TPassiveComponent*>(r1)->current().val = 8;
  static_cast<TPassiveComponent*>(c1)->current().val = 10e-6;
  QTest::mouseClick(window->modeTabs()->tabBar(), Qt::LeftButton, {},
                    window->modeTabs()->tabBar()->tabRect(1).center());
  ASSERT_FALSE(design.editMode);
  EXPECT_EQ(gen->nodeOfPin[1], 1);
  EXPECT_EQ(r1->nodeOfPin[1], 1);
  EXPECT_EQ(r1->nodeOfPin[2], 2);
  EXPECT_EQ(c1->nodeOfPin[1], 2);
  EXPECT_EQ(c1->nodeOfPin[2], 0);
  EXPECT_EQ(gnd->nodeOfPin[1], 0);
  const auto& f = design.Settings().f;
  const std::size_t points = static_cast<std::size_t>(GetFreqPointCount());
  ASSERT_GT(points, 10u);
  ASSERT_GE(f.size(), points);
  for (std::size_t i = 0; i < points; i += 7) {
    const std::complex<double> z = 8.0 + 1.0 / (std::complex<double>(0, 2 * kPiExact * f[i]) * 10e-6);
    EXPECT_NEAR(std::abs(gen->workArray[i] - z) / std::abs(z), 0, 1e-9) << f[i];
    EXPECT_NEAR(design.zMag[i] / std::abs(1.0 / (1e-9 + 1.0 / z)), 1, 1e-9) << f[i];
  }
  EXPECT_EQ(Pixel(60, 60), qRgb(255, 255, 255));
  EXPECT_EQ(host.count("showGraph"), 1);
  window->image().save(QString::fromStdString(TestOutputPath("rc_simulate.png")));

  // In simulate mode a click goes to the component's editor.
  Press({120, 120});
  ASSERT_FALSE(ctx.opened.empty());
  EXPECT_EQ(ctx.opened.back().first, CT_RESISTOR);
}

// A wire dragged by its middle handle moves whole; dropped at the sheet's
// corner or past its edges (the mouse held outside the window), every pin
// stays on the sheet, where it can be grabbed again. So does a pin handle.
TEST_F(schematic_window, AWireDraggedOffTheSheetKeepsItsPinsOnIt) {
  ClickTool("WireBtn");
  Press({216, 120});
  TComponentBase* wire = Nth(0);
  ASSERT_NE(wire, nullptr);
  ASSERT_EQ(wire->typeId, CT_WIRE);
  auto expectOnSheet = [wire](const char* step) {
    for (int pin = 1; pin <= 2; ++pin) {
      const GridPoint p = wire->GetPinPos(pin);
      EXPECT_TRUE(p.x >= 1 && p.y >= 1 && p.x < kDrawingAreaWidth && p.y < kDrawingAreaHeight)
          << step << ": pin " << pin << " at " << p.x << "," << p.y;
    }
  };
  QPoint middle = PixelOf(wire->pt[0]);
  const int length = wire->GetPinPos(2).x - wire->GetPinPos(1).x;
  const struct {
    const char* step;
    QPoint to;
  } drops[] = {{"corner", {0, 0}}, {"past the top left", {-400, -300}}, {"past the bottom right", {5000, 4000}}};
  for (const auto& drop : drops) {
    Press(middle);
    Drag(middle, drop.to);
    expectOnSheet(drop.step);
    EXPECT_EQ(wire->GetPinPos(2).x - wire->GetPinPos(1).x, length) << drop.step << ": moved whole";
    middle = PixelOf(wire->pt[0]);
  }
  // Back in the open, then its pin 1 dragged past the top left.
  Press(middle);
  Drag(middle, {300, 300});
  Press(PixelOf(wire->pt[0]));
  Drag(PixelOf(wire->GetPinPos(1)), {-200, -200});
  expectOnSheet("pin 1 past the top left");
}

TEST_F(schematic_window, ModelSideChangesOfTabAndPageRunNoHandler) {
  design.modified = false;
  design.editMode = false;
  window->UpdateEditMode();
  EXPECT_EQ(window->modeTabs()->currentIndex(), 1);
  design.page = 4;
  window->RedrawSchematic();
  EXPECT_EQ(window->pageList()->currentIndex(), 4);
  EXPECT_EQ(window->windowTitle(), "Schema, page 1");
  EXPECT_FALSE(design.modified);
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_FALSE(design.editMode);
  EXPECT_EQ(design.page, 4);
  // The user's choice does change the page.
  window->pageList()->activated(2);
  EXPECT_EQ(design.page, 2);
  EXPECT_EQ(window->windowTitle(), "Schema, page 3");
}

TEST_F(schematic_window, ToolButtonsHintsAndHiddenOnes) {
  EXPECT_EQ(window->toolButton("ResistorBtn")->toolTip(), "Resistor");
  EXPECT_TRUE(window->toolButton("ResistorBtn")->isEnabled());
  EXPECT_TRUE(window->toolButton("Trafo3Btn")->isHidden());
  EXPECT_FALSE(window->toolButton("NaimBiQuadBtn")->isHidden());
  EXPECT_TRUE(window->toolButton("TKlippelBtn")->isHidden());
  EXPECT_FALSE(window->toolButton("BaffleBtn")->isHidden());
  EXPECT_EQ(window->toolTabs()->count(), 4);
  EXPECT_EQ(window->modeTabs()->tabText(0), "Edit");
  EXPECT_EQ(window->modeTabs()->tabText(1), "Simulate");
  for (int i = 1; i <= 8; ++i) EXPECT_FALSE(window->recallButton(i)->isEnabled());
}

TEST_F(schematic_window, RightPressShowsTheScriptedMenu) {
  Press({300, 300}, Qt::RightButton);
  ASSERT_EQ(menus.shown.size(), 1u);
  EXPECT_EQ(menus.shown[0].menu, SchematicMenu::InsertOnly);
  ClickTool("ResistorBtn");
  Press({120, 120});
  menus.answers.push_back(SchematicCommand::Rotate);
  Press({120, 120}, Qt::RightButton);
  ASSERT_EQ(menus.shown.size(), 2u);
  EXPECT_TRUE(menus.shown[1].state.rotate);
  EXPECT_EQ(Nth(0)->rot, 1);
}

TEST_F(schematic_window, PostedRecallOfAreasOneToEight) {
  UpdateEvent three(3);
  QCoreApplication::sendEvent(window.get(), &three);
  UpdateEvent nine(9);
  QCoreApplication::sendEvent(window.get(), &nine);
  UpdateEvent zero(0);
  QCoreApplication::sendEvent(window.get(), &zero);
  EXPECT_EQ(recalled, std::vector<int>{3});
}

// The blue of a recall button shows only while it can be pressed: an
// unused area's button, as a used one's while the optimizer runs, is grey.
TEST_F(schematic_window, RecallButtonsAreBlueOnlyWhenTheyCanBePressed) {
  auto bluePixels = [](QWidget& button) {
    const QImage shot = button.grab().toImage();
    int blue = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        blue += c.blue() > 150 && c.red() < 90 && c.green() < 90;
      }
    return blue;
  };
  auto* r1 = window->findChild<QPushButton*>("r1Btn");
  ASSERT_NE(r1, nullptr);
  ASSERT_FALSE(r1->isEnabled());
  EXPECT_EQ(bluePixels(*r1), 0) << "an unused area";
  auto stored = std::make_unique<TGenFilter>(design.context(), true, &design);
  stored->storeText = "Stored";
  design.PutStoredSet(1, std::move(stored));
  window->syncControls();
  ASSERT_TRUE(r1->isEnabled());
  EXPECT_GT(bluePixels(*r1), 0) << "a used area";
  host.optimizerRuns = true;
  window->syncControls();
  ASSERT_FALSE(r1->isEnabled());
  EXPECT_EQ(bluePixels(*r1), 0) << "while the optimizer runs";
}

TEST_F(schematic_window, TheWindowCannotBeClosed) {
  window->show();
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(schematic_window, StandardKeysActOnlyWhereTheMenuOffersThem) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const auto count = [this] {
    int n = 0;
    for (TComponentBase* c = design.components.head; c; c = c->next) ++n;
    return n;
  };
  // Nothing selected: the keys do nothing and ask nothing.
  QTest::keyClick(window.get(), Qt::Key_Delete);
  QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(ctx.script().shown.empty());

  ClickTool("ResistorBtn");
  Press({120, 120});
  ClickTool("CapacitorBtn");
  Press({168, 120});
  ASSERT_EQ(count(), 2);
  // Delete asks first; No keeps the part and the design unmodified, as
  // does Cut answered No; Yes removes it.
  design.modified = false;
  Press({168, 120});  // selects the capacitor
  QTest::keyClick(window.get(), Qt::Key_Delete);
  ASSERT_EQ(ctx.script().countCaption("Delete component(s)"), 1);
  EXPECT_EQ(count(), 2);
  EXPECT_FALSE(design.modified);
  Press({168, 120});
  QTest::keyClick(window.get(), Qt::Key_X, Qt::ControlModifier);
  ASSERT_EQ(ctx.script().countCaption("Delete component(s)"), 2);
  EXPECT_EQ(count(), 2);
  EXPECT_FALSE(design.modified);
  ctx.script().queue(Prompter::Answer::Yes);
  Press({168, 120});
  QTest::keyClick(window.get(), Qt::Key_Delete);
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(design.modified);

  // Copy and paste: the copy floats until a press places it.
  Press({120, 120});  // selects the resistor
  QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
  Press({240, 240});
  EXPECT_EQ(count(), 2);

  // In simulate mode the menu offers no editing, and neither do the keys.
  QTest::mouseClick(window->modeTabs()->tabBar(), Qt::LeftButton, {},
                    window->modeTabs()->tabBar()->tabRect(1).center());
  ASSERT_FALSE(design.editMode);
  Press({120, 120});
  ctx.script().queue(Prompter::Answer::Yes);
  QTest::keyClick(window.get(), Qt::Key_Delete);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(ctx.script().countCaption("Delete component(s)"), 3);
}

// Ctrl+V puts the copy at the grid point the mouse last moved over, not on
// the original at the last press.
TEST_F(schematic_window, PasteKeyPutsTheCopyWhereTheMouseIs) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ClickTool("ResistorBtn");
  Press({120, 120});
  Press({120, 120});  // selects it
  QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
  QMouseEvent move(QEvent::MouseMove, QPointF(302, 241), canvas()->mapToGlobal(QPointF(302, 241)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(canvas(), &move);
  QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
  TComponentBase* copy = Nth(1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->typeId, CT_RESISTOR);
  ASSERT_EQ(Nth(0)->pt[0], (GridPoint{20, 20}));
  // The copy's outline has its top-left corner at the mouse's grid point.
  GridRect outline{1000000, 1000000, 0, 0};
  Nth(0)->UnionBounds(&outline, false);
  EXPECT_EQ(copy->pt[0], (GridPoint{50 + 20 - outline.left, 40 + 20 - outline.top}));
}

// A larger window shows the grid in its new area at once.
TEST_F(schematic_window, EnlargingTheWindowDrawsTheNewArea) {
  // Simulate mode whitens the large view; edit mode draws the grid on the
  // small one only.
  design.editMode = false;
  window->UpdateEditMode();
  window->resize(500, 400);
  QCoreApplication::processEvents();
  design.editMode = true;
  window->UpdateEditMode();
  const QSize small = window->findChild<QScrollArea*>("ScrollBox")->viewport()->size();
  ASSERT_LT(small.width(), 600);
  // A grid dot beyond the small view is not drawn yet.
  const int x = 6 * (small.width() / 6 + 10);
  const int y = 6 * (small.height() / 6 + 10);
  ASSERT_EQ(Pixel(x, y), qRgb(255, 255, 255));
  window->resize(1000, 700);
  QCoreApplication::processEvents();
  ASSERT_GT(window->findChild<QScrollArea*>("ScrollBox")->viewport()->width(), x);
  EXPECT_EQ(Pixel(x, y), qRgb(192, 192, 192));
}

TEST_F(schematic_window, PicturesOfATwoWayDesign) {
  const char* dir = std::getenv("QUENOR_XCHECK_DIR");
  ASSERT_NE(dir, nullptr);
  ProjectReadResult read = ReadProjectFile(std::string(dir) + "/lr2_twoway.kav", ctx);
  ASSERT_TRUE(read.opened);
  ASSERT_FALSE(read.designs.empty());
  TGenFilter& d = *read.designs.front();
  host.design = &d;
  d.editMode = true;
  window->UpdateEditMode();
  window->RedrawSchematic();
  window->image().copy(0, 0, 960, 600).save(
      QString::fromStdString(TestOutputPath("lr2_twoway_edit.png")));
  d.editMode = false;
  window->UpdateEditMode();
  window->image().copy(0, 0, 960, 600).save(
      QString::fromStdString(TestOutputPath("lr2_twoway_simulate.png")));
  window->resize(1000, 700);
  window->grab().save(QString::fromStdString(TestOutputPath("window.png")));
  window->ForgetDesign(d);
  host.design = &design;
}

// The shipped bandpass cards (pages 8 and 9 of the Templates) as they show
// in simulate mode, for inspection.
TEST_F(schematic_window, PicturesOfTheTemplatesBandpassCards) {
  TGenFilter templates{ctx, false};
  ASSERT_TRUE(ReadFixedDesign(templates, TestDataPath("../../resources/Quenor_templates.kav")));
  host.design = &templates;
  templates.page = 7;  // "Passive-radiator box", "Bandpass type I"
  templates.editMode = false;
  window->UpdateEditMode();
  window->RedrawSchematic();
  window->image().copy(0, 0, 960, 600).save(QString::fromStdString(TestOutputPath("templates_page8.png")));
  templates.page = 8;  // "Bandpass type III", "Bandpass type II"
  window->RedrawSchematic();
  window->image().copy(0, 0, 960, 600).save(QString::fromStdString(TestOutputPath("templates_page9.png")));
  window->ForgetDesign(templates);
  host.design = &design;
}

}  // namespace
