#pragma once
#include <functional>
#include <ostream>
#include <string>

class Prompter;

// Outcome of a save: on failure the file that could not be written and the
// system's reason ("Not a directory", "No space left on device").
struct WriteResult {
  bool ok = false;
  std::string path;
  std::string reason;
};

// Writes a file so that a crash or a full disk never leaves it half written:
// the writer fills a fresh temporary file in the same directory, which is
// flushed, synced and then renamed over the target. On any failure the
// temporary is removed and the old file stays as it was. A writer that
// returns false abandons the save.
WriteResult WriteFileAtomically(const std::string& path,
                                const std::function<bool(std::ostream&)>& writer);

// Like WriteFileAtomically, but never replaces an existing file: the result
// fails with "File exists" when the target is there (also when it appeared
// while writing).
WriteResult WriteFileIfMissing(const std::string& path,
                               const std::function<bool(std::ostream&)>& writer);

// Test seam: the next atomic write fails with "No space left on device" once
// afterBytes bytes have reached the temporary file; a negative value clears
// it. Applies to one write only.
void SetAtomicWriteFailureForTesting(long long afterBytes);

// Test seam: the next atomic write fails at the chosen step, as a read-only
// directory (Open), a full disk (Write), a failing device (Sync) or a
// refused rename (Rename) would make it; None clears it. One write only.
enum class AtomicWriteStep { None, Open, Write, Sync, Rename };
void SetAtomicStepFailureForTesting(AtomicWriteStep step);

// "Could not save "<path>":\n<reason>", the warning shown for a failed save.
std::string SaveFailureText(const WriteResult& result);
inline constexpr const char* kSaveFailureCaption = "Save project";
// Shows the warning for a failed save; does nothing for a successful one.
void ReportSaveFailure(Prompter& prompter, const WriteResult& result);
