/*
 * Writes plotted data as CSV text to a stream the caller owns: curves with one row per grid index,
 * polar maps with one row per angle. Both writers put out a header first and give each row as many
 * fields as the header.
 */
#include "curve_export.h"

#include <algorithm>

#include "core/document/number_text.h"

namespace {

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // A quote inside a quoted field is doubled: 5" becomes "5""".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

void WriteCurvesCsv(std::ostream& out, const std::string& xName, const double* x,
                    const std::vector<CsvColumn>& columns, int first, int last, int step) {
  out << CsvField(xName);
  for (const CsvColumn& column : columns) out << ',' << CsvField(column.name);
  out << '\n';
  // A step of 0 or less would keep the loop below from ending.
  step = std::max(step, 1);
  for (int i = std::max(first, 0); i <= last; i += step) {
    out << FmtE9(x[i]);
    for (const CsvColumn& column : columns) out << ',' << FmtE9(column.data ? column.data[i] : 0.0);
    out << '\n';
  }
}

void WritePolarMapCsv(std::ostream& out, const TPolarMap& map) {
  std::vector<int> shown;
  // Exclusive here, whereas last is inclusive in WriteCurvesCsv.
  const int end = std::min(map.last, static_cast<int>(map.freq.size()));
  for (int c = map.first; c < end; c += std::max(1, map.step)) shown.push_back(c);
  out << "angle_deg";
  for (int c : shown) out << ',' << FmtE9(map.freq[static_cast<std::size_t>(c)]);
  out << '\n';
  if (!map.valid) return;
  for (int row = 0; row < TPolarMap::kRows; ++row) {
    // Row 0 is +90 degrees, row 45 is 0 and row 90 is -90.
    out << FmtE9(90.0 - 2.0 * row);
    for (int c : shown) out << ',' << FmtE9(map.Level(c, row));
    out << '\n';
  }
}
