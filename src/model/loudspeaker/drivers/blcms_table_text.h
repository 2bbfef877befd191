#pragma once
#include <string>
#include <vector>

#include "ts_nonlin.h"

// The Bl(x) and Cms(x) user tables as the table editor shows them: one line
// "x \tvalue" per point, absolute or relative to the small-signal value, Cms
// also as its inverse; and typed text back into lines for the model.

std::string BlTableCaption(const TTSNonLinModel& m);
std::string BlTableText(const TTSNonLinModel& m);
std::string CmsTableCaption(const TTSNonLinModel& m);
std::string CmsTableText(const TTSNonLinModel& m);
// Each shown line (without its line end) with the stored point it stands
// for, so that a line validated unchanged keeps its exact point.
ShownTableLines ShownBlLines(const TTSNonLinModel& m);
ShownTableLines ShownCmsLines(const TTSNonLinModel& m);
// Typed text split into lines (LF, CR LF or CR).
std::vector<std::string> TableLines(const std::string& text);
