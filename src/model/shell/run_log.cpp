/*
 * Keeps one stdio handle; while it is null, writing and closing do nothing.
 */
#include "run_log.h"

bool RunLog::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void RunLog::Line(std::string_view text) {
  if (!file_) return;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

void RunLog::Close() {
  if (file_) std::fclose(file_);
  // Keeps the destructor's later Close from closing the handle twice.
  file_ = nullptr;
}
