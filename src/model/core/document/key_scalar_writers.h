#pragma once
#include <ostream>
#include <string_view>

#include "number_text.h"

// Writers of one-number key lines, shared by every section writer.
// Each writes "<key>=<value>"; the key carries its indent.
inline void WriteKeyInt(std::ostream& out, std::string_view key, long long value) {
  out << key << '=' << FmtInt(value) << '\n';
}
inline void WriteKeyE9(std::ostream& out, std::string_view key, double value) {
  out << key << '=' << FmtE9(value) << '\n';
}
// "%e": the optimizer presets' filter slopes, written so since their first
// release.
inline void WriteKeyE(std::ostream& out, std::string_view key, double value) {
  out << key << '=' << FmtE(value) << '\n';
}
