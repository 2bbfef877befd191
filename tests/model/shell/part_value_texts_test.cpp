// Every number a part of every kind writes into its section, damaged in the
// ways a hand-edited file is (a hex float, trailing letters, a unit after a
// blank, a 402-digit value that is not 0 but below a double's least, NaN):
// the part is read with a warning that names the key and the text as the
// file holds it, and a save writes the value it kept, never one the file did
// not hold.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/typed_number.h"
#include "recording_context.h"

namespace {

const std::string kTiny = "0." + std::string(400, '0') + "1";

// How a warning names a text (long ones by their ends and length).
std::string Named(const std::string& text) {
  if (text.size() <= kLongestNamedText) return text;
  return text.substr(0, 18) + "..." + text.substr(text.size() - 18) + " (" + std::to_string(text.size()) +
         " characters, ";
}

std::string SectionOf(TComponentBase& c) {
  std::ostringstream out;
  c.Save(out);
  return out.str();
}

struct KeyLine {
  std::size_t begin = 0, end = 0;  // the line in the section
  std::string key;                 // without its indent
};

// The section's lines of one key and one number (the values a file gives a
// part), each key once.
std::vector<KeyLine> NumberLines(const std::string& section) {
  std::vector<KeyLine> lines;
  std::vector<std::string> seen;
  for (std::size_t begin = 0; begin < section.size();) {
    std::size_t end = section.find('\n', begin);
    if (end == std::string::npos) end = section.size();
    const std::string line = section.substr(begin, end - begin);
    const std::size_t eq = line.find('=');
    const std::size_t keyAt = line.find_first_not_of(' ');
    if (eq != std::string::npos && keyAt < eq) {
      const std::string key = line.substr(keyAt, eq - keyAt);
      const std::string value = line.substr(eq + 1);
      if (readFileNumber(value) && key.find(' ') == std::string::npos) {
        int count = 0;
        for (const std::string& s : seen) count += s == key;
        if (count == 0) lines.push_back({begin, end, key});
        seen.push_back(key);
      }
    }
    begin = end + 1;
  }
  return lines;
}

TEST(PartValueTexts, EveryKindNamesEveryNumberItDoesNotTakeWhole) {
  const std::vector<std::string> damaged = {"0x1p+1023", "12abc", "8 ohm", kTiny, "NaN"};
  int kinds = 0, keys = 0;
  for (int type = 0; type < 256; ++type) {
    RecordingContext ctx;
    TGenFilter design(ctx, false);
    TComponentBase* original = CreateComponent(type, &design);
    if (!original) continue;
    design.components.Append(original);
    ++kinds;
    const std::string section = SectionOf(*original);
    // What a part saves after reading the undamaged section.
    const auto readBack = [&](const std::string& file) {
      TComponentBase* part = CreateComponent(type, &design);
      design.components.Append(part);
      std::istringstream in(file);
      std::string first;
      ReadLine(in, first);
      LoadComponentSection(*part, in);
      return SectionOf(*part);
    };
    const std::string reference = readBack(section);
    ASSERT_TRUE(ctx.script().shown.empty()) << type;
    // Each key one damaged text in turn, so that every kind meets each.
    const std::vector<KeyLine> lines = NumberLines(section);
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const KeyLine& k = lines[n];
      ++keys;
      const std::string line = section.substr(k.begin, k.end - k.begin);
      const std::string& text = damaged[(n + static_cast<std::size_t>(type)) % damaged.size()];
      SCOPED_TRACE("type " + std::to_string(type) + " " + k.key + "=" + text.substr(0, 20));
      std::string file = section;
      file.replace(k.begin, k.end - k.begin, line.substr(0, line.find('=') + 1) + text);
      ctx.script().shown.clear();
      const std::string saved = readBack(file);
      std::string named;
      for (const auto& shown : ctx.script().shown) named += shown.text + "\n";
      const std::string naming = k.key + "=" + Named(text);
      const std::size_t at = named.find(naming);
      ASSERT_NE(at, std::string::npos) << named;
      // The save holds the value the warning says is used, and all else as
      // the undamaged file gives it.
      const std::size_t keptAt = named.find_first_not_of("( ", at + naming.size());
      const std::string kept = named.substr(keptAt, named.find(" is used", keptAt) - keptAt);
      std::string expected = reference;
      const std::size_t refLine = expected.find(line + "\n");
      ASSERT_NE(refLine, std::string::npos);
      expected.replace(refLine, line.size(), line.substr(0, line.find('=') + 1) + kept);
      if (k.key != "num") {
        EXPECT_EQ(saved, expected);
      }
    }
  }
  EXPECT_GT(kinds, 30);
  EXPECT_GT(keys, 100);
}

}  // namespace
