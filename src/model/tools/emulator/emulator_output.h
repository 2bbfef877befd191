#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/support/random.h"

// The sample formats of an output stream.
enum class EmuSampleFormat : int { Int16 = 0, Int24 = 1, Int32 = 2, Float32 = 3 };

// One logical output channel: its block in 16-bit sample units, the block
// converted to each stream format (each in its own buffer), and the peak
// level of the last block.
class TEmulatorOutputCh {
 public:
  static constexpr int kMaxBlock = 8192;

  TEmulatorOutputCh();

  void Clear(int n);
  // dst[offset + k] += src[k].
  void Accumulate(const double* src, int offset, int n);
  // Clips to +-32766 (NaN to 0), meters the positive peak, mutes after the
  // metering when asked, then converts into the buffer of the format. The
  // Int16 dither draws from random.
  void ConvertBlock(int n, EmuSampleFormat format, bool mute, TRandom& random);

  std::vector<double> samples;
  std::vector<std::int16_t> int16;
  std::vector<std::uint8_t> int24;  // three little-endian bytes a sample
  std::vector<std::int32_t> int32;
  std::vector<float> float32;
  std::atomic<float> level{-100.0f};  // dB of the last block's peak
};

// The 18 output channels; logical output m (1..10) is channel m - 1, the
// others stay silent.
class TEmulatorOutput {
 public:
  static constexpr int kChannels = 18;
  TEmulatorOutputCh channels[kChannels];
};
