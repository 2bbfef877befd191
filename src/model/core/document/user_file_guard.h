#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "atomic_file.h"

// The per-user files the program writes on its own, at exit or after a
// change (the recent-files list, the snapshot store, the optimizer presets,
// the emulator's I/O settings), are read at start. One that is there but
// that its reader refused (not recognised, too large, not a regular file) is
// never written over with what the program holds in its place: while that
// is still what it held at start (the defaults), nothing is written; once
// the user has saved or changed something of the kind, the refused file is
// first kept aside as "<name>.bad". The record is the process's, as the
// files are: one running program, one set of per-user files.

using FileWriter = std::function<bool(std::ostream&)>;

// Whether anything is at path (also a directory, a FIFO or a dangling
// link): a missing file is no refusal.
bool UserFileExists(const std::string& path);

// Who asked for a write: the program on its own (at exit, after a change),
// or the user by name ("Save as default"), who gets the file written even
// when it holds what stood in for the refused one.
enum class UserFileWrite { OnItsOwn, Asked };

// Records that the reader refused the file at path for reason; standIn
// writes what the program holds in its place. Returns the one-line warning
// for the start, or nothing when the file was refused before in this run.
std::string NoteRefusedUserFile(const std::string& path, const std::string& reason,
                                const FileWriter& standIn);

// The same for a file read only in part: what was read stands in for it,
// since writing that back would lose the rest. `what` says what was left
// out.
std::string NotePartlyReadUserFile(const std::string& path, const std::string& what,
                                   const FileWriter& standIn);

// The same for a file read whole but with values replaced (out of range,
// no number, a text longer than its field), each named as the file holds it
// with what is used (RefusedTextNote, loaded_values.h): the replacements stand in for it, so that
// the file is not written over with them before what it holds changes, and
// is then kept aside as well. The warning names the values and says so.
std::string NoteReplacedValuesUserFile(const std::string& path, const std::vector<std::string>& replaced,
                                       const FileWriter& standIn);

// The same stand-in for a file whose warning its reader words itself (the
// default settings name their values as every settings block does);
// returns the sentence that says the file is kept, for the end of that
// warning. `who` is who writes the file: the program once what it holds
// changes, or the user by name.
std::string NoteReplacedValuesKept(const std::string& path, const FileWriter& standIn, UserFileWrite who);

// What is used in place of a text read longer than its field, for its
// note (RefusedTextNote, loaded_values.h): "the text cut to 255 characters".
std::string CutTextUsed(std::string_view kept);

// The value text of a key line as the file holds it: the first token after
// the key; empty when there is none.
std::string_view HeldValueText(std::string_view line);

// Writes a per-user file atomically, keeping a refused one as above. A write
// skipped to keep the refused file succeeds; one that would have to move a
// directory, or could not keep the file aside, fails and writes nothing.
WriteResult WriteUserFile(const std::string& path, const FileWriter& writer,
                          UserFileWrite who = UserFileWrite::OnItsOwn);


// The name a refused file is kept aside under.
inline std::string KeptAsidePath(const std::string& path) { return path + ".bad"; }
