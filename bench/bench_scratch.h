#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// A folder of this run's own for the files a benchmark writes: a fresh
// name under QUENOR6TEMP (ctest gives each test its own) or the system temp
// directory, removed when the program ends. Two runs at once, of this
// build or another, never share it.
inline const std::string& BenchScratchDir() {
  struct Scratch {
    Scratch() {
      const char* temp = std::getenv("QUENOR6TEMP");
      const std::filesystem::path root = temp && *temp ? temp : std::filesystem::temp_directory_path();
      std::filesystem::create_directories(root);
      std::string pattern = (root / "quenor-bench-XXXXXX").string();
      if (::mkdtemp(pattern.data())) dir = pattern;
    }
    ~Scratch() {
      std::error_code ec;
      if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
  };
  static const Scratch scratch;
  return scratch.dir;
}
