#pragma once
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

// The set-up of every Print command. With a printer installed, Qt's print
// dialog without options; with none (a desktop without a print system), the
// print goes to a PDF file chosen in a save dialog, since that is what a
// user without a printer prints to.
struct PrintSetup {
  std::function<bool()> hasPrinter;                         // default: QPrinterInfo
  std::function<bool(QPrinter&, QWidget*)> runPrintDialog;  // default: QPrintDialog
  std::function<QString(QWidget*)> choosePdfPath;           // default: a save dialog; empty: cancelled

  // The real dialogs.
  static PrintSetup Interactive();
  // False when cancelled.
  bool SetUp(QPrinter& printer, QWidget* parent) const;
};

// The path with ".<suffix>" added when its file name has no extension.
QString WithDefaultSuffix(const QString& path, const QString& suffix);

// Why painting on the printer could not begin: the PDF file that cannot be
// written (with the reason) or the printer that could not be started.
QString PrintFailureText(const QPrinter& printer);
