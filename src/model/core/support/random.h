#pragma once
#include <cstdint>

// The program's own pseudo-random generator (values 0..32767), so that seeded
// runs give the same colours and tolerance draws on every platform.
class TRandom {
 public:
  explicit TRandom(std::uint32_t seed = 1) : state_(seed) {}
  void Seed(std::uint32_t seed) { state_ = seed; }
  int Next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  std::uint32_t state_;
};

// The one program-wide instance; main seeds it from the clock.
TRandom& ProgramRandom();
