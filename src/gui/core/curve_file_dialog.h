#pragma once
#include <QString>
#include <string>

class QWidget;

// The patterns every Browse for a measured curve offers: the text curves the
// curve reader takes (frequency response .frd, impedance .zma, plain text,
// comma-separated .csv, .dat), then all files.
extern const char* const kCurveFileFilter;

// Where a curve's Browse dialog starts: the file in use, or only its folder
// while no file is chosen (a name holding "*", such as the unset "*.txt",
// would act as a pattern and hide the other curve files).
QString CurveDialogStart(const std::string& current);

// The open dialog of a curve file over the asking window; empty when
// cancelled.
QString AskCurveFileName(QWidget* asking, const QString& caption, const std::string& current);
