/*
 * Mixes one output channel's block, then limits, meters and converts it for the stream. A block
 * goes through Clear, any number of Accumulate calls and one ConvertBlock, which overwrites
 * samples with the limited or muted values. The level is atomic so that another thread can read
 * it.
 */
#include "emulator_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TEmulatorOutputCh::TEmulatorOutputCh()
    : samples(kMaxBlock), int16(kMaxBlock), int24(3 * kMaxBlock), int32(kMaxBlock), float32(kMaxBlock) {}

void TEmulatorOutputCh::Clear(int n) { std::fill(samples.begin(), samples.begin() + n, 0.0); }

// Nothing is checked here: offset + n must not exceed kMaxBlock.
void TEmulatorOutputCh::Accumulate(const double* src, int offset, int n) {
  double* dst = samples.data() + offset;
  for (int k = 0; k < n; ++k) dst[k] += src[k];
}

void TEmulatorOutputCh::ConvertBlock(int n, EmuSampleFormat format, bool mute, TRandom& random) {
  double peak = 0;
  double* x = samples.data();
  for (int k = 0; k < n; ++k) {
    double v = x[k];
    // NaN would otherwise leave as full-scale DC.
    if (std::isnan(v)) v = 0;
    if (v > 32766) v = 32766;
    if (v < -32766) v = -32766;
    if (v > peak) peak = v;
    x[k] = v;
  }
  // A peak of 1 or less reads as -100 dB, which also keeps zero out of the logarithm.
  level.store(peak > 1 ? static_cast<float>(20 * std::log10(peak / 32767)) : -100.0f,
              std::memory_order_relaxed);
  if (mute) std::fill(x, x + n, 0.0);
  switch (format) {
    case EmuSampleFormat::Int16:
      // The limit of 32766 leaves room for a dither of up to 1, so the sum still fits 16 bits.
      for (int k = 0; k < n; ++k)
        int16[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(std::trunc(x[k] + random.Next() / 32767.0));
      break;
    case EmuSampleFormat::Int24:
      for (int k = 0; k < n; ++k) {
        // 16-bit resolution in a 24-bit sample: the low byte cleared.
        const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::trunc(256 * x[k]))) & ~0xFFu;
        // For 1.5 the scaled value 384 is cut to 256, giving the bytes 0, 1, 0.
        std::uint8_t* out = int24.data() + 3 * k;
        out[0] = static_cast<std::uint8_t>(v);
        out[1] = static_cast<std::uint8_t>(v >> 8);
        out[2] = static_cast<std::uint8_t>(v >> 16);
      }
      break;
    case EmuSampleFormat::Int32:
      // 65536 * 32766 is 2147352576, just inside the 32-bit range.
      for (int k = 0; k < n; ++k) int32[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(std::trunc(65536 * x[k]));
      break;
    case EmuSampleFormat::Float32:
      for (int k = 0; k < n; ++k) float32[static_cast<std::size_t>(k)] = static_cast<float>(x[k] / 32768);
      break;
  }
}
