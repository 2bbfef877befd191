// The transfer-function block's mini plot drawn by the Qt canvas: the view
// maps the plot onto the body's inside and clips everything to it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdio>

#include "core/canvas_qpainter.h"
#include "gs_gui_fixture.h"
#include "test_environment.h"

namespace {

using gs_block_view = GsGuiFixture;

TEST_F(gs_block_view, MiniPlotStaysInsideTheBody) {
  TGsComponent* block = AddBlock();
  block->pt[0] = {20, 20};
  block->UpdateGeometry();
  block->Compute(design.Settings().s.data());
  QImage image(300, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QPainterCanvas canvas(painter);
    block->Draw(canvas, false);
  }
  image.save(QString::fromStdString(TestOutputPath("block.png")));
  std::printf("picture: %s\n", TestOutputPath("block.png").c_str());

  const QRect inside(QPoint(85, 91), QPoint(154, 148));
  int blueInside = 0, blueOutside = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) != QColor(0, 0, 255)) continue;
      (inside.contains(x, y) ? blueInside : blueOutside)++;
    }
  }
  EXPECT_GT(blueInside, 40);  // the magnitude curve, width 2 over the plot
  EXPECT_EQ(blueOutside, 0);
}

}  // namespace
