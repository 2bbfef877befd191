#include "key_value.h"

#include <optional>

#include "lent_buffer.h"
#include "loaded_values.h"
#include "number_text.h"
#include "typed_number.h"

namespace {

constexpr std::string_view kDelimiters = "= \t\n";

// Compared one by one rather than with find (a library call per byte):
// every byte of every key line and data block passes here.
bool IsDelimiter(char c) {
  for (char d : kDelimiters)
    if (c == d) return true;
  return false;
}

// The readers below walk a line through its bytes' pointers rather than
// the view's calls (size, [], substr), which the sanitizers' builds keep as
// calls: each key offered a line passes here.
std::size_t SkipBlanks(std::string_view s) {
  const char* begin = s.data();
  const char* end = begin + s.size();
  const char* at = begin;
  while (at < end && (*at == ' ' || *at == '\t')) ++at;
  return static_cast<std::size_t>(at - begin);
}

// "<key>=<v0> <v1> ...", each value as text(v).
template <typename T, typename Text>
void WriteKeyValues(std::ostream& out, std::string_view key, std::span<const T> values, Text text) {
  out << key << '=';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out << ' ';
    out << text(values[i]);
  }
  out << '\n';
}

// Calls take(token) for every value token after the key and then cuts the
// line after its first token, as an in-place split leaves it.
template <typename Take>
void SplitValues(std::string& line, Take take) {
  const char* const begin = line.data();
  const char* const last = begin + line.size();
  const char* keyEnd = begin;
  while (keyEnd < last && IsDelimiter(*keyEnd)) ++keyEnd;
  while (keyEnd < last && !IsDelimiter(*keyEnd)) ++keyEnd;
  const char* pos = keyEnd;
  std::size_t index = 0;
  while (pos < last) {
    while (pos < last && IsDelimiter(*pos)) ++pos;
    if (pos >= last) break;
    const char* end = pos;
    while (end < last && !IsDelimiter(*end)) ++end;
    if (!take(index++, std::string_view(pos, static_cast<std::size_t>(end - pos)))) break;
    pos = end;
  }
  line.resize(static_cast<std::size_t>(keyEnd - begin));
}

// Each value token the reader takes whole fills its entry; one it does not
// leaves its entry as it was and is named, with what the entry keeps.
// The text after the key and its "=" as the file holds it, without the
// blanks around it.
std::string_view ValueText(std::string_view line) {
  const char* at = line.data();
  const char* end = at + line.size();
  while (at < end && IsDelimiter(*at)) ++at;
  while (at < end && !IsDelimiter(*at)) ++at;
  while (at < end && IsDelimiter(*at)) ++at;
  while (end > at && IsDelimiter(end[-1])) --end;
  return {at, static_cast<std::size_t>(end - at)};
}

}  // namespace

bool HoldsEmptyValue(std::string_view line, std::string_view key) {
  const char* k = key.data() + SkipBlanks(key);
  const char* keyEnd = key.data() + key.size();
  while (keyEnd > k && (keyEnd[-1] == '=' || keyEnd[-1] == ' ')) --keyEnd;
  const char* at = line.data() + SkipBlanks(line);
  const char* const end = line.data() + line.size();
  if (end - at < keyEnd - k) return false;
  for (; k < keyEnd; ++k, ++at)
    if (*at != *k) return false;
  // Nothing but delimiters after the key, and the "=" among them: it is
  // what tells "key=" from a line an earlier key cut to its key.
  bool equals = false;
  for (; at < end; ++at) {
    if (*at == '=') {
      equals = true;
    } else if (!IsDelimiter(*at)) {
      return false;
    }
  }
  return equals;
}

namespace {

// A key of one value whose line holds more ("val=8 ohm") is not read: the
// value is not what the line says.
// valueText: the line's ValueText.
bool OneValueWithMore(std::string_view valueText, std::size_t values) {
  if (values != 1) return false;
  for (const char c : valueText)
    if (IsDelimiter(c)) return true;
  return false;
}

template <typename T, typename Convert, typename Kept>
bool ReadTokens(std::string& line, std::string_view key, std::span<T> out, Convert convert, Kept kept) {
  if (!KeyMatches(line, key)) return false;
  const std::string_view valueText = ValueText(line);
  RememberHeldText(key, valueText);
  if (!out.empty() && HoldsEmptyValue(line, key)) {
    NoteRefusedText(key, "", kept(out[0]));
    SplitValues(line, [](std::size_t, std::string_view) { return false; });
    return true;
  }
  if (OneValueWithMore(valueText, out.size())) {
    NoteRefusedText(key, valueText, kept(out[0]));
    SplitValues(line, [](std::size_t, std::string_view) { return false; });
    return true;
  }
  SplitValues(line, [&](std::size_t index, std::string_view token) {
    if (index >= out.size()) return false;
    if (const auto value = convert(token)) {
      out[index] = *value;
    } else {
      NoteRefusedText(key, token, kept(out[index]));
    }
    return true;
  });
  return true;
}

std::string KeptNumber(double v) { return FmtE9(v).str(); }
std::string KeptInteger(long long v) { return FmtInt(v).str(); }

}  // namespace

bool KeyMatches(std::string_view line, std::string_view key) {
  const char* at = line.data();
  const char* const lineEnd = at + line.size();
  const char* k = key.data();
  const char* const keyEnd = k + key.size();
  while (at < lineEnd && (*at == ' ' || *at == '\t')) ++at;
  while (k < keyEnd && (*k == ' ' || *k == '\t')) ++k;
  if (at == lineEnd || k == keyEnd || lineEnd - at < keyEnd - k) return false;
  // Every reader offers each line to all its keys in turn, and many keys
  // share a stem ("P_SPL.legend", "P_PHASE.legend"): compared byte by byte,
  // most offers end within the first letters, and none calls a library
  // compare (under the sanitizers an intercepted, checked call each).
  for (; k < keyEnd; ++k, ++at)
    if (*at != *k) return false;
  return true;
}

bool ReadKeyDoubles(std::string& line, std::string_view key, std::span<double> out) {
  return ReadTokens(line, key, out, readFileNumber, KeptNumber);
}

bool ReadKeyDoubles(std::string& line, std::string_view key, std::span<double> out, const ValueRange& range) {
  const auto inRange = [&range](std::string_view t) -> std::optional<double> {
    const std::optional<double> v = readFileNumber(t);
    return v ? range.Taken(*v) : std::nullopt;
  };
  return ReadTokens(line, key, out, inRange, KeptNumber);
}

bool ReadKeyInts(std::string& line, std::string_view key, std::span<int> out) {
  return ReadTokens(line, key, out, readFileInteger, KeptInteger);
}

bool ReadKeyBools(std::string& line, std::string_view key, std::span<bool> out) {
  return ReadTokens(
      line, key, out, [](std::string_view t) -> std::optional<bool> {
        // A flag is a choice of 0 and 1: any other number is no answer.
        const std::optional<int> v = readFileInteger(t);
        return v && kFlagChoices.Holds(*v) ? std::optional<bool>(*v != 0) : std::nullopt;
      },
      KeptInteger);
}

bool ReadKeyByte(std::string& line, std::string_view key, unsigned char& out) {
  return ReadTokens(
      line, key, std::span<unsigned char>(&out, 1),
      [](std::string_view t) -> std::optional<unsigned char> {
        const std::optional<int> v = readFileInteger(t);
        return v && *v >= 0 && *v <= 0xFF ? std::optional<unsigned char>(static_cast<unsigned char>(*v)) : std::nullopt;
      },
      KeptInteger);
}

bool ReadKeyText(std::string& line, std::string_view key, std::string& text) {
  if (!KeyMatches(line, key)) return false;
  text.assign(ValueText(line));
  SplitValues(line, [](std::size_t, std::string_view) { return false; });
  return true;
}

bool ReadKeyPen(std::string& line, std::string_view key, TPen& pen) {
  int values[3] = {pen.color, pen.style, pen.width};
  if (!ReadKeyInts(line, key, values)) return false;
  pen.color = values[0];
  pen.style = values[1];
  pen.width = values[2];
  return true;
}

void WriteKeyInts(std::ostream& out, std::string_view key, std::span<const int> values) {
  WriteKeyValues(out, key, values, [](int v) { return FmtInt(v); });
}

void WriteKeyBools(std::ostream& out, std::string_view key, std::span<const bool> values) {
  WriteKeyValues(out, key, values, [](bool v) { return FmtInt(v); });
}

void WriteKeyDoubles(std::ostream& out, std::string_view key, std::span<const double> values) {
  WriteKeyValues(out, key, values, [](double v) { return FmtE9(v); });
}

void WriteKeyPen(std::ostream& out, std::string_view key, const TPen& pen) {
  out << key << '=' << FmtInt(pen.color) << ' ' << FmtInt(pen.style) << ' '
      << FmtInt(pen.width) << '\n';
}

bool ReadKeyString(const std::string& line, std::istream& in, std::string_view key,
                   std::string& out) {
  if (!KeyMatches(line, key)) return false;
  out.clear();
  Lent<std::string> lent;
  std::string& text = *lent;
  bool any = false;
  while (ReadLine(in, text)) {
    const std::size_t marker = text.find(kEndOfString);
    // Text written before the marker on its own line is the text's last
    // line, not dropped; the blanks that indent a marker are not text.
    if (marker != std::string::npos) {
      if (SkipBlanks(text) >= marker) break;
      text.resize(marker);
    }
    out += text;
    out += "\r\n";
    any = true;
    if (marker != std::string::npos) break;
  }
  if (any) out.resize(out.size() - 2);
  // As the file holds it, its lines ending in LF.
  if (out.find('\r') == std::string::npos) {
    RememberHeldText(key, out);
    return true;
  }
  text.assign(out);
  std::erase(text, '\r');
  RememberHeldText(key, text);
  return true;
}

void WriteKeyString(std::ostream& out, std::string_view key, std::string_view text,
                    std::string_view markerIndent) {
  out << key << "=\n";
  // Most texts are one line (a name): written as they stand.
  if (text.find_first_of("\r\n") == std::string_view::npos) {
    out << text << '\n';
  } else {
    for (std::string_view line : TextFieldLines(text)) out << line << '\n';
  }
  out << markerIndent << kEndOfString << " \n";
}

bool ReadKeyData(const std::string& line, std::istream& in, std::string_view key,
                 std::vector<double>& out) {
  if (!KeyMatches(line, key)) return false;
  out.clear();
  std::string text;
  std::string held;  // the numbers' texts, one blank between two
  for (bool more = true; more && ReadLine(in, text);) {
    // Numbers written before the marker on its line are read, not dropped.
    if (const std::size_t marker = text.find(kEndOfData); marker != std::string::npos) {
      text.resize(marker);
      more = false;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
      while (pos < text.size() && IsDelimiter(text[pos])) ++pos;
      if (pos >= text.size()) break;
      std::size_t end = pos;
      while (end < text.size() && !IsDelimiter(text[end])) ++end;
      const std::string_view token = std::string_view(text).substr(pos, end - pos);
      const std::optional<double> value = readFileNumber(token);
      if (!value) NoteRefusedText(key, token, KeptNumber(0));
      out.push_back(value.value_or(0));
      if (!held.empty()) held += ' ';
      held += token;
      pos = end;
    }
  }
  RememberHeldText(key, held);
  return true;
}

void WriteKeyData(std::ostream& out, std::string_view key, std::span<const double> values,
                  std::string_view markerIndent) {
  out << key << "=\n";
  for (double v : values) {
    // The number and its line end in one write.
    NumText text = FmtE9(v);
    text.buf[text.len++] = '\n';
    out << text;
  }
  out << markerIndent << kEndOfData << " \n";
}

namespace {

// Hands each token of the line to take(token) until it answers false.
template <typename Take>
void ForEachToken(std::string_view line, Take take) {
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && IsDelimiter(line[pos])) ++pos;
    if (pos >= line.size()) break;
    std::size_t end = pos;
    while (end < line.size() && !IsDelimiter(line[end])) ++end;
    if (!take(line.substr(pos, end - pos))) return;
    pos = end;
  }
}

}  // namespace

std::vector<std::string_view> SplitTokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  ForEachToken(line, [&tokens](std::string_view token) {
    tokens.push_back(token);
    return true;
  });
  return tokens;
}

std::string_view TokenAt(std::string_view line, std::size_t index) {
  std::string_view found;
  ForEachToken(line, [&](std::string_view token) {
    if (index-- > 0) return true;
    found = token;
    return false;
  });
  return found;
}
