#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "core/plot/polar_map.h"

// The graph window's Export: the curves of the active page as CSV, numbers
// "%1.9e" with '.' as the decimal point whatever the locale, one header
// line, LF line ends. Names holding a comma, a quote or a line break are
// quoted.

struct CsvColumn {
  std::string name;
  const double* data = nullptr;  // indexed by grid index
};

// A header of xName and the column names, then one row per grid index
// first, first + step, ... up to last (inclusive).
void WriteCurvesCsv(std::ostream& out, const std::string& xName, const double* x,
                    const std::vector<CsvColumn>& columns, int first, int last, int step);

// A polar map: a header of "angle_deg" and the frequency of every shown
// column, then the 91 rows from +90 to -90 degrees.
void WritePolarMapCsv(std::ostream& out, const TPolarMap& map);
