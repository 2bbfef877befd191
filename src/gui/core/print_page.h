#pragma once
#include <QImage>
#include <QSizeF>
#include <QString>

class QPainter;
class QPrinter;

// Fills the picture white and writes why its page is empty across it,
// centred and wrapped, as the page says it on screen; for the printer and
// the clipboard a page without curves then says the same.
void PaintPageNote(QImage& picture, const QString& note);

// Paints a picture onto a printed page of `page` device pixels (the
// painter's origin at the page's physical corner): scaled to fit, then to
// the fraction of it (0.7 for plots, 0.8 for the polar map), 10 % in from
// the top left corner, over a white background.
void PaintPrintedPicture(QPainter& painter, QSizeF page, const QImage& picture, double fraction);

// Prints the picture so on the printer's physical page (the painter's
// origin moved there unless the printer prints the full page). False when
// painting on the printer could not begin.
bool PrintPicture(QPrinter& printer, const QImage& picture, double fraction);
