/*
 * Formats a driver model's Bl(x) and Cms(x) tables as tab-separated text with captions, and splits
 * text into lines. Captions and tables read the same model flags, so the two match only if the
 * flags stay unchanged between the calls.
 */
#include "blcms_table_text.h"

#include <algorithm>

#include "core/document/number_text.h"
#include "ts_nonlin.h"

namespace {

std::string Line(double x, double value, int decimals) {
  return FixedText(x, 3, 2) + " \t" + FixedText(value, 3, decimals) + "\n";
}

}  // namespace

std::string BlTableCaption(const TTSNonLinModel& m) {
  return m.blRelative ? "Bl(x) rel. Bl @ 0mm" : "Bl(x) [N/A]";
}

std::string BlTableText(const TTSNonLinModel& m) {
  std::string text;
  // A negative or oversized user count is clamped so the loop stays inside the arrays.
  const int n = std::clamp(m.n_Bl_user, 0, TTSNonLinModel::kTable);
  for (int i = 0; i < n; ++i) {
    const double bl = m.blUser[static_cast<std::size_t>(i)];
    text += Line(m.xBl[static_cast<std::size_t>(i)], m.blRelative ? bl / m.refBl : bl, 3);
  }
  return text;
}

std::string CmsTableCaption(const TTSNonLinModel& m) {
  if (m.cmsRelative) return m.cmsAsStiffness ? "1/Cms(x) rel. 1/Cms @ 0mm" : "Cms(x) rel. Cms @ 0mm";
  return m.cmsAsStiffness ? "1/Cms(x) [N/mm]" : "Cms(x) [mm/N]";
}

std::string CmsTableText(const TTSNonLinModel& m) {
  std::string text;
  const int n = std::clamp(m.n_Cms_user, 0, TTSNonLinModel::kTable);
  for (int i = 0; i < n; ++i) {
    const double cms = m.cmsUser[static_cast<std::size_t>(i)];
    double shown = 0;
    if (m.cmsRelative) {
      // The ratio of stiffnesses is the inverse ratio of compliances: half the reference Cms shows
      // as 2.
      shown = m.cmsAsStiffness ? m.refCms / cms : cms / m.refCms;
    } else {
      // A stored 0.0005 shows as 0.5 mm/N, or as 2 N/mm.
      shown = m.cmsAsStiffness ? 1 / (cms * 1000) : cms * 1000;
    }
    text += Line(m.xCms[static_cast<std::size_t>(i)], shown, m.cmsRelative ? 4 : 5);
  }
  return text;
}

std::vector<std::string> TableLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      lines.push_back(line);
      line.clear();
      // CR LF counts as one line end.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A final line break adds no empty line, though blank lines in between are kept.
  if (!line.empty()) lines.push_back(line);
  return lines;
}
