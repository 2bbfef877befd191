/*
 * Builds the strings the main window shows for designs, files and warnings, and turns a typed
 * combo text back into a nickname. Cutting by characters rests on one list of offsets at which
 * UTF-8 characters start, so both cutting functions split a text only at such an offset. Each
 * function works on its arguments alone and keeps no state.
 */
#include "shell_text.h"

#include <unordered_set>

#include "core/document/gen_filter.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"

namespace {

// UTF-8 continuation bytes have the top bits 10: 0xA9 masked with 0xC0 gives 0x80, while the lead
// byte 0xC3 gives 0xC0.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Start offsets of the characters of a text: a byte begins one unless it
// continues a sequence begun before it.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Offset 0 counts even for a continuation byte, so a non-empty text has at least one start.
    if (i == 0 || !IsContinuationByte(text[i])) starts.push_back(i);
  }
  return starts;
}

}  // namespace

std::string ComboItemText(int position, std::string_view nickName) {
  return IntText(position, 2) + " " + std::string(nickName);
}

std::string LastCharacters(std::string_view text, int count) {
  const std::vector<std::size_t> starts = CharacterStarts(text);
  if (count <= 0) return std::string();
  if (static_cast<std::size_t>(count) >= starts.size()) return std::string(text);
  // With five characters and a count of 2 the cut is at starts[3]; the two checks above keep this
  // index inside the list.
  return std::string(text.substr(starts[starts.size() - static_cast<std::size_t>(count)]));
}

std::string WithoutFirstCharacters(std::string_view text, int count) {
  const std::vector<std::size_t> starts = CharacterStarts(text);
  if (count <= 0) return std::string(text);
  if (static_cast<std::size_t>(count) >= starts.size()) return std::string();
  return std::string(text.substr(starts[static_cast<std::size_t>(count)]));
}

std::string NicknameFromComboText(std::string_view text) {
  std::string name = WithoutFirstCharacters(text, 3);
  CutText(name, TGenFilter::kMaxShortText);
  return name;
}

std::string RecentFileCaption(std::string_view path) { return LastCharacters(path, 80); }

std::vector<std::string> UniqueInOrder(const std::vector<std::string>& names) {
  std::vector<std::string> unique;
  std::unordered_set<std::string> seen;
  for (const std::string& name : names) {
    // insert reports true only for a name not seen before, so later duplicates are skipped.
    if (seen.insert(name).second) unique.push_back(name);
  }
  return unique;
}

std::string SaveChangesQuestion(std::string_view nickName, std::string_view fileName) {
  // A file name that is empty or holds a '*' counts as no file, and the question then names the
  // design alone.
  const bool named = !fileName.empty() && fileName.find('*') == std::string_view::npos;
  return "Save changes to \"" + std::string(nickName) + "\"" +
         (named ? " (" + std::string(fileName) + ")" : std::string()) + " before closing?";
}

std::string NoDesignInFileText(std::string_view path) {
  return "The file \"" + std::string(path) + "\" holds no Quenor design.\nNothing was opened.";
}

std::string CannotOpenFileText(std::string_view path, std::string_view reason) {
  return "Cannot open \"" + std::string(path) + "\":\n" + std::string(reason);
}
