/*
 * Chooses where a print goes and explains a print that could not start. SetUp runs the print
 * dialog when a printer is installed, otherwise it asks for a path and turns the printer into a
 * PDF writer. The steps are replaceable functions, and Interactive fills them with the real
 * dialogs.
 */
#include "print_setup.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "asking_window.h"

PrintSetup PrintSetup::Interactive() {
  PrintSetup setup;
  setup.hasPrinter = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };
  setup.runPrintDialog = [](QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions({});  // no page range, selection or copies to choose
    ShowAboveAsker(dialog);
    return dialog.exec() == QDialog::Accepted;
  };
  setup.choosePdfPath = [](QWidget* parent) {
    QFileDialog dialog(parent, "Print to PDF file");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter("PDF file (*.pdf);;All files (*)");
    dialog.setDefaultSuffix("pdf");
    ShowAboveAsker(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
  };
  return setup;
}

bool PrintSetup::SetUp(QPrinter& printer, QWidget* parent) const {
  // An installed printer settles the route: cancelling its dialog, or having none set, returns
  // false and does not fall back to PDF.
  if (hasPrinter && hasPrinter()) return runPrintDialog && runPrintDialog(printer, parent);
  const QString path = choosePdfPath ? choosePdfPath(parent) : QString();
  if (path.isEmpty()) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(WithDefaultSuffix(path, "pdf"));
  return true;
}

QString WithDefaultSuffix(const QString& path, const QString& suffix) {
  // "plot" becomes "plot.pdf", while "plot.txt" keeps its own extension; an empty path stays
  // empty, so it still means cancelled.
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + "." + suffix;
}

namespace {

// Why a file cannot be written, told from the file system without touching it.
QString WhyNotWritable(const QString& path) {
  // The folder is tested before the file, since a missing folder would otherwise be reported as
  // write-protected.
  const QFileInfo file(path);
  const QFileInfo dir(file.absolutePath());
  if (!dir.exists()) return "its folder does not exist";
  if (!dir.isDir()) return "its folder is not a folder";
  if (file.isDir()) return "it is a folder";
  if (file.exists() && !file.isWritable()) return "the file is write-protected";
  // A file yet to be created depends on its folder's permission, an existing one on its own.
  if (!file.exists() && !dir.isWritable()) return "the folder is write-protected";
  return "the file could not be opened";
}

}  // namespace

QString PrintFailureText(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    // Both values go into one arg call, so a "%2" inside the file name is not taken for a
    // placeholder.
    return QString("Could not write the PDF file \"%1\":\n%2")
        .arg(printer.outputFileName(), WhyNotWritable(printer.outputFileName()));
  }
  if (printer.printerName().isEmpty()) return "No printer could be started.";
  return QString("The printer \"%1\" could not be started.").arg(printer.printerName());
}
