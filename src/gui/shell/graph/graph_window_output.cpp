// The graph window's Print, Copy and Export of the active page.
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <vector>

#include "core/document/app_context.h"
#include "core/document/atomic_file.h"
#include "core/document/gen_filter.h"
#include "core/plot/empty_page_text.h"
#include "core/settings/gen_settings.h"
#include "core/plot_target.h"
#include "core/document/prompter.h"
#include "graph_window.h"
#include "polar_map_page.h"
#include "core/print_page.h"
#include "shell/curve_export.h"
#include "core/asking_window.h"

namespace {

// PrintedPicture picks one of these two by page, and PrintTo hands it to PrintPicture together
// with the image.
constexpr double kPlotPrintFraction = 0.7;
constexpr double kMapPrintFraction = 0.8;

// The curves of a plot's three groups, in legend order.
std::vector<const TCurve*> CurvesOf(const TPlotXYBase& plot) {
  // Null groups, null curves and curves without values are skipped, so an empty result tells
  // ExportTo there is nothing to write. The pointers are borrowed from the plot and must not
  // outlive it.
  std::vector<const TCurve*> curves;
  for (const TCurves* group : plot.groups) {
    if (!group) continue;
    for (const TCurve* c : group->curves) {
      if (c && c->HasValues()) curves.push_back(c);
    }
  }
  return curves;
}

// Every page but the time and polar ones falls through to frequency, so a page with another x axis
// needs its own case here.
std::string AbscissaName(int page) {
  if (page == GP_TIME) return "t_ms";
  if (page == GP_POLAR) return "angle_deg";
  return "f_Hz";
}

}  // namespace

QString GraphWindow::PageNote(int page) const { return page == GP_POLAR ? PolarNote() : EmptyNote(page); }

// The white fill comes first so that a negative page yields a blank picture and Plot(page) is
// never asked for it. A non-empty note replaces the curves.
QImage GraphWindow::PlotPicture(int page, QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  if (page < 0) return picture;
  const QString note = PageNote(page);
  if (note.isEmpty()) {
    DrawPlotToBitmap(Plot(page), picture);
  } else {
    PaintPageNote(picture, note);
  }
  return picture;
}

QImage GraphWindow::CopyImage() {
  const int page = ActivePage();
  // The map page draws its own picture, which is null while the map cannot be rendered; Copy then
  // leaves the clipboard as it was.
  if (page == kMapPage) return mapPage_->Picture(mapPage_->horizontalActive());
  return PlotPicture(page, QSize(kCopyWidth, kCopyHeight));
}

void GraphWindow::Copy() {
  if (!ready_) return;
  const QImage picture = CopyImage();
  if (!picture.isNull()) QGuiApplication::clipboard()->setImage(picture);
}

// Sets the fraction even when it returns nothing. A null result means that no page is active,
// because a missing map picture is replaced by a page carrying the reason.
QImage GraphWindow::PrintedPicture(double* fraction) {
  const int page = ActivePage();
  *fraction = page == kMapPage ? kMapPrintFraction : kPlotPrintFraction;
  if (page < 0) return {};
  if (page != kMapPage) return PlotPicture(page, QSize(kLogicalWidth, kLogicalHeight));
  const bool horizontal = mapPage_->horizontalActive();
  QImage picture = mapPage_->Picture(horizontal);
  if (picture.isNull()) {
    // Not computed: the page prints why, as it says on screen.
    picture = QImage(kLogicalWidth, kLogicalHeight, QImage::Format_RGB32);
    PaintPageNote(picture, design_ ? QString::fromStdString(PolarMapEmptyText(*design_)) : QString());
  }
  return picture;
}

bool GraphWindow::PrintTo(QPrinter& printer) {
  double fraction = 0;
  const QImage picture = PrintedPicture(&fraction);
  if (picture.isNull()) return false;
  return PrintPicture(printer, picture, fraction);
}

void GraphWindow::Print() {
  if (!ready_) return;
  // Checked before the printer setup, so the user isn't asked for a printer in vain. It also keeps
  // the no-page case of PrintTo from being reported as a printer failure below.
  if (ActivePage() < 0) {
    context_.prompter().warning("No page is shown", "Print");
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  if (!printSetup.SetUp(printer, this)) return;
  if (!PrintTo(printer)) context_.prompter().warning(PrintFailureText(printer).toStdString(), "Print");
}

// Returns an empty string on success, otherwise the message for the user. Each branch checks its
// page first and only prepares a writer, so every refusal returns before WriteFileAtomically is
// called.
std::string GraphWindow::ExportTo(const std::string& path) {
  const int page = ActivePage();
  std::function<bool(std::ostream&)> writer;
  std::vector<CsvColumn> columns;  // outlives the writer's use of it
  if (page == kMapPage) {
    if (!design_) return "No design is shown";
    // Index 0 is the horizontal map and 1 the vertical one, the order PolarMapPage uses too.
    const TPolarMap& map = design_->polarMap[mapPage_->horizontalActive() ? 0 : 1];
    if (!map.valid) return "The polar map has not been computed";
    writer = [&map](std::ostream& out) {
      WritePolarMapCsv(out, map);
      return true;
    };
  } else {
    if (page < 0) return "No page is shown";
    const TPlotXYBase& plot = Plot(page);
    const std::vector<const TCurve*> curves = CurvesOf(plot);
    if (!plot.x || curves.empty()) return "The page shows no curves";
    int count = 0;
    for (const TCurve* c : curves) {
      columns.push_back({c->name, c->Values()});
      // The row range follows the longest curve: with curves of 200 and 512 values count ends at
      // 512, and the last index passed to the writer is 511.
      count = std::max(count, c->GetCount());
    }
    // The first curve's step serves for all columns, and a step of 0 or less is raised to 1.
    const int step = std::max(1, curves.front()->GetStep());
    writer = [&plot, &columns, page, count, step](std::ostream& out) {
      WriteCurvesCsv(out, AbscissaName(page), plot.x, columns, 0, count - 1, step);
      return true;
    };
  }
  const WriteResult result = WriteFileAtomically(path, writer);
  return result.ok ? std::string() : SaveFailureText(result);
}

void GraphWindow::Export() {
  if (!ready_) return;
  QString start;
  if (design_) start = QString::fromStdString(design_->settings->WorkingPath());
  // A set chooseExportPath takes the place of the file dialog. Either way an empty answer ends the
  // export without a message.
  const QString chosen =
      chooseExportPath ? chooseExportPath(this, start)
                       : AskSaveFileName(this, "Export", start, "Comma separated values (*.csv);;All files (*)");
  if (chosen.isEmpty()) return;
  // As Save as adds ".kav": a name without an extension gets ".csv".
  const QString path = WithDefaultSuffix(chosen, "csv");
  const std::string error = ExportTo(path.toStdString());
  if (!error.empty()) context_.prompter().warning(error, "Export");
}
