// Print and Copy of the schematic's Simulate tab: the page drawn white on
// an image of the print size, then onto the printer page or the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "core/app_context.h"
#include "core/component_base.h"
#include "core/component_group.h"
#include "core/gen_filter.h"
#include "core/gen_settings.h"
#include "core/symbols.h"
#include "schematic_window.h"
#include "shell/schematic_print.h"

namespace {

// Draws the page on a white image whose sides are at least 1 pixel, since a QImage with a zero
// side is null and cannot be painted on.
QImage DrawPage(TGenFilter& d, SchematicImageSize size) {
  QImage image(std::max(size.width, 1), std::max(size.height, 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  {
    QPainterCanvas canvas(p);
    canvas.setSymbolPainter(PaintSchematicSymbol);
    canvas.setBackgroundOpaque(false);
    d.DrawSchematic(canvas, true);
    // The cards are drawn after the schematic and so lie over it. The list holds components of
    // several kinds, and the cast picks out the groups.
    for (TComponentBase* c = d.components.head; c; c = c->next)
      if (auto* group = dynamic_cast<TComponentGroup*>(c)) group->DrawEnclosureCard(canvas, d.editMode);
  }
  p.end();
  return image;
}

}  // namespace

void TSchematic::CopySchematic() {
  parts_.context->closeActiveComponentDialog();
  TGenFilter* d = Design();
  if (!d) return;
  QGuiApplication::clipboard()->setImage(DrawPage(*d, FittedSchematicSize(*d)));
}

// Without a design no dialog appears, and a cancelled dialog prints nothing.
void TSchematic::PrintSchematic() {
  TGenFilter* d = Design();
  if (!d) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  // Clears the dialog's default options, such as page range and print to file.
  dialog.setOptions({});
  if (dialog.exec() != QDialog::Accepted) return;
  PrintSchematicTo(printer);
}

// The page is rendered to an image before the painter opens on the printer, so the print job
// itself consists of one scaled drawImage.
void TSchematic::PrintSchematicTo(QPrinter& printer) {
  TGenFilter* d = Design();
  if (!d) return;
  printer.setFullPage(true);
  const SchematicImageSize size = SchematicPrintSize(d->Settings().schemaPrintScale, *d);
  const QImage image = DrawPage(*d, size);
  const QRectF page = printer.paperRect(QPrinter::DevicePixel);
  const SchematicPageViewport v = SchematicViewport(page.width(), page.height(), size);
  QPainter p(&printer);
  p.drawImage(QRect(v.x, v.y, v.width, v.height), image);
  p.end();
}
