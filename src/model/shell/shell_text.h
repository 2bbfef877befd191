#pragma once
#include <string>
#include <string_view>
#include <vector>

// Texts the main window shows and takes back, kept apart from the windows
// so that their rules can be tested on their own.

// The project combo's item for the design at a 1-based position: "%2d %s".
std::string ComboItemText(int position, std::string_view nickName);

// The nickname typed into the project combo: its text from the fourth
// character on (after the "%2d " prefix), empty when it has three characters
// or fewer, cut to 49 bytes. Characters are counted as UTF-8 sequences.
std::string NicknameFromComboText(std::string_view text);

// A recent file's menu caption: the last 80 characters of its path.
std::string RecentFileCaption(std::string_view path);

// The names of a missing-files list, each once, in the order they first
// appear.
std::vector<std::string> UniqueInOrder(const std::vector<std::string>& names);

// The question asked before a modified design is closed or the program quits.
// A design with a file names it too: a file and its copy, both open, share a
// nickname.
std::string SaveChangesQuestion(std::string_view nickName, std::string_view fileName = {});
inline constexpr const char* kCloseProjectCaption = "Close project";
inline constexpr const char* kQuitCaption = "Quit";

// The warning when a file opened as a project holds no design.
std::string NoDesignInFileText(std::string_view path);
// The warning when a file to open cannot be read, with the reason.
std::string CannotOpenFileText(std::string_view path, std::string_view reason);
inline constexpr const char* kOpenProjectCaption = "Open project";

// The last `count` UTF-8 characters of the text (all of it when shorter);
// bytes that are not valid UTF-8 count one each.
std::string LastCharacters(std::string_view text, int count);
// The text without its first `count` UTF-8 characters.
std::string WithoutFirstCharacters(std::string_view text, int count);
