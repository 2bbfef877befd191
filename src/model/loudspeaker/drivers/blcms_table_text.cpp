/*
 * Converts the nonlinear model's Bl and Cms tables to editor text and splits typed text back into
 * lines. BlLines and CmsLines produce each line together with its stored point, and both the text
 * and the lookup map are made from them. This shared source matters: a line left untouched in the
 * editor is found in the map only if both were formatted alike.
 */
#include "blcms_table_text.h"

#include <algorithm>

#include "core/document/number_text.h"

namespace {

// The position has 2 decimals and the value as many as asked, so 1.5 and 5.2 with 3 decimals give
// "1.50 \t5.200".
std::string Line(double x, double value, int decimals) {
  return FixedText(x, 3, 2) + " \t" + FixedText(value, 3, decimals);
}

// The table's lines in table order, each with its stored point.
std::vector<std::pair<std::string, TablePoint>> BlLines(const TTSNonLinModel& m) {
  std::vector<std::pair<std::string, TablePoint>> lines;
  // The count is limited to the table size, so a count out of range cannot index past the arrays.
  const int n = std::clamp(m.n_Bl_user, 0, TTSNonLinModel::kTable);
  for (int i = 0; i < n; ++i) {
    const double x = m.xBl[static_cast<std::size_t>(i)];
    const double bl = m.blUser[static_cast<std::size_t>(i)];
    // The pair keeps the unrounded, absolute value even when the text is relative: Bl 4.5 with a
    // reference of 5 shows 0.900 but stores 4.5.
    lines.push_back({Line(x, m.blRelative ? bl / m.refBl : bl, 3), {x, bl}});
  }
  return lines;
}

std::vector<std::pair<std::string, TablePoint>> CmsLines(const TTSNonLinModel& m) {
  std::vector<std::pair<std::string, TablePoint>> lines;
  const int n = std::clamp(m.n_Cms_user, 0, TTSNonLinModel::kTable);
  for (int i = 0; i < n; ++i) {
    const double x = m.xCms[static_cast<std::size_t>(i)];
    const double cms = m.cmsUser[static_cast<std::size_t>(i)];
    double shown = 0;
    if (m.cmsRelative) {
      // Stiffness is the inverse of compliance, so its ratio is inverted as well: cms 0.0005
      // against a reference of 0.001 shows 2.0000 as stiffness and 0.5000 as compliance.
      shown = m.cmsAsStiffness ? m.refCms / cms : cms / m.refCms;
    } else {
      // The factor 1000 goes from m/N to mm/N: 0.0005 shows as 0.50000 mm/N, or as 2.00000 N/mm
      // when inverted.
      shown = m.cmsAsStiffness ? 1 / (cms * 1000) : cms * 1000;
    }
    lines.push_back({Line(x, shown, m.cmsRelative ? 4 : 5), {x, cms}});
  }
  return lines;
}

std::string Text(const std::vector<std::pair<std::string, TablePoint>>& lines) {
  std::string text;
  for (const auto& line : lines) text += line.first + "\n";
  return text;
}

ShownTableLines Shown(const std::vector<std::pair<std::string, TablePoint>>& lines) {
  // Two points shown alike: the first one stands for the line, as repeated x
  // keep their first point.
  ShownTableLines shown;
  // emplace leaves an existing key alone, which is what keeps the first point.
  for (const auto& line : lines) shown.emplace(line.first, line.second);
  return shown;
}

}  // namespace

std::string BlTableCaption(const TTSNonLinModel& m) {
  // Here "[N/A]" is the unit newton per ampere, not "not available".
  return m.blRelative ? "Bl(x) rel. Bl @ 0mm" : "Bl(x) [N/A]";
}

std::string BlTableText(const TTSNonLinModel& m) { return Text(BlLines(m)); }

ShownTableLines ShownBlLines(const TTSNonLinModel& m) { return Shown(BlLines(m)); }

std::string CmsTableCaption(const TTSNonLinModel& m) {
  if (m.cmsRelative) return m.cmsAsStiffness ? "1/Cms(x) rel. 1/Cms @ 0mm" : "Cms(x) rel. Cms @ 0mm";
  return m.cmsAsStiffness ? "1/Cms(x) [N/mm]" : "Cms(x) [mm/N]";
}

std::string CmsTableText(const TTSNonLinModel& m) { return Text(CmsLines(m)); }

ShownTableLines ShownCmsLines(const TTSNonLinModel& m) { return Shown(CmsLines(m)); }

std::vector<std::string> TableLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      lines.push_back(line);
      line.clear();
      // CR LF counts as one line end. "a\r\n\nb" gives "a", an empty line and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Text after the last line end still counts as a line, but a closing line end adds no empty one.
  if (!line.empty()) lines.push_back(line);
  return lines;
}
