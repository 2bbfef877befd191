// The schematic editor inside the running main window: a circuit drawn with
// real mouse events and simulated through the tabs, the component list and
// the tool windows following the mode, pages, Copy and Print, the store
// areas with the emulator and the simulation lock, and a closing design.
#include <thread>
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <complex>

#include "test_environment.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/component_ui_registry.h"
#include "core/settings/gen_settings.h"
#include "core/components/passive_component.h"
#include "core/document/program_values.h"
#include "core/update_event.h"
#include "main_window_support.h"
#include "../schematic/schematic_mouse.h"
#include "shell/graph/graph_host.h"
#include "shell/schematic_print.h"
#include "shell/schematic/schematic_canvas_widget.h"
#include "shell/schematic/schematic_window.h"
#include "shell/main_window/tool_window_set.h"
#include "core/support/angles.h"

namespace {

class main_window_schematic : public MainWindowTest, protected SchematicMouse {
 protected:
  void SetUp() override {
    Start(true);
    schema = NewDesignSchematic();
    ASSERT_NE(schema, nullptr);
    ASSERT_TRUE(current().editMode);
  }

  TSchematic& mouseWindow() override { return *schema; }
  void ClickTab(int tab) {
    QTabBar* bar = schema->modeTabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
  }
  TComponentBase* Nth(int n) {
    TComponentBase* c = current().components.head;
    while (c && n-- > 0) c = c->next;
    return c;
  }
  void SavePicture(const char* name) {
    ASSERT_TRUE(schema->image().copy(0, 0, 480, 300).save(
        QString::fromStdString(TestOutputPath(name))));
  }
  // The circuit of the mouse test: generator, R1, C1, a wire and ground.
  void DrawRcCircuit() {
    PlaceRcParts();
    StretchRcWire();
    static_cast<TPassiveComponent*>(Nth(1))->current().val = 8;
    static_cast<TPassiveComponent*>(Nth(2))->current().val = 10e-6;
  }
  std::string SavedText() {
    std::ostringstream out;
    current().Save(out);
    return out.str();
  }

  // A group at (40, 40) holding one resistor, in the current design.
  TComponentGroup* AddGroupOfOneResistor() {
    TComponentGroup* g = TComponentGroup::Create(&current());
    g->pt[0] = {40, 40};
    TComponentLList& list = g->AddList();
    TComponentBase* r = CreateComponent(CT_RESISTOR, &current());
    r->pt[0] = {42, 42};
    r->UpdateGeometry();
    list.Append(r);
    current().components.Append(g);
    current().components.Rebuild();
    g->UpdateGeometry();
    return g;
  }

  TSchematic* schema = nullptr;
};

TEST_F(main_window_schematic, DrawsSimulatesAndOpensTheResistorEditor) {
  DrawRcCircuit();
  TComponentBase* gen = Nth(0);
  TComponentBase* r1 = Nth(1);
  TComponentBase* c1 = Nth(2);
  TComponentBase* wire = Nth(3);
  TComponentBase* gnd = Nth(4);
  ASSERT_NE(gnd, nullptr);
  EXPECT_EQ(gen->typeId, CT_GENERATOR);
  EXPECT_EQ(r1->pt[0], (GridPoint{20, 20}));
  EXPECT_EQ(c1->pt[0], (GridPoint{28, 20}));
  EXPECT_EQ(wire->pt[2], (GridPoint{8, 0}));
  EXPECT_EQ(gnd->GetPinPos(1), (GridPoint{44, 20}));
  EXPECT_EQ(Pixel(60, 60), qRgb(192, 192, 192));
  SavePicture("rc_edit.png");

  ClickTab(1);
  ASSERT_FALSE(current().editMode);
  EXPECT_EQ(gen->nodeOfPin[1], 1);
  EXPECT_EQ(r1->nodeOfPin[2], 2);
  EXPECT_EQ(c1->nodeOfPin[2], 0);
  const auto& f = current().Settings().f;
  const std::size_t points = static_cast<std::size_t>(GetFreqPointCount());
  ASSERT_GT(points, 10u);
  for (std::size_t i = 0; i < points; ++i) {
    const std::complex<double> z = 8.0 + 1.0 / (std::complex<double>(0, 2 * kPiExact * f[i]) * 10e-6);
    ASSERT_NEAR(std::abs(gen->workArray[i] - z) / std::abs(z), 0, 1e-9) << f[i];
    ASSERT_NEAR(current().zMag[i] / std::abs(1.0 / (1e-9 + 1.0 / z)), 1, 1e-9) << f[i];
  }
  EXPECT_EQ(Pixel(60, 60), qRgb(255, 255, 255));
  EXPECT_TRUE(window->graph()->window()->isVisible());
  const QString list = window->componentList()->toPlainText();
  EXPECT_TRUE(list.contains("Passive components:")) << list.toStdString();
  EXPECT_LT(list.indexOf("R1"), list.indexOf("C1")) << list.toStdString();
  SavePicture("rc_simulate.png");
  ASSERT_TRUE(schema->grab().save(QString::fromStdString(TestOutputPath("window.png"))));

  // Component dialogs are placed by canvas pixels.
  EXPECT_EQ(ComponentUi().toScreen(120, 120), canvas()->mapToGlobal(QPoint(120, 120)));
  Press({120, 120});
  EXPECT_TRUE(window->context().hasActiveComponentDialog());
  window->context().closeActiveComponentDialog();
}

TEST_F(main_window_schematic, PagesModesComponentListAndToolWindows) {
  ClickTool("ResistorBtn");
  Press({120, 120});  // R1
  ClickTool("CapacitorBtn");
  Press({168, 120});  // C1
  // R2 on page 2.
  emit schema->pageList()->activated(1);
  EXPECT_EQ(schema->windowTitle(), "Schema, page 2");
  ClickTool("ResistorBtn");
  Press({300, 300});
  TComponentBase* r2 = Nth(2);
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(r2->page, 1);
  // The top edge of its body.
  EXPECT_NE(Pixel(303, 296), qRgb(255, 255, 255));
  ASSERT_TRUE(schema->image().copy(240, 240, 120, 120).save(
      QString::fromStdString(TestOutputPath("page2_r2.png"))));
  emit schema->pageList()->activated(0);
  EXPECT_EQ(schema->windowTitle(), "Schema, page 1");
  // R2 is neither drawn nor hit on page 1.
  EXPECT_EQ(Pixel(303, 296), qRgb(255, 255, 255));
  Press({300, 300});
  EXPECT_TRUE(schema->controller().selection.empty());

  ClickTab(1);
  const QStringList lines = window->componentList()->toPlainText().split('\n');
  const int title = lines.indexOf("Passive components:");
  ASSERT_GE(title, 0) << window->componentList()->toPlainText().toStdString();
  ASSERT_GT(lines.size(), title + 3);
  EXPECT_TRUE(lines[title + 1].contains("R1")) << lines[title + 1].toStdString();
  EXPECT_TRUE(lines[title + 2].contains("R2")) << lines[title + 2].toStdString();
  EXPECT_TRUE(lines[title + 3].contains("C1")) << lines[title + 3].toStdString();

  // A running optimizer and a shown emulator: edit mode stops and closes both.
  window->action("Optimizer")->trigger();
  ASSERT_NE(window->tools().optimizer(), nullptr);
  window->tools().optimizer()->run()->search().running = true;
  ClickTab(0);
  EXPECT_TRUE(current().editMode);
  EXPECT_TRUE(window->componentList()->toPlainText().isEmpty());
  EXPECT_EQ(window->tools().optimizer(), nullptr);
  EXPECT_FALSE(window->graph()->window()->isVisible());
  // "Graph" brings the graph window back.
  QTest::mouseClick(schema->findChild<QPushButton*>("showGraph"), Qt::LeftButton);
  EXPECT_TRUE(window->graph()->window()->isVisible());
  window->action("Emulator")->trigger();
  ASSERT_NE(window->tools().emulatorWindow(), nullptr);
  emulator.running = true;
  ClickTab(1);
  ClickTab(0);
  EXPECT_EQ(window->tools().emulatorWindow(), nullptr);
  EXPECT_FALSE(emulator.running);

  // The model setting the tab and the page marks nothing modified.
  current().modified = false;
  current().editMode = false;
  window->schematic()->UpdateEditMode();
  current().page = 3;
  window->schematic()->RedrawSchematic();
  EXPECT_EQ(schema->modeTabs()->currentIndex(), 1);
  EXPECT_EQ(schema->pageList()->currentIndex(), 3);
  EXPECT_FALSE(current().modified);
  EXPECT_TRUE(window->modifiedLabel()->isHidden());
}

// The project-name box, then a woofer in simulate mode, then the main
// window's Author field: the T/S editor opened by the woofer stays open, and
// the box, left, shows the designs as they are named now.
TEST_F(main_window_schematic, LeavingTheProjectBoxKeepsTheOpenComponentDialog) {
  ClickTool("TSDriverBtn");
  Press({120, 120});
  TComponentBase* woofer = Nth(0);
  ASSERT_NE(woofer, nullptr);
  ClickTab(1);
  ASSERT_FALSE(current().editMode);

  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QLineEdit* name = window->filterComboBox()->lineEdit();
  QTest::mouseClick(name, Qt::LeftButton);
  ASSERT_TRUE(name->hasFocus());
  QTest::keyClicks(name, "W");

  const QRect body(QPoint(woofer->bounds.left, woofer->bounds.top),
                   QPoint(woofer->bounds.right, woofer->bounds.bottom));
  Press(body.center());
  const QPointer<QWidget> editor = ComponentUi().active();
  ASSERT_FALSE(editor.isNull());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.data()));

  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::mouseClick(window->authorEdit(), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(window->authorEdit()->hasFocus());
  ASSERT_FALSE(editor.isNull());
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(ComponentUi().active(), editor.data());
  EXPECT_EQ(window->filterComboBox()->currentText().toStdString(),
            " " + std::to_string(session().currentIndex() + 1) + " " + current().nickName);
  window->context().closeActiveComponentDialog();
}

// A ground alone at (20, 20): "Fit" is 132 x 132, on the clipboard and on
// a printed page inside the viewport.
TEST_F(main_window_schematic, CopyAndPrintTheFittedPage) {
  ClickTool("GNDBtn");
  Press({120, 120});
  ASSERT_EQ(Nth(0)->pt[0], (GridPoint{20, 20}));
  current().Settings().schemaPrintScale = 5;
  ClickTab(1);
  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(schema->findChild<QPushButton*>("CopyBtn"), Qt::LeftButton);
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), QSize(132, 132));

  // Print: cancelled in the dialog, nothing happens; printed into a PDF.
  prompter.printAccepted = false;
  QTest::mouseClick(schema->findChild<QPushButton*>("PrintBtn"), Qt::LeftButton);
  const std::string pdf = TestOutputPath("ground_fit.pdf");
  std::filesystem::remove(pdf);
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    schema->PrintSchematicTo(printer);
  }
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);

  // The Print button: into the chosen PDF file, or a warning that says why not.
  prompter.printAccepted = true;
  prompter.printPdfPath = TestOutputPath("ground_button.pdf");
  std::filesystem::remove(prompter.printPdfPath);
  QTest::mouseClick(schema->findChild<QPushButton*>("PrintBtn"), Qt::LeftButton);
  EXPECT_GT(std::filesystem::file_size(prompter.printPdfPath), 0u);
  EXPECT_EQ(prompter.boxes.countCaption("Print"), 0);
  const std::string unwritable = prompter.printPdfPath + "/missing/x.pdf";
  prompter.printPdfPath = unwritable;
  QTest::mouseClick(schema->findChild<QPushButton*>("PrintBtn"), Qt::LeftButton);
  ASSERT_EQ(prompter.boxes.countCaption("Print"), 1);
  EXPECT_EQ(prompter.boxes.shown.back().text,
            "Could not write the PDF file \"" + unwritable + "\":\nits folder does not exist");
  prompter.printAccepted = false;

  QImage page(2480, 3508, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter p(&page);
    schema->PaintPrintedPage(p, page.width(), page.height());
  }
  const SchematicPageViewport v = SchematicViewport(2480, 3508, {132, 132});
  EXPECT_EQ(v, (SchematicPageViewport{2232, 2232, 124, 124}));
  const QRect inside = QRect(v.x, v.y, v.width, v.height).adjusted(-1, -1, 1, 1);
  int dark = 0, outside = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      if (page.pixel(x, y) == qRgb(255, 255, 255)) continue;
      ++dark;
      outside += !inside.contains(x, y);
    }
  EXPECT_GT(dark, 0);
  EXPECT_EQ(outside, 0);
}

TEST_F(main_window_schematic, StoreAndRecallAnAreaThroughTheButtons) {
  DrawRcCircuit();
  ClickTab(1);
  const std::string t0 = SavedText();

  // A cancelled name box stores nothing.
  QTest::mouseClick(schema->storeButton(1), Qt::LeftButton);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0], "Store as... / Enter a nickname / Unused 1");
  EXPECT_FALSE(schema->recallButton(1)->isEnabled());

  prompter.texts.push_back("Variant A");
  QTest::mouseClick(schema->storeButton(1), Qt::LeftButton);
  EXPECT_TRUE(schema->recallButton(1)->isEnabled());
  EXPECT_EQ(schema->recallButton(1)->text(), "Variant A");
  EXPECT_EQ(schema->currentSetLabel()->text(), "Current : R1");
  EXPECT_FALSE(window->modifiedLabel()->isHidden());

  // The variant comes back in place of what is drawn now.
  static_cast<TPassiveComponent*>(Nth(1))->current().val = 33;
  emulator.calls.clear();
  QTest::mouseClick(schema->recallButton(1), Qt::LeftButton);
  EXPECT_EQ(SavedText(), t0);
  EXPECT_EQ(emulator.calls, (std::vector<std::string>{"pause", "mute", "resume"}));
  // Tried from another thread: the lock's owner may enter it again.
  bool lockFree = false;
  std::thread([&] {
    lockFree = window->context().simulationLock.try_lock();
    if (lockFree) window->context().simulationLock.unlock();
  }).join();
  EXPECT_TRUE(lockFree);
  EXPECT_EQ(schema->currentSetLabel()->text(), "Current : R1");
  EXPECT_TRUE(window->componentList()->toPlainText().contains("R1"));
  SavePicture("rc_recalled.png");

  // The label shows whole, and only with the design it belongs to.
  QLabel* label = schema->currentSetLabel();
  EXPECT_TRUE(label->isVisibleTo(schema));
  EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance("Current : R8"));
  const int withArea = session().currentIndex();
  window->action("New")->trigger();
  EXPECT_FALSE(label->isVisibleTo(schema));
  session().SelectDesign(withArea);
  EXPECT_TRUE(label->isVisibleTo(schema));

  // A recall posted to the window (area 1..8) does the same.
  static_cast<TPassiveComponent*>(Nth(1))->current().val = 47;
  UpdateEvent recall(1);
  QCoreApplication::sendEvent(schema, &recall);
  EXPECT_EQ(SavedText(), t0);

  // A running optimizer disables the recall buttons.
  window->action("Optimizer")->trigger();
  window->tools().optimizer()->run()->search().running = true;
  window->RedrawSchematic();
  EXPECT_FALSE(schema->recallButton(1)->isEnabled());
  window->tools().optimizer()->run()->search().running = false;
  window->RedrawSchematic();
  EXPECT_TRUE(schema->recallButton(1)->isEnabled());

  // A right press on the enabled button deletes the area after the question.
  prompter.boxes.queue(Prompter::Answer::Yes);
  QTest::mousePress(schema->recallButton(1), Qt::RightButton);
  ASSERT_FALSE(prompter.boxes.shown.empty());
  EXPECT_EQ(prompter.boxes.shown.back().caption, "Delete entry 1 from set");
  EXPECT_FALSE(schema->recallButton(1)->isEnabled());
  EXPECT_EQ(schema->recallButton(1)->text(), "Unused 1");
}

// The simulate tab's store areas at the window's default width and at a
// wide one: every store and recall button shows its whole caption inside
// the window; side by side with the tools only where there is room.
TEST_F(main_window_schematic, StoreAreaRowIsWholeAtTheDefaultWidth) {
  ClickTab(1);
  Deliver();
  struct Case {
    int width;
    bool oneRow;
    const char* picture;
  } cases[] = {{900, false, "store_row_900.png"}, {1400, true, "store_row_1400.png"}};
  for (const Case& c : cases) {
    schema->resize(c.width, 640);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    for (int area = 1; area <= 8; ++area) {
      for (QPushButton* b : {schema->storeButton(area), schema->recallButton(area)}) {
        QFont bold = b->font();
        bold.setBold(true);
        EXPECT_EQ(b->text(), QString("Unused %1").arg(area));
        EXPECT_GE(b->width(), QFontMetrics(bold).horizontalAdvance(b->text())) << c.width;
        EXPECT_LE(b->mapTo(schema, QPoint(b->width(), 0)).x(), schema->width()) << c.width;
      }
    }
    QWidget* print = schema->findChild<QWidget*>("PrintBtn");
    ASSERT_NE(print, nullptr);
    const int printY = print->mapTo(schema, QPoint(0, 0)).y();
    const int areaY = schema->storeButton(1)->mapTo(schema, QPoint(0, 0)).y();
    EXPECT_EQ(areaY < printY + print->height(), c.oneRow) << c.width;
    ASSERT_TRUE(schema->grab(QRect(0, 0, c.width, 160)).save(QString::fromStdString(TestOutputPath(c.picture))));
  }
}

// An enclosure group is drawn as a card over the page in simulate mode
// only; its missing members are shown, never asked about.
TEST_F(main_window_schematic, EnclosureCardInSimulateMode) {
  ClickTool("ResistorBtn");
  Press({120, 120});
  TComponentGroup* g = TComponentGroup::Create(&current());
  g->wizardType = TComponentGroup::WT_BASS_REFLEX;
  g->pt[0] = {40, 40};
  g->AddList();
  current().components.Append(g);
  current().components.Rebuild();
  ClickTab(1);
  const GridRect card = g->CardRect();
  ASSERT_EQ(card.right - card.left, 276);
  const int midX = (card.left + card.right) / 2;
  EXPECT_EQ(Pixel(midX, card.top), qRgb(0, 0, 0));      // the outer frame
  EXPECT_EQ(Pixel(midX, card.top + 2), qRgb(0, 0, 0));  // the inner frame
  EXPECT_EQ(Pixel(midX, card.top + 1), qRgb(255, 255, 255));
  EXPECT_TRUE(prompter.boxes.shown.empty());
  ASSERT_TRUE(schema->image().copy(card.left - 10, card.top - 10, 300, 260).save(
      QString::fromStdString(TestOutputPath("bass_reflex_card.png"))));
  ClickTab(0);
  EXPECT_NE(Pixel(midX, card.top + 2), qRgb(0, 0, 0));
  g->useAdvWizard = false;
  ClickTab(1);
  EXPECT_NE(Pixel(midX, card.top + 2), qRgb(0, 0, 0));
}

// Closing a design while placing or with a selection leaves the editor
// pointing at nothing of it.
TEST_F(main_window_schematic, ClosingTheDesignWhilePlacingOrSelecting) {
  ClickTool("CapacitorBtn");
  ASSERT_NE(schema->controller().floating, nullptr);
  current().modified = false;
  window->action("Close")->trigger();
  Deliver();
  EXPECT_EQ(schema->controller().floating, nullptr);

  window->action("New")->trigger();
  Deliver();
  ClickTool("ResistorBtn");
  Press({120, 120});
  Press({120, 120});
  ASSERT_EQ(schema->controller().selection.size(), 1u);
  current().modified = false;
  window->action("Close")->trigger();
  Deliver();
  EXPECT_TRUE(schema->controller().selection.empty());
  // The editor goes on with the design shown now.
  QMouseEvent move(QEvent::MouseMove, QPointF(200, 200), canvas()->mapToGlobal(QPointF(200, 200)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(canvas(), &move);
  Press({200, 200});
  schema->RedrawSchematic();
}

}  // namespace

// A click on a group in simulate mode frames it with a dotted line until
// the next press on the canvas.
TEST_F(main_window_schematic, ClickedGroupIsFramed) {
  TComponentGroup* g = AddGroupOfOneResistor();
  ClickTab(1);
  auto* canvas = dynamic_cast<SchematicCanvasWidget*>(schema->canvasWidget());
  ASSERT_NE(canvas, nullptr);
  const GridRect rect = g->ClickRect();
  Press({rect.left + 2, rect.bottom - 2});  // beside the member, which takes its own clicks
  EXPECT_EQ(canvas->focusFrame(), QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom)));
  const QImage shown = canvas->grab().toImage();
  ASSERT_TRUE(shown.copy(rect.left - 10, rect.top - 10, rect.right - rect.left + 20, rect.bottom - rect.top + 20)
                  .save(QString::fromStdString(TestOutputPath("group_focus_frame.png"))));
  ComponentUi().closeActive();
  Press({rect.right + 200, rect.bottom + 200});
  EXPECT_TRUE(canvas->focusFrame().isNull());
}

// The dotted frame belongs to the design and page it was drawn on: another
// design shown takes it away, and so does closing its own design, after
// which the design shown next is drawn without it.
TEST_F(main_window_schematic, AGroupFrameGoesWithItsDesign) {
  auto* canvas = dynamic_cast<SchematicCanvasWidget*>(schema->canvasWidget());
  ASSERT_NE(canvas, nullptr);
  const auto frameAGroup = [&] {
    TComponentGroup* g = AddGroupOfOneResistor();
    ClickTab(1);
    Deliver();
    const GridRect rect = g->ClickRect();
    Press({rect.left + 2, rect.bottom - 2});
    ComponentUi().closeActive();
    Deliver();
    return !canvas->focusFrame().isNull();
  };
  ASSERT_TRUE(frameAGroup());
  TGenFilter* framed = &current();
  window->action("New")->trigger();
  Deliver();
  ASSERT_NE(&current(), framed);
  EXPECT_TRUE(canvas->focusFrame().isNull()) << "kept over another design";

  // Framed again, then its design closed (File > Close, Ctrl+W).
  ASSERT_TRUE(frameAGroup());
  const int designs = session().Count();
  current().modified = false;
  window->action("Close")->trigger();
  Deliver();
  ASSERT_EQ(session().Count(), designs - 1);
  EXPECT_TRUE(canvas->focusFrame().isNull()) << "kept after its design closed";
  schema->RedrawSchematic();
  const QImage shown = canvas->grab().toImage();
  EXPECT_TRUE(shown.save(QString::fromStdString(TestOutputPath("frame_after_close.png"))));
}
