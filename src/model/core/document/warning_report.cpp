/*
 * Gathers warnings, folding repeats of the same text and caption into a count, and renders them as
 * one text. A caption shared by all entries is handed out once through Caption; otherwise Text
 * puts each entry's own before its paragraph.
 */
#include "warning_report.h"

#include <algorithm>

void WarningReport::Add(const std::string& text, const std::string& caption) {
  for (Entry& e : entries_) {
    if (e.text == text && e.caption == caption) {
      ++e.count;
      return;
    }
  }
  entries_.push_back({caption, text, 1});
}

std::string WarningReport::Caption(const std::string& fallback) const {
  if (entries_.empty()) return fallback;
  const std::string& first = entries_.front().caption;
  const bool shared = std::all_of(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.caption == first; });
  return shared && !first.empty() ? first : fallback;
}

std::string WarningReport::Text() const {
  // With an empty fallback, an empty result means the captions differ or are all empty; the check
  // in the loop covers the second case.
  const bool captionsDiffer = Caption("").empty();
  std::string text;
  for (const Entry& e : entries_) {
    if (!text.empty()) text += "\n\n";
    if (captionsDiffer && !e.caption.empty()) text += e.caption + ": ";
    text += e.text;
    if (e.count > 1) text += " (" + std::to_string(e.count) + " times)";
  }
  return text;
}
