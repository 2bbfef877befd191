#pragma once
#include <cstdio>
#include <string>
#include <string_view>

// The start-up trace "quenor6_runlog.log" (in the per-user state
// directory, AppPaths::StateFile): one flushed line per step, so
// that the last line written tells where a start-up that never finished
// stopped. Start-up goes on without it when the file cannot be made.
class RunLog {
 public:
  static constexpr const char* kFileName = "quenor6_runlog.log";

  RunLog() = default;
  ~RunLog() { Close(); }
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // Opens (truncating) the file; false when it cannot be made.
  bool Open(const std::string& path);
  // Writes the text and a line end and flushes; nothing when closed.
  void Line(std::string_view text);
  void Close();

 private:
  std::FILE* file_ = nullptr;
};
