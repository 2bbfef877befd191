/*
 * Draws plots into images and a PDF, checking exact pixels, fonts and file output. Most tests
 * start from one fixture whose curve, curve group and plot are linked by pointers, so the data
 * must stay in place until drawing is done. Whole-image tests go through DrawPlotToImage, while
 * those concerned with a window or a font set up a PlotTarget themselves. Some pictures are also
 * saved to the test output for viewing, and for the full pages only the saving is checked.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/gen_settings.h"
#include "core/plot/plot_polar.h"
#include "core/plot_target.h"
#include "core/plot/plot_xy.h"
#include "recording_context.h"
#include "test_environment.h"
#include "core/support/angles.h"

namespace {

const QColor kRed(255, 0, 0);
const QColor kMagenta(255, 0, 255);

// The set-up of the rendered-pixel checks: log x 10..20000, 40..100 dB, one
// red curve at 85 dB over a 1000-point grid, legend hidden.
struct RenderFixture {
  std::vector<double> freq = std::vector<double>(1000);
  std::vector<double> level = std::vector<double>(1000, 85.0);
  TCurve curve{level.data(), "Level"};
  TCurves left;
  TPlotXY plot{961, 691};

  // The members point at one another, so a copied fixture would still draw the data of the first;
  // each test makes its own.
  RenderFixture() {
    // Equal steps on a log axis: i = 0 gives 10 Hz, i = 999 gives 10 * 2000 = 20000 Hz, and each
    // point lies about 0.76 percent above the one before.
    for (int i = 0; i < 1000; ++i) freq[static_cast<std::size_t>(i)] = 10 * std::pow(2000.0, i / 999.0);
    // The curve is handed a bare pointer, so its length has to be set separately and must not
    // exceed the vector's size.
    curve.nPoints = 1000;
    curve.pen = {COLOR_RED, PS_SOLID, 1};
    left.Add(&curve);
    left.yMin = 40;
    left.yMax = 100;
    left.unit = "dB";
    plot.groups[0] = &left;
    plot.x = freq.data();
    plot.xUnit = "Hz";
    plot.showLegend = false;
  }
};

// Only exact matches count; a pixel blended with its surroundings is left out.
std::vector<QPoint> PixelsOf(const QImage& image, const QColor& colour) {
  std::vector<QPoint> out;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) == colour) out.emplace_back(x, y);
    }
  }
  return out;
}

TEST(plot_render, FrameGridAndCurvePixels) {
  RenderFixture f;
  QImage image(961, 691, QImage::Format_RGB32);
  DrawPlotToImage(f.plot, image);
  image.save(QString::fromStdString(TestOutputPath("pixels.png")));
  // One point on each side of the frame: left, right, top and bottom.
  for (QPoint p : {QPoint(96, 300), QPoint(864, 300), QPoint(480, 69), QPoint(480, 621)}) {
    EXPECT_EQ(image.pixelColor(p), QColor(0, 0, 0)) << p.x() << "," << p.y();
  }
  // Grid lines at 100 and 1000 Hz. On a log axis from 10 to 20000 these lie 0.303 and 0.606 of the
  // way along, which over columns 104 to 857 gives 332 and 560.
  for (QPoint p : {QPoint(332, 300), QPoint(560, 300)}) {
    EXPECT_EQ(image.pixelColor(p), QColor(128, 128, 128)) << p.x() << "," << p.y();
  }
  // 85 dB is a quarter of the way down from 100 to 40. The row fits a scale that runs from row 69
  // to row 613: 69 + 544 / 4 = 205.
  EXPECT_EQ(image.pixelColor(480, 205), kRed);
  const auto red = PixelsOf(image, kRed);
  // Columns 104 to 857 are 754 columns, so a flat line across them gives at least about that many
  // red pixels; the limit leaves some slack.
  EXPECT_GT(red.size(), 700u);
  for (QPoint p : red) {
    EXPECT_TRUE(p.x() >= 104 && p.x() <= 857 && p.y() >= 69) << p.x() << "," << p.y();
  }
}

TEST(plot_render, CurveOutsideTheRangeIsClipped) {
  RenderFixture f;
  // Filled in place, so the pointer held by the curve stays valid. At 200 dB the whole curve lies
  // above yMax, and it must vanish rather than run along the top edge.
  std::fill(f.level.begin(), f.level.end(), 200.0);
  QImage image(961, 691, QImage::Format_RGB32);
  DrawPlotToImage(f.plot, image);
  EXPECT_TRUE(PixelsOf(image, kRed).empty());
}

TEST(plot_render, SizedWindowLeavesTheRestAlone) {
  RenderFixture f;
  QImage image(1000, 800, QImage::Format_RGB32);
  image.fill(kMagenta);
  {
    // The target lives in its own block, so its painter is finished with the image before the
    // pixels are read.
    PlotTarget target(image);
    // Size first, then position: the window covers columns 100 to 599 and rows 50 to 449.
    setupImageSized(f.plot, target, 500, 400, 100, 50);
    ASSERT_NE(target.canvas(), nullptr);
    EXPECT_EQ(target.canvas()->font(), CanvasFont::Points(FontFamily::Sans, 14));
    // 14 points at 96 dots per inch are 14 * 96 / 72 = 18.67, rounded to 19 pixels.
    EXPECT_EQ(target.painter()->font().pixelSize(), 19);
    f.plot.Draw();
  }
  image.save(QString::fromStdString(TestOutputPath("sized_window.png")));
  for (int y = 0; y < 800; ++y) {
    for (int x = 0; x < 1000; ++x) {
      const bool inside = x >= 100 && x < 600 && y >= 50 && y < 450;
      if (!inside) {
        // An assertion rather than an expectation, because a wrong fill could otherwise report
        // some 600000 pixels one by one.
        ASSERT_EQ(image.pixelColor(x, y), kMagenta) << x << "," << y;
      }
    }
  }
  // The window's first pixel is white, so the plot clears its own background up to the corner.
  EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::white));
  EXPECT_FALSE(PixelsOf(image, kRed).empty());
}

TEST(plot_render, TargetsPickTheirFonts) {
  RenderFixture f;
  QImage image(961, 691, QImage::Format_RGB32);
  PlotTarget target(image);
  setupImage(f.plot, target);
  EXPECT_EQ(target.painter()->font().pixelSize(), 16);
  EXPECT_EQ(QFontInfo(target.painter()->font()).family(), "Liberation Sans");
  // The same target is set up a second time, and the new font must replace the one from
  // setupImage.
  setupBitmap(f.plot, target);
  EXPECT_EQ(target.painter()->font().pixelSize(), 21);
  QImage small(390, 300, QImage::Format_RGB32);
  PlotTarget smallTarget(small);
  setupImageSized(f.plot, smallTarget, -1, -1, -1, -1);
  EXPECT_EQ(QFontInfo(smallTarget.painter()->font()).family(), "Liberation Serif");
  EXPECT_EQ(smallTarget.painter()->font().pixelSize(), 32);
}

TEST(plot_render, PrinterWritesAPdf) {
  RenderFixture f;
  const std::string path = TestOutputPath("printed.pdf");
  // A file left by an earlier run would otherwise let the test pass without anything being
  // printed.
  QFile::remove(QString::fromStdString(path));
  {
    // The printer is destroyed at the end of this block, so the PDF is complete before it is
    // opened for reading.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    DrawPlotToBitmap(f.plot, printer);
  }
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.read(4), QByteArray("%PDF"));
}

// A full page for the eye: two groups, a dashed and a wide curve, a
// legend with tabbed names and a callout.
TEST(plot_render, FullPage) {
  RenderFixture f;
  std::vector<double> spl(1000), phase(1000), hidden(1000, 60.0);
  for (int i = 0; i < 1000; ++i) {
    const double fr = f.freq[static_cast<std::size_t>(i)];
    const double x = fr / 2000;
    // 88 dB with a roll-off at each end. At 2 kHz x is 1 and the first term takes off 10 *
    // log10(2), about 3 dB; the last term does the same at 60 Hz.
    spl[static_cast<std::size_t>(i)] = 88 - 10 * std::log10(1 + std::pow(x, 4)) - 10 * std::log10(1 + std::pow(60 / fr, 4));
    // The phase falls from near 0 towards -180 degrees and passes -90 at 2 kHz, where x is 1, so
    // it stays inside the right axis.
    phase[static_cast<std::size_t>(i)] = -std::atan2(2 * x, 1 - x * x) * kDegreesPerRadian;
  }
  TCurve splCurve(spl.data(), "Total\tSPL");
  splCurve.nPoints = 1000;
  splCurve.pen = {0x00A000, PS_SOLID, 2};
  TCurve phaseCurve(phase.data(), "Phase");
  phaseCurve.nPoints = 1000;
  phaseCurve.pen = {COLOR_BLUE, PS_DASH, 1};
  TCurve hiddenCurve(hidden.data(), "Hidden curve");
  hiddenCurve.nPoints = 1000;
  hiddenCurve.visible = false;
  f.curve.bandHigh = 84;
  f.left.Add(&splCurve);
  f.left.Add(&hiddenCurve);
  TCurves right;
  right.Add(&phaseCurve);
  right.yMin = -180;
  right.yMax = 180;
  right.unit = "deg";
  f.plot.groups[1] = &right;
  f.plot.showLegend = true;
  *f.plot.legendBox = {0.62, 0.6, 0, 0};
  f.plot.showText = true;
  *f.plot.textBox = {0.15, 0.15, 0, 0};
  *f.plot.text = "Two-way design\r\nCrossover at 2 kHz";
  QImage image(961, 691, QImage::Format_RGB32);
  DrawPlotToImage(f.plot, image);
  EXPECT_TRUE(image.save(QString::fromStdString(TestOutputPath("full_page.png"))));

  // An impedance page: log y, and a legend of 16 entries in the smaller font.
  std::vector<std::vector<double>> impedances;
  // Held by pointer so that each curve keeps its address while the vector grows, as those
  // addresses are handed to zGroup.
  std::vector<std::unique_ptr<TCurve>> zCurves;
  TCurves zGroup;
  for (int k = 0; k < 16; ++k) {
    std::vector<double> z(1000);
    for (int i = 0; i < 1000; ++i) {
      const double fr = f.freq[static_cast<std::size_t>(i)];
      const double x = fr / (30.0 + 10 * k);
      // A peak at 30 + 10 * k Hz: there the logarithm is 0 and the value is 6 + 40 plus a small
      // rise with frequency. It never drops below 6, which the log y axis needs.
      z[static_cast<std::size_t>(i)] = 6 + 40 / (1 + 20 * std::pow(std::log(x), 2)) + fr / 2000;
    }
    impedances.push_back(std::move(z));
  }
  // A second loop, run once impedances has its final size, because the curves point into its
  // vectors.
  for (int k = 0; k < 16; ++k) {
    zCurves.push_back(std::make_unique<TCurve>(impedances[static_cast<std::size_t>(k)].data(),
                                                "Driver " + std::to_string(k + 1) + "\tZ"));
    zCurves.back()->nPoints = 1000;
    // The multiples spread the colours, with k = 0 black; from k = 6 the product exceeds 24 bits
    // and the mask cuts it back. Every third curve is dashed.
    zCurves.back()->pen = {(k * 0x2F4F6F) & 0xFFFFFF, k % 3 == 0 ? PS_DASH : PS_SOLID, 1};
    zGroup.Add(zCurves.back().get());
  }
  zGroup.yMin = 1;
  zGroup.yMax = 100;
  zGroup.unit = "Ohm";
  TPlotXY zPlot(961, 691);
  zPlot.groups[0] = &zGroup;
  zPlot.x = f.freq.data();
  // Narrower than the data, which runs from 10 to 20000 Hz, so the curves extend past both ends of
  // the axis.
  zPlot.xMin = 20;
  zPlot.xMax = 15000;
  zPlot.xUnit = "Hz";
  zPlot.logY = true;
  *zPlot.legendBox = {0.7, 0.05, 0, 0};
  QImage zImage(961, 691, QImage::Format_RGB32);
  DrawPlotToImage(zPlot, zImage);
  EXPECT_TRUE(zImage.save(QString::fromStdString(TestOutputPath("impedance_page.png"))));

  // The time-domain page and a polar page.
  RecordingContext context;
  auto settings = std::make_unique<TGenSettings>(&context);
  std::vector<TComplex> response(1000);
  // Only the first 500 of the 1000 entries are filled; the rest keep their initial value.
  for (int i = 0; i < 500; ++i) {
    const double w = 2 * kPiRounded * settings->f[static_cast<std::size_t>(i)];
    // A second-order low-pass. The real part of the denominator is 0 near 1000 Hz, where the
    // imaginary part is about 1.414, so the magnitude there is about 0.707.
    response[static_cast<std::size_t>(i)] = 1.0 / TComplex(1 - w * w * 1.8006e-3 * 14.067e-6, w * 1.8006e-3 / 8);
  }
  settings->timedomainSettings.Compute(*settings, response.data());
  TPlotXY timePlot(961, 691);
  timePlot.logX = false;
  timePlot.xUnit = "ms";
  settings->timedomainSettings.AttachCurves(timePlot);
  QImage timeImage(961, 691, QImage::Format_RGB32);
  DrawPlotToImage(timePlot, timeImage);
  EXPECT_TRUE(timeImage.save(QString::fromStdString(TestOutputPath("time_page.png"))));

  TPlotPolar polar(961, 691);
  std::vector<double> angles(91), lobe(91);
  for (int i = 0; i < 91; ++i) {
    // Steps of 2 degrees: i = 0 gives -90, i = 45 gives 0 and i = 90 gives 90.
    angles[static_cast<std::size_t>(i)] = -90 + 2 * i;
    // Dividing by 57.3 turns degrees into radians. The 0.02 keeps the logarithm finite where the
    // cosine is 0: the lobe runs from about 6.1 at 0 degrees down to about -11 at the sides,
    // within the group's -30 to 10.
    lobe[static_cast<std::size_t>(i)] = 10 * std::log10(0.02 + std::pow(std::cos(angles[static_cast<std::size_t>(i)] / 57.3), 2)) + 6;
  }
  TCurve lobeCurve(lobe.data(), "2 kHz");
  lobeCurve.nPoints = 91;
  lobeCurve.pen = {COLOR_RED, PS_SOLID, 2};
  TCurves polarGroup;
  polarGroup.polar = true;
  polarGroup.Add(&lobeCurve);
  polarGroup.yMin = -30;
  polarGroup.yMax = 10;
  polar.groups[0] = &polarGroup;
  polar.x = angles.data();
  *polar.legendBox = {0.7, 0.1, 0, 0};
  QImage polarImage(961, 691, QImage::Format_RGB32);
  DrawPlotToImage(polar, polarImage);
  EXPECT_TRUE(polarImage.save(QString::fromStdString(TestOutputPath("polar_page.png"))));
}

}  // namespace
