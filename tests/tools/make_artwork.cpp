// quenor_make_artwork <resources dir>: paints the program's own pictures,
//   quenor_icon.png    the window icon (64 x 64),
//   quenor_splash.png  the splash window (500 x 400),
//   quenor_about.png   the about box (479 x 391),
// a loudspeaker cone over a rising response curve. Run once when the
// artwork changes; the pictures are committed in resources/.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <iostream>

namespace {

// QColor is a plain value type, so these can be built before main creates the application object.
// Navy fills the backgrounds and the icon's square, teal the dust cap, amber the curve.
const QColor kNavy(18, 32, 64);
const QColor kTeal(40, 170, 190);
const QColor kAmber(250, 180, 60);

// A driver seen from the front: frame, surround, cone and dust cap.
void PaintDriver(QPainter& p, QPointF centre, double radius) {
  // The discs are fills without outlines, painted from the largest to the smallest. Each covers
  // the middle of the one before, so the order makes the rings.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 75, 85));
  p.drawEllipse(centre, radius, radius);
  p.setBrush(QColor(30, 32, 36));
  p.drawEllipse(centre, radius * 0.9, radius * 0.9);
  // The focal point sits up and left of the centre, which puts the highlight there as if lit from
  // that side. The gradient's radius is a little larger than the disc's 0.78, so the darkest
  // colour falls just outside its edge.
  QRadialGradient cone(centre, radius * 0.8, centre - QPointF(radius * 0.2, radius * 0.2));
  cone.setColorAt(0, QColor(120, 125, 135));
  cone.setColorAt(1, QColor(20, 22, 26));
  p.setBrush(cone);
  p.drawEllipse(centre, radius * 0.78, radius * 0.78);
  QRadialGradient cap(centre, radius * 0.25, centre - QPointF(radius * 0.08, radius * 0.08));
  cap.setColorAt(0, kTeal.lighter(150));
  cap.setColorAt(1, kTeal.darker(140));
  p.setBrush(cap);
  p.drawEllipse(centre, radius * 0.25, radius * 0.25);
}

// A response curve: flat band with a low roll-off, on a faint log grid.
void PaintResponse(QPainter& p, QRectF area) {
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  for (int decade = 0; decade < 3; ++decade) {
    for (int k = 1; k < 10; ++k) {
      // Lines crowd towards the end of each decade: for decade 1 and k = 2 this is (1 + 0.301) /
      // 3, or 0.434 of the width. k = 1 gives the decade's own left edge.
      const double x = area.left() + area.width() * (decade + std::log10(k)) / 3.0;
      p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
  }
  for (int k = 0; k <= 4; ++k) {
    const double y = area.top() + area.height() * k / 4.0;
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
  }
  QPainterPath curve;
  for (int i = 0; i <= 200; ++i) {
    const double u = i / 200.0;
    const double f = std::pow(10.0, 1.3 + 3.0 * u);  // 20 Hz .. 20 kHz
    const double fc = 60.0;
    const double r = (f / fc) * (f / fc);
    // The first term is a second-order Butterworth high-pass: at 60 Hz r is 1, giving -3 dB, and
    // at 20 Hz about -19 dB. The second bends the top end down, by about 1.9 dB at 20 kHz.
    const double db = 10 * std::log10(r * r / (1 + r * r)) - 1.5 * std::pow(f / 18000.0, 2);
    // 0 dB lies a quarter of the way down and 40 dB span the full height, so -30 dB would touch
    // the bottom; -19 dB lands at about 0.73.
    const double y = area.top() + area.height() * (0.25 - db / 40.0);
    const QPointF point(area.left() + area.width() * u, std::min(y, area.bottom()));
    if (i == 0) curve.moveTo(point); else curve.lineTo(point);
  }
  p.setPen(QPen(kAmber, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // drawPath also fills, closing an open path implicitly, so a brush left on the painter would
  // colour the area under the curve.
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
}

void PaintBackground(QPainter& p, QSize size) {
  QLinearGradient back(0, 0, 0, size.height());
  back.setColorAt(0, kNavy.lighter(130));
  back.setColorAt(1, kNavy.darker(150));
  p.fillRect(QRect(QPoint(0, 0), size), back);
}

void PaintTitle(QPainter& p, QRectF box, int pixelSize, const QString& line2) {
  QFont title("Liberation Sans");
  title.setPixelSize(pixelSize);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignLeft | Qt::AlignTop, "Quenor");
  QFont sub("Liberation Sans");
  // Integer division: a title of 72 pixels gets a 24 pixel subtitle, one of 60 gets 20.
  sub.setPixelSize(pixelSize / 3);
  p.setFont(sub);
  p.setPen(QColor(200, 220, 235));
  p.drawText(box.adjusted(2, pixelSize * 1.2, 0, 0), Qt::AlignLeft | Qt::AlignTop, line2);
}

QImage Icon() {
  QImage image(64, 64, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels; clearing them to transparent lets the corners outside
  // the rounded square show what lies behind the icon.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kNavy);
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
  PaintDriver(p, QPointF(32, 32), 24);
  return image;
}

QImage Splash() {
  QImage image(500, 400, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The opaque background must come first: it gives every pixel a defined value and would cover
  // anything painted earlier.
  PaintBackground(p, image.size());
  PaintResponse(p, QRectF(30, 210, 440, 150));
  PaintDriver(p, QPointF(390, 110), 80);
  PaintTitle(p, QRectF(30, 40, 300, 150), 72, "Loudspeaker system design");
  return image;
}

QImage About() {
  QImage image(479, 391, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  PaintBackground(p, image.size());
  PaintResponse(p, QRectF(24, 190, 430, 130));
  PaintDriver(p, QPointF(380, 95), 65);
  PaintTitle(p, QRectF(24, 30, 300, 150), 60,
             "Loudspeaker system design\nby complex nodal analysis");
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quenor_make_artwork <resources dir>\n";
    return 2;
  }
  // Qt picks its platform plugin while QGuiApplication is constructed, so this must come before
  // it; offscreen lets the tool run without a display. The application object is in turn needed
  // for the fonts.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[1]);
  // The first failed save skips the remaining pictures, while those already written stay. That
  // exits with 1, a wrong argument count with 2.
  const bool ok = Icon().save(dir + "/quenor_icon.png") && Splash().save(dir + "/quenor_splash.png") &&
                  About().save(dir + "/quenor_about.png");
  if (!ok) std::cerr << "cannot write the pictures\n";
  return ok ? 0 : 1;
}
