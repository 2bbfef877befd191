/*
 * Paints a picture into the rectangle of a printed page that printRect works out from both sizes
 * and the fraction.
 */
#include "print_page.h"

#include <QPainter>

#include "shell/print_geometry.h"

void PaintPrintedPicture(QPainter& painter, QSizeF page, const QImage& picture, double fraction) {
  const PrintRect r = printRect(page.width(), page.height(), picture.width(), picture.height(), fraction);
  const QRect target(r.x, r.y, r.width, r.height);
  // White goes down first, so transparent pixels print as white.
  painter.fillRect(target, Qt::white);
  painter.drawImage(target, picture);
}
