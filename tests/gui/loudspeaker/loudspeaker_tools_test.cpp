// The acoustic kinds on the schematic: their tool buttons place the real
// kinds, their symbols, and their dialog requests, which are recorded until
// the dialogs exist.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <memory>
#include <typeinfo>

#include "core/components/component_types.h"
#include "core/component_ui_registry.h"
#include "core/document/gen_filter.h"
#include "core/symbols.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/enclosures/horn_component.h"
#include "loudspeaker/loudspeaker_uis.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "recording_context.h"
#include "recording_schematic.h"
#include "shell/schematic/schematic_tools.h"
#include "shell/schematic/schematic_window.h"

namespace {

// One expected row per tool button. The placing test clicks the buttons in table order and later
// compares the design's list with the same rows by index, so a new kind needs just a new row here.
struct AcousticTool {
  const char* button;
  const char* hint;
  int typeId;
  // A std::type_info can't be copied, so the row holds a reference. The object a typeid yields
  // lives until the program ends, which keeps the reference valid.
  const std::type_info& kind;
};

const AcousticTool kTools[] = {
    {"DriverBtn", "Driver unit (measured data)", CT_DRIVER, typeid(TDriverComponent)},
    {"TSDriverBtn", "Loudspeaker unit (T/S parameter)", CT_TSDRIVER, typeid(TTSDriverComponent)},
    {"BoxLBtn", "Box load", CT_BOXLOAD, typeid(TBoxLoadComponent)},
    {"RadiationBtn", "Radiation", CT_RADIATION, typeid(TRadiationComponent)},
    {"BoxBtn", "Box", CT_BOX, typeid(TBoxComponent)},
    {"PortBtn", "Port", CT_PORT, typeid(TPortComponent)},
    {"ABRBtn", "Passive radiator", CT_ABR, typeid(TABRComponent)},
    {"HornBtn", "Waveguide/Exponential/Conical horn or transmission line", CT_HORN,
     typeid(THornComponent)},
    {"BaffleBtn", "Baffle properties for cabinet edge diffraction and near boundary simulation",
     CT_BAFFLE, typeid(TBaffleComponent)},
};

class loudspeaker_tools : public testing::Test {
 protected:
  // The parts must be filled before CreateSchematicEditor gets them. They hold plain pointers to
  // this fixture's own members, so those have to outlive the window.
  loudspeaker_tools() {
    host.design = &design;
    parts.context = &ctx;
    parts.host = &host;
    parts.menus = &menus;
    window = CreateSchematicEditor(parts);
    window->resize(1000, 700);
    window->show();
    window->UpdateEditMode();
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  RecordingSchematicHost host;
  ScriptedMenuPresenter menus;
  SchematicEditorParts parts;
  // Declared last so that it is destroyed first, while the context, design, host and menus it was
  // built on still exist.
  std::unique_ptr<TSchematic> window;
};

// Each button is enabled with its hint, and one press places the kind
// itself, not a stand-in kept as file text.
TEST_F(loudspeaker_tools, ButtonsPlaceTheRealKinds) {
  // Each part gets its own spot, 60 px to the right of the one before: the nine tools land at x =
  // 60 to 540, well inside the 1000 px window.
  int x = 60;
  for (const AcousticTool& tool : kTools) {
    SCOPED_TRACE(tool.button);
    QAbstractButton* b = window->toolButton(tool.button);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(b->isHidden());
    EXPECT_EQ(b->toolTip().toStdString(), tool.hint);
    EXPECT_FALSE(b->icon().isNull());
    QTest::mouseClick(b, Qt::LeftButton);
    QTest::mousePress(window->canvasWidget(), Qt::LeftButton, {}, QPoint(x, 120));
    QTest::mouseRelease(window->canvasWidget(), Qt::LeftButton, {}, QPoint(x, 120));
    x += 60;
  }
  std::vector<TComponentBase*> placed;
  for (TComponentBase* c = design.components.head; c; c = c->next) placed.push_back(c);
  // Stops the test on a wrong count, since the loop below indexes kTools by the position in the
  // design and a longer list would read past its end.
  ASSERT_EQ(placed.size(), std::size(kTools));
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_EQ(placed[i]->typeId, kTools[i].typeId);
    const TComponentBase& part = *placed[i];
    EXPECT_EQ(typeid(part), kTools[i].kind) << kTools[i].button;
  }
}

// The buttons show the kinds' own symbols (the baffle, drawn as a card, a
// caption).
TEST(loudspeaker_symbols, ToolIconsAndRadiationSymbol) {
  EXPECT_EQ(SchematicSymbolSize("radiationh"), QSize(36, 24));
  EXPECT_EQ(SchematicSymbolSize("radiationv"), QSize(24, 36));
  // Bounds of +-3 x +-2 grid units of 6 px around the origin, pins at +-4.
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  TRadiationComponent rad(&design);
  EXPECT_EQ(rad.bounds.right - rad.bounds.left, 36);
  EXPECT_EQ(rad.bounds.bottom - rad.bounds.top, 24);
  // Pins are counted in grid units while the bounds are in pixels: the half width of 18 px is 3
  // units, so each pin lies one unit outside the body.
  EXPECT_EQ(rad.GetPinPos(1).x - rad.pt[0].x, -4);
  EXPECT_EQ(rad.GetPinPos(2).x - rad.pt[0].x, 4);
  // A quarter turn swaps the sides, from 36 x 24 to 24 x 36, the same size the upright symbol has.
  rad.Rotate();
  EXPECT_EQ(rad.bounds.right - rad.bounds.left, 24);
  EXPECT_EQ(rad.bounds.bottom - rad.bounds.top, 36);

  // The symbol's leads reach the edges of its box at half height.
  QImage image(36, 24, QImage::Format_RGB32);
  // Gray is neither of the colours expected below, so a black or white pixel can only come from
  // the symbol.
  image.fill(Qt::gray);
  QPainter p(&image);
  // The position is the symbol's centre: (18, 12) is the middle of the 36 x 24 image, which puts
  // its outermost columns at 0 and 35.
  PaintSchematicSymbol(p, "radiationh", 18, 12);
  p.end();
  EXPECT_EQ(image.pixelColor(0, 12), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(35, 12), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));

  for (const AcousticTool& tool : kTools) {
    const QImage icon = SchematicToolIcon(tool.typeId).pixmap(48, 48).toImage();
    // Counts the pixels with a gray value under 100, each comparison adding 0 or 1. An icon left
    // all white would count 0 and fail the limit of 20.
    int dark = 0;
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x) dark += qGray(icon.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20) << tool.button;
  }
}

// Every acoustic kind opens its own dialog on Edit; none has a small value
// editor.
TEST(loudspeaker_dialogs, EachKindOpensItsDialog) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  const std::pair<int, const char*> opened[] = {
      {CT_BOXLOAD, "TBoxLConfig"}, {CT_BOX, "TBoxConfig"},       {CT_PORT, "TPortConfig"},
      {CT_ABR, "TAbrConfig"},      {CT_RADIATION, "TRadConfig"}, {CT_BAFFLE, "TBaffleConfig"},
      {CT_TSDRIVER, "TTSDriverEdit"}, {CT_HORN, "THornConfig"},   {CT_DRIVER, "TDriverEdit"}};
  for (auto [type, dialog] : opened) {
    // The part is owned here and never appended to the design, so it goes away at the end of each
    // pass. Its dialog has to be gone by then.
    std::unique_ptr<TComponentBase> c(CreateComponent(type, &design));
    ASSERT_TRUE(c);
    EXPECT_TRUE(ComponentUi().open(*c, AppContext::EditAction::Edit, 10, 10)) << dialog;
    QWidget* window = ComponentUi().active();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->metaObject()->className(), dialog);
    EXPECT_FALSE(ComponentUi().openValueEditor(*c, QPoint(5, 5), nullptr));
    ComponentUi().closeActive();
    // No event loop runs in this test, so a deletion posted on closing would stay pending. Sending
    // it now removes the dialog before its part is destroyed; window must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
