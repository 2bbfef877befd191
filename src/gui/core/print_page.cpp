#include "print_page.h"

#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "shell/print_geometry.h"

namespace {

constexpr int kNoteLinesPerPicture = 35;

}  // namespace

void PaintPageNote(QImage& picture, const QString& note) {
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  // On a picture for the printer (the plots' 961 x 691 area) the text grows
  // with it, as the plots' own text does; on screen it keeps the font.
  QFont font = painter.font();
  font.setPixelSize(std::max(QFontInfo(font).pixelSize(), picture.height() / kNoteLinesPerPicture));
  painter.setFont(font);
  // A margin of a few characters, so that wrapped lines do not touch the edge.
  const int margin = painter.fontMetrics().averageCharWidth() * 3;
  painter.drawText(picture.rect().adjusted(margin, margin, -margin, -margin), Qt::AlignCenter | Qt::TextWordWrap,
                   note);
}

void PaintPrintedPicture(QPainter& painter, QSizeF page, const QImage& picture, double fraction) {
  const PrintRect r = printRect(page.width(), page.height(), picture.width(), picture.height(), fraction);
  const QRect target(r.x, r.y, r.width, r.height);
  painter.fillRect(target, Qt::white);
  painter.drawImage(target, picture);
}

bool PrintPicture(QPrinter& printer, const QImage& picture, double fraction) {
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  if (!printer.fullPage()) painter.translate(paper.topLeft() - printable.topLeft());
  PaintPrintedPicture(painter, paper.size(), picture, fraction);
  return painter.end();
}
