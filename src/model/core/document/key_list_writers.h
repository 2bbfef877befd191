#pragma once
#include <ostream>
#include <string_view>

// Writers of the list lines whose blanks differ from WriteKeyInts' ("key=1 2
// 3"): lines that have always put a blank before every value ("key= 1 0 1")
// or after it ("key=1 2 "). A reader takes the values token by token, so
// either form reads back; each line keeps the bytes its files hold. The key
// carries its indent; `text` gives a value's text.
template <class Values, class Text>
void WriteKeyBlankBefore(std::ostream& out, std::string_view key, const Values& values, Text text) {
  out << key << '=';
  for (const auto& value : values) out << ' ' << text(value);
  out << '\n';
}

template <class Values, class Text>
void WriteKeyBlankAfter(std::ostream& out, std::string_view key, const Values& values, Text text) {
  out << key << '=';
  for (const auto& value : values) out << text(value) << ' ';
  out << '\n';
}
