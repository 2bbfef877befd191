// A small schematic drawn through the Qt canvas with the symbol artwork, to
// look at and to check that leads run into the bodies.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "core/canvas_qpainter.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/symbols.h"
#include "recording_context.h"
#include "test_environment.h"

namespace {

TEST(symbols, SchematicLeadsMeetTheBodies) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  struct Place {
    int type, x, y, rot;
  };
  const Place parts[] = {{CT_RESISTOR, 20, 20, 0}, {CT_INDUCTOR, 40, 20, 1}, {CT_CAPACITOR, 60, 20, 0},
                         {CT_GENERATOR, 20, 50, 1}, {CT_GAIN, 40, 50, 0},    {CT_SUM3, 60, 50, 0},
                         {CT_OPAMP, 80, 50, 0},     {CT_TRAFO, 20, 80, 1},   {CT_TRAFO3, 45, 80, 0},
                         {CT_GND, 70, 80, 1},       {CT_CONNECTOR, 85, 80, 0}, {CT_DELAY, 85, 20, 0}};
  for (const Place& k : parts) {
    TComponentBase* c = CreateComponent(k.type, &design);
    ASSERT_NE(c, nullptr);
    c->pt[0] = {k.x, k.y};
    c->rot = k.rot;
    design.components.Append(c);
  }
  design.RebuildNetwork();
  design.editMode = false;

  QImage image(600, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QPainterCanvas canvas(painter);
    canvas.setSymbolPainter(PaintSchematicSymbol);
    design.DrawSchematic(canvas, true);
  }
  ASSERT_TRUE(image.save(QString::fromStdString(TestOutputPath("schematic.png"))));

  // Resistor at (120, 120): lead up to the box edge, the symbol's stroke
  // after it, and the lead hidden inside the body.
  auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 96; };
  EXPECT_TRUE(dark(106, 120));
  EXPECT_TRUE(dark(108, 120));
  EXPECT_TRUE(dark(111, 120));
  EXPECT_FALSE(dark(120, 120));
}

}  // namespace
