#pragma once
#include <string>
#include <vector>

// The warnings of one operation (reading a file) gathered for one report:
// each text once, in the order it first came, with how often it came.
class WarningReport {
 public:
  struct Entry {
    std::string caption;
    std::string text;
    int count = 0;
  };

  void Add(const std::string& text, const std::string& caption);
  bool Empty() const { return entries_.empty(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  // The caption the texts share, else `fallback`.
  std::string Caption(const std::string& fallback) const;
  // One paragraph per entry: its caption when the captions differ, the
  // text, and "(N times)" when it came more than once.
  std::string Text() const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};
