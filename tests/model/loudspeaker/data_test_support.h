#pragma once
#include <fstream>
#include <string>

#include "core/curves/data.h"
#include "recording_context.h"

// Writes a text file byte for byte (no newline translation).
inline void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A context on a log grid, 20..20000 Hz with 1000 points unless told.
inline GridDataContext LogGridContext(double f0 = 20, double f1 = 20000, int n = 1000) {
  GridDataContext c;
  c.SetLogGrid(f0, f1, n);
  return c;
}
