// Print and Copy of the schematic's Simulate tab: the page drawn white on
// an image of the print size, then onto the printer page or the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "core/document/app_context.h"
#include "core/document/prompter.h"
#include "core/components/component_base.h"
#include "core/components/component_group.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/print_setup.h"
#include "core/symbols.h"
#include "schematic_window.h"
#include "shell/schematic_print.h"

namespace {

// Renders the page off screen at the given pixel size. Each side is raised to at least 1, so a
// size of 0 by 40 gives a 1 by 40 image; a QImage with a zero side is null and cannot be painted
// on.
QImage DrawPage(TGenFilter& d, SchematicImageSize size) {
  QImage image(std::max(size.width, 1), std::max(size.height, 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  {
    // The inner block destroys the canvas while the painter it draws through is still active.
    QPainterCanvas canvas(p);
    canvas.setSymbolPainter(PaintSchematicSymbol);
    canvas.setBackgroundOpaque(false);
    d.DrawSchematic(canvas, true);
    DrawEnclosureCards(d, canvas);
  }
  p.end();
  return image;
}

}  // namespace

// The design is fetched only after the dialog has closed. Without a design the clipboard keeps
// what it held.
void TSchematic::CopySchematic() {
  parts_.context->closeActiveComponentDialog();
  TGenFilter* d = Design();
  if (!d) return;
  QGuiApplication::clipboard()->setImage(DrawPage(*d, FittedSchematicSize(*d)));
}

// A cancelled setup ends quietly; only a print that fails brings the warning.
void TSchematic::PrintSchematic() {
  TGenFilter* d = Design();
  if (!d) return;
  QPrinter printer(QPrinter::HighResolution);
  const bool setUp =
      parts_.setUpPrinter ? parts_.setUpPrinter(printer) : PrintSetup::Interactive().SetUp(printer, this);
  if (!setUp) return;
  if (!PrintSchematicTo(printer)) {
    parts_.context->prompter().warning(PrintFailureText(printer).toStdString(), "Print");
  }
}

bool TSchematic::PrintSchematicTo(QPrinter& printer) {
  TGenFilter* d = Design();
  if (!d) return false;
  // Full page puts the painter's origin at the paper's corner, which matches the paper rectangle
  // measured next.
  printer.setFullPage(true);
  const QRectF page = printer.paperRect(QPrinter::DevicePixel);
  QPainter p;
  if (!p.begin(&printer)) return false;
  PaintPrintedPage(p, page.width(), page.height());
  return p.end();
}

// The size sets the pixels drawn and the viewport their place on the page; drawImage scales
// between the two.
void TSchematic::PaintPrintedPage(QPainter& painter, double pageWidth, double pageHeight) {
  TGenFilter* d = Design();
  if (!d) return;
  const SchematicImageSize size = SchematicPrintSize(d->Settings().schemaPrintScale, *d);
  const SchematicPageViewport v = SchematicViewport(pageWidth, pageHeight, size);
  painter.drawImage(QRect(v.x, v.y, v.width, v.height), DrawPage(*d, size));
}
