#include "curve_file_dialog.h"

#include "asking_window.h"

// The program's file dialog matches patterns without regard to case, so
// "*.frd" also shows "WOOFER.FRD"; the short list keeps the line whole.
const char* const kCurveFileFilter = "Curve files (*.frd *.zma *.txt *.csv *.dat);;All files (*)";

QString CurveDialogStart(const std::string& current) {
  if (current.find('*') == std::string::npos) return QString::fromStdString(current);
  const std::size_t slash = current.find_last_of("/\\");
  return slash == std::string::npos ? QString() : QString::fromStdString(current.substr(0, slash + 1));
}

QString AskCurveFileName(QWidget* asking, const QString& caption, const std::string& current) {
  return AskOpenFileName(asking, caption, CurveDialogStart(current), kCurveFileFilter);
}
