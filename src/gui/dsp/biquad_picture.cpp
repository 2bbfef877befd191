/*
 * Paints the signal-flow diagram of a recursive filter section into a new pixmap, one row for each
 * delay, with feedback gains on the left and feedforward gains on the right.
 */
#include "biquad_picture.h"

#include <QPainter>

QPixmap BiquadSectionPicture(int order) {
  // Each order adds 28 pixels: order 2 gives a height of 96, and its last delay box ends at 79.
  QPixmap pixmap(150, 40 + 28 * order);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.drawLine(5, 15, 145, 15);
  p.drawEllipse(QPoint(50, 15), 7, 7);
  p.drawEllipse(QPoint(100, 15), 7, 7);
  p.drawText(QRect(43, 8, 14, 14), Qt::AlignCenter, "+");
  p.drawText(QRect(93, 8, 14, 14), Qt::AlignCenter, "+");
  for (int k = 1; k <= order; ++k) {
    const int y = 15 + 28 * k;
    p.drawRect(65, y - 8, 20, 16);
    p.drawText(QRect(65, y - 8, 20, 16), Qt::AlignCenter, "z⁻¹");
    p.drawLine(75, y - 20, 75, y - 8);
    p.drawLine(50, y, 65, y);
    p.drawLine(85, y, 100, y);
    // Stops at 22, the lower edge of the summing circle centred at 15 with radius 7.
    p.drawLine(50, y, 50, 22);
    p.drawLine(100, y, 100, 22);
    p.drawText(QRect(20, y - 8, 28, 16), Qt::AlignRight, QString("-a%1").arg(k));
    p.drawText(QRect(104, y - 8, 28, 16), Qt::AlignLeft, QString("b%1").arg(k));
  }
  p.drawText(QRect(0, 0, 30, 12), Qt::AlignLeft, "in");
  p.drawText(QRect(120, 0, 30, 12), Qt::AlignRight, "out");
  return pixmap;
}

