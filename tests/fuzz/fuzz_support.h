#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/document/headless_context.h"
#include "core/document/prompter.h"

// What every harness shares: a program without windows whose prompter says
// Yes to every question and shows nothing, and a private directory of the
// process (made once, removed at exit) for the files the readers open by
// name.

class SilentPrompter : public Prompter {
 public:
  // Counted, so that a harness can tell a read that named something (a
  // value replaced, a line skipped) from one that took every line.
  void warning(const std::string&, const std::string&) override { ++warnings; }
  Answer question(const std::string&, const std::string&, Buttons) override { return Answer::Yes; }

  int warnings = 0;
};

struct FuzzSession {
  FuzzSession();
  ~FuzzSession();
  FuzzSession(const FuzzSession&) = delete;
  FuzzSession& operator=(const FuzzSession&) = delete;

  // A path in the private directory; the name has no directory part.
  std::string file(const std::string& name) const { return dir + "/" + name; }
  // Writes the bytes to file(name) and returns its path.
  std::string writeFile(const std::string& name, std::string_view bytes) const;
  // Drops the data files the reader noted as missing, as the program does
  // once it has shown them after an open. Kept until the next input, they
  // would make each input that notes one look like a leak to the fuzzer,
  // which then runs that input twice.
  void forgetMissingFiles();

  std::string dir;  // without a trailing '/'
  SilentPrompter prompter;
  std::unique_ptr<HeadlessContext> context;
};

// The one session of the process, made on first use. Every input starts
// from the program-wide defaults (ResetGlobals), a context with no missing
// files noted (forgetMissingFiles) and no warning counted.
FuzzSession& Session();

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A design harness's input: a project text followed by the files it names
// (measured curves, driver units), each after a line "##FILE <name>"; the
// name is a plain file name of letters, digits, '_', '-' and '.', with a
// '.' after its first character, at most 32 characters. The companions are written to the private directory (the
// project's directory), those of the previous input removed first; returns
// the project text. Lines "##FILE" with another name stay in the project.
std::string_view WriteCompanionFiles(FuzzSession& session, std::string_view input);

// The text of a file of the source tree's test data (tests/data/<name>),
// read once: the designs the curve and unit harnesses fill in.
const std::string& TestDataText(const std::string& name);

// In a project or unit text: the line after the first line that ends with
// `key` (a string value: key on one line, the text on the next) becomes
// `value`. The search starts at the first occurrence of `after` when
// given. Nothing happens when the key is not there.
void SetStringValue(std::string& text, std::string_view key, std::string_view value,
                    std::string_view after = {});
// The first line that ends with `line` is replaced by `replacement`.
void ReplaceLine(std::string& text, std::string_view line, std::string_view replacement,
                 std::string_view after = {});
