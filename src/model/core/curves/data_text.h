#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/document/key_value.h"

// Text helpers shared by the measured-curve and off-axis readers. Files come
// from measurement programs: whole lines of any length, LF, CR LF or CR, an
// optional UTF-8 byte-order mark, numbers with a decimal point.

// The mark of an off-axis block line ("## EXTENDED DATA ## OFF AXIS h v").
inline constexpr std::string_view kOffAxisBlockMarker = "## EXTENDED DATA ##";

// Calls fn(line) for every line of the text (LF, CR LF or CR ends, as
// TextLines splits them), a leading byte-order mark skipped. fn returns
// false to stop.
template <typename Fn>
void ForEachTextLine(std::string_view text, Fn&& fn) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  TextLines lines(text);
  for (std::string_view line; lines.Next(line);) {
    if (!fn(line)) return;
  }
}

// The number tokens of a data line: split at blanks and tabs, or at commas
// when the trimmed line holds neither (a comma-separated export). At most
// maxTokens are returned.
int SplitDataTokens(std::string_view line, std::string_view* tokens, int maxTokens);

// The numbers of a data line: its first tokens (at most three) read with
// ParseDouble. Returns how many were present, or 0 when the line holds no
// data: no token, or a first number that is not a finite frequency above 0.
// A data line may hold a level or phase that is not finite ("629 nan"): the
// checks of curve_check.h refuse such a file and name the line.
int ParseDataNumbers(std::string_view line, double (&numbers)[3]);

// What stands before an off-axis block line's angles.
inline constexpr std::string_view kOffAxisAnglesMarker = "OFF AXIS";

// The angles h and v behind "OFF AXIS" in an off-axis block line, separated
// by blanks, tabs or commas (a missing one reads as 0), each by the files'
// number rule (readFileNumber). False, leaving h and v as they were, when
// the line has no "OFF AXIS" or an angle is no number by the rule (the
// curve check names that line).
bool ReadOffAxisAngles(std::string_view line, double& h, double& v);

// The file name after the last '\' or '/'.
std::string_view BaseFileName(std::string_view path);

// Opens a data file by the rules every measured-file reader shares: a name
// holding "*" is never opened; a failed open retries in the project
// directory with the base name and extension ('\' and '/' both separate),
// then with a unique case-insensitive match of that name there (old
// projects come from case-insensitive file systems). On success `opened` is
// the path that opened and `text` the file's bytes. Every open goes
// through ReadDataFile: a directory, FIFO, device or oversized file fails
// like a missing one. On failure `why`, when given, says why the name as
// given did not open (the retries only ever look for a moved file).
bool ReadDataFileText(const std::string& name, const std::string& projectDir,
                      std::string& opened, std::string& text, std::string* why = nullptr);
