#pragma once
#include <filesystem>
#include <iostream>
#include <string>

// Where a GUI test writes pictures for inspection: build/test-output/<test>/.
// The path is printed so that a run lists what it wrote.
inline std::string TestOutputPath(const std::string& test, const std::string& file) {
  const std::filesystem::path dir = std::filesystem::path(QUENOR_TEST_OUTPUT_DIR) / test;
  std::filesystem::create_directories(dir);
  const std::string path = (dir / file).string();
  std::cout << "[ output   ] " << path << std::endl;
  return path;
}
