#pragma once
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings/gen_settings.h"
#include "core/document/key_value.h"

// Settings are large and self-referencing, so tests keep them on the heap.
inline std::unique_ptr<TGenSettings> NewSettings() { return std::make_unique<TGenSettings>(); }

inline std::string SaveText(TGenSettings& settings) {
  std::ostringstream out;
  settings.Save(out);
  return out.str();
}

// Hands the first line and the rest of the text to Load, as the design
// document does.
inline void LoadText(TGenSettings& settings, const std::string& text, Prompter* prompter = nullptr) {
  std::istringstream in(text);
  std::string line;
  ReadLine(in, line);
  settings.Load(line, in, prompter);
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Replaces the first occurrence of a whole line.
inline std::string ReplaceLine(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find("\n" + from + "\n");
  EXPECT_NE(at, std::string::npos) << "no line " << from;
  if (at != std::string::npos) text.replace(at + 1, from.size(), to);
  return text;
}
