#pragma once
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class AppContext;
class Prompter;
class TGenFilter;

// Reading and writing whole project files: one or more document blocks, one
// design each (a file with several is a session).

// More designs than any project or saved session holds: such a file is
// refused whole (each design costs memory and a simulation). The parts a
// design or stored set may hold: TComponentArray::kCapacity.
inline constexpr int kMaxProjectDesigns = 100;

struct ProjectReadResult {
  bool opened = false;  // the file could be opened at all
  std::vector<std::unique_ptr<TGenFilter>> designs;
  std::string refusal;  // why a file that opened gave no designs, when known
};

// Reads every document block of a file. Each design gets the file's
// directory as its projectDir; a file of one block also gives its path as
// the design's fileName. Each design's network is rebuilt and, unless it is
// in edit mode, simulated. Reading stops after a block of a newer release
// the user declined to open.
ProjectReadResult ReadProjectFile(const std::string& path, AppContext& context);
// The same from a stream; projectDir ends with its separator. A text
// refused whole (BuildProjectDesigns) gives none, and the reason goes to
// `refusal` (to the prompter when it is null).
std::vector<std::unique_ptr<TGenFilter>> ReadProjectStream(std::istream& in, AppContext& context,
                                                           const std::string& projectDir,
                                                           std::string* refusal = nullptr);

// What a project text builds before anything is simulated: its designs,
// each with its parts, stored sets and network, or none with the reason.
// The reader counts what it builds as it reads: the text is refused whole
// at the first design past kMaxProjectDesigns, or at the first part past
// TComponentArray::kCapacity in a design or a stored set, and read no
// further; the warnings of a refused text are dropped from the prompter's
// batch, so the refusal is the one message.
struct ProjectBuild {
  std::vector<std::unique_ptr<TGenFilter>> designs;
  std::string refusal;  // why the text was refused whole; empty when it was not
};
ProjectBuild BuildProjectDesigns(std::istream& in, AppContext& context, const std::string& projectDir);

// Why a design block stopped at its part limit ("design 2 holds more than
// the 1000 parts..."); `number` counts the file's designs from 1. Empty
// when the design's last Load did not stop there.
std::string PartLimitText(const TGenFilter& design, int number);

// Writes the designs as the blocks of one file, atomically: on failure the
// old file is unchanged, a warning with the path and the reason goes to the
// prompter and the designs stay modified. Data-file names are written
// relative to the file's own directory. Every design carries its stored
// sets. Clears `modified` of the designs written only on success.
bool WriteProjectFile(const std::string& path, const std::vector<TGenFilter*>& designs,
                      Prompter& prompter);
// (File > Save and Save as write one design through ProjectSession::SaveDesign.)

// In-memory copies (clone, store areas): the design's block as it would be
// written, and a block read back into a fresh design. ReadDesignBlock reads
// the header line itself and fails when it is not a document block.
void WriteDesignBlock(std::ostream& out, TGenFilter& design);
bool ReadDesignBlock(std::istream& in, TGenFilter& design);
