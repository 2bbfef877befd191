#pragma once
#include <cstdint>

// The program's own pseudo-random generator (values 0..32767), so that seeded
// runs give the same colours and tolerance draws on every platform.
class TRandom {
 public:
  explicit TRandom(std::uint32_t seed = 1) : state_(seed) {}
  void Seed(std::uint32_t seed) { state_ = seed; }
  // Each call of Next first steps the state: state · kMultiplier +
  // kIncrement (mod 2^32); its value is bits 16..30 of the new state.
  static constexpr std::uint32_t kMultiplier = 1103515245u;
  static constexpr std::uint32_t kIncrement = 12345u;
  // The largest value Next gives.
  static constexpr int kMax = 0x7FFF;
  std::uint32_t State() const { return state_; }
  int Next() {
    state_ = Step(state_);
    return static_cast<int>((state_ >> 16) & kMax);
  }

  // `steps` calls of Next as one step of its own, s -> multiplier·s +
  // increment, worked out in a number of multiplications that grows with
  // log2(steps): k steps of s·a + c are one step of s·a^k + c·(a^(k-1) +
  // … + 1). Taking it leaves the generator as those calls would.
  struct Jump {
    std::uint32_t multiplier = 1;
    std::uint32_t increment = 0;
  };
  static constexpr Jump JumpOf(std::uint64_t steps) {
    Jump jump;
    std::uint32_t multiplier = kMultiplier;
    std::uint32_t increment = kIncrement;
    for (; steps != 0; steps >>= 1) {
      if (steps & 1u) jump = {jump.multiplier * multiplier, jump.increment * multiplier + increment};
      increment = increment * multiplier + increment;
      multiplier *= multiplier;
    }
    return jump;
  }
  void Take(const Jump& jump) { state_ = state_ * jump.multiplier + jump.increment; }
  void Skip(std::uint64_t steps) { Take(JumpOf(steps)); }

  // take(k, value) for the values of `count` calls of Next in turn. The
  // states are worked out four apart (a jump of four steps is one step of
  // its own), so that each waits on the one four before, not the last.
  template <class Take>
  void NextEach(int count, Take take) {
    if (count <= 0) return;
    std::uint32_t s[4];
    s[0] = Step(state_);
    for (int j = 1; j < 4; ++j) s[j] = Step(s[j - 1]);
    for (int k = 0;; k += 4) {
      for (int j = 0; j < 4; ++j) {
        if (k + j == count) return;
        take(k + j, static_cast<int>((s[j] >> 16) & kMax));
        state_ = s[j];
        s[j] = s[j] * kJumpMultiplier + kJumpIncrement;
      }
    }
  }

 private:
  static constexpr std::uint32_t Step(std::uint32_t s) { return s * kMultiplier + kIncrement; }
  static constexpr std::uint32_t kJumpMultiplier = kMultiplier * kMultiplier * kMultiplier * kMultiplier;
  static constexpr std::uint32_t kJumpIncrement =
      ((kIncrement * kMultiplier + kIncrement) * kMultiplier + kIncrement) * kMultiplier + kIncrement;

  std::uint32_t state_;
};

// The one program-wide instance; the main window's start-up hook seeds it
// from the clock (TQuenorMainForm::seedRandom).
TRandom& ProgramRandom();
