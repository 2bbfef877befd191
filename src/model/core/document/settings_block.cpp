/*
 * Matches a numbered header at the line's end: for the name "Range" and 1, the last seven
 * characters must be " Range1".
 */
#include "settings_block.h"
#include "number_text.h"

bool IsNumberedHeader(std::string_view line, std::string_view name, int number) {
  const NumText digits = FmtInt(number);
  const std::size_t need = 1 + name.size() + digits.len;
  if (line.size() < need) return false;
  std::string_view tail = line.substr(line.size() - need);
  return tail[0] == ' ' && tail.substr(1, name.size()) == name &&
         tail.substr(1 + name.size()) == digits.view();
}
