/*
 * Finds lines holding control bytes, copies out their number, key and value, and overwrites them
 * with spaces in the caller's text. The notes are made later from those copies, because the text
 * no longer holds the lines.
 */
#include "damaged_lines.h"

#include <algorithm>
#include <string_view>

#include "line_reader.h"
#include "loaded_values.h"
#include "text_format.h"

namespace {

constexpr std::size_t kNamedLines = 5;
constexpr std::size_t kShownBytes = 60;

}  // namespace

bool HoldsDamagingByte(std::string_view line) { return std::any_of(line.begin(), line.end(), IsControlByte); }

std::string ShownDamagedLine(std::string_view line) {
  // On a line of blanks alone the search gives npos; min turns that into the line's size, so the
  // whole line is removed.
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  // The cut counts bytes as held, before control bytes are spelled out.
  std::string shown = SpelledOutText(line.substr(0, kShownBytes));
  if (line.size() > kShownBytes) shown += "...";
  return shown;
}

std::vector<DamagedLine> BlankDamagedLines(std::string& text) {
  std::vector<DamagedLine> damaged;
  TextLines lines(text);
  std::string_view line;
  long long number = 0;
  while (lines.Next(line)) {
    ++number;
    if (!HoldsDamagingByte(line)) continue;
    const std::string_view held = TrimmedBlanks(line);
    const std::size_t eq = held.find('=');
    DamagedLine& entry = damaged.emplace_back();
    entry.number = number;
    if (eq == std::string_view::npos) {
      entry.text = held;
    } else {
      entry.key = TrimmedBlanks(held.substr(0, eq));
      entry.text = TrimmedBlanks(held.substr(eq + 1));
    }
    // The line is a view into text, so the pointer difference is its offset. Filling it with as
    // many spaces keeps the text's length and line count, so later lines keep their numbers.
    const std::size_t at = static_cast<std::size_t>(line.data() - text.data());
    std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(at), line.size(), ' ');
  }
  return damaged;
}

void NoteDamagedLines(const std::vector<DamagedLine>& lines,
                      const std::function<std::string(std::string_view key)>& used) {
  for (std::size_t k = 0; k < lines.size() && k < kNamedLines; ++k) {
    const DamagedLine& line = lines[k];
    const std::string details = "line " + std::to_string(line.number) + ", a damaged byte";
    // A key that is itself damaged is not looked up; its line gets the "not read" note below.
    const std::string value = line.key.empty() || HoldsDamagingByte(line.key) ? std::string() : used(line.key);
    if (!value.empty()) {
      NoteRefusal(RefusedTextNote(line.key, line.text, value, details));
    } else {
      const std::string whole = line.key.empty() ? line.text : line.key + "=" + line.text;
      NoteRefusal(ShownDamagedLine(whole) + " (" + details + ", not read)");
    }
  }
  // With 7 damaged lines, five are named and this note counts the other 2.
  if (lines.size() > kNamedLines)
    NoteRefusal("and " + std::to_string(lines.size() - kNamedLines) + " more lines with damaged bytes");
}
