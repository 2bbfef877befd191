/*
 * Fills a stream's output buffer with one processed engine block, either as 16-bit samples or in
 * the format the layout names. Both routines zero the output first, then try for the lock, copy
 * the device input, store the frame count, run ProcessBlock and interleave the converted channels.
 * Because of that order an early return leaves silence behind. The lock stays with the local guard
 * until the routine ends, so it also covers reading the output channels.
 */
#include "emu_block_routines.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "emulator.h"

namespace {

bool DeviceInput(TEmulator& e) { return e.io().emulatorInput == static_cast<int>(EmuInput::Device); }

// Lock and size check; false (and the lock not held) when the block is to
// be silence.
bool Enter(TEmulator& emulator, int frames, std::unique_lock<std::recursive_mutex>& hold) {
  if (frames <= 0 || frames > TEmulator::kMaxBlock) return false;
  // A plain lock would make the audio side wait for the GUI side; a failed try costs one silent
  // block instead.
  hold = std::unique_lock<std::recursive_mutex>(emulator.lock(), std::try_to_lock);
  return hold.owns_lock();
}

// Brings each format to the 16-bit scale the engine input uses: a Float32 sample of 0.5 becomes
// 16384, and an Int32 sample of 65536 becomes 1.
double InputSample(const std::uint8_t* base, int index, EmuSampleFormat format) {
  switch (format) {
    case EmuSampleFormat::Int16: {
      std::int16_t v;
      std::memcpy(&v, base + 2 * index, 2);
      return v;
    }
    case EmuSampleFormat::Int24: {
      const std::uint8_t* b = base + 3 * index;
      // Sign-extended 24-bit sample; the low byte cleared, as output.
      std::int32_t s = static_cast<std::int32_t>((static_cast<std::uint32_t>(b[2]) << 24) |
                                                 (static_cast<std::uint32_t>(b[1]) << 16) |
                                                 (static_cast<std::uint32_t>(b[0]) << 8)) >> 8;
      // With the low byte gone the result is a whole 16-bit value: the bytes FF 00 01, lowest
      // first, give 0x0100FF, then 0x010000, and 256 is returned.
      s &= ~0xFF;
      return s / 256.0;
    }
    case EmuSampleFormat::Int32: {
      std::int32_t v;
      std::memcpy(&v, base + 4 * index, 4);
      return v / 65536.0;
    }
    case EmuSampleFormat::Float32: {
      float v;
      std::memcpy(&v, base + 4 * index, 4);
      return static_cast<double>(v) * 32768;
    }
  }
  return 0;
}

}  // namespace

int SampleBytes(EmuSampleFormat format) {
  return format == EmuSampleFormat::Int16 ? 2 : format == EmuSampleFormat::Int24 ? 3 : 4;
}

void RunInt16Block(TEmulator& emulator, const std::int16_t* in, std::int16_t* out, int frames,
                   const PhysicalMap& map) {
  const int n = std::clamp(frames, 0, TEmulator::kMaxBlock);
  // The whole buffer the stream handed over, also beyond 8192 frames.
  if (out && map.nPhys > 0 && frames > 0)
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * map.nPhys, std::int16_t{0});
  std::unique_lock<std::recursive_mutex> hold;
  if (!Enter(emulator, frames, hold)) return;
  TEmulatorInOut& io = emulator.io();
  if (in && DeviceInput(emulator)) {
    for (int k = 0; k < n; ++k) {
      io.inL()[k] = in[2 * k];
      io.inR()[k] = in[2 * k + 1];
    }
  }
  io.blockFrames.store(n, std::memory_order_relaxed);
  // The stream is 16-bit whatever the stored format.
  emulator.ProcessBlock(n, EmuSampleFormat::Int16);
  if (!out) return;
  for (int j = 0; j < 10; ++j) {
    const int c = map.phys[static_cast<std::size_t>(j)];
    // Skips logical outputs without a channel, which the map marks with -1.
    if (c < 0 || c >= map.nPhys) continue;
    const std::int16_t* src = emulator.output().channels[j].int16.data();
    // This assigns and does not add: when two logical outputs share a channel, the one with the
    // higher j stays in the buffer.
    for (int k = 0; k < n; ++k) out[c + k * map.nPhys] = src[k];
  }
}

void RunJackBlock(TEmulator& emulator, const void* in, void* out, int frames, const JackLayout& layout) {
  const int n = std::clamp(frames, 0, TEmulator::kMaxBlock);
  // The limited count is also the frame stride below, so the buffer must really have this many
  // channels per frame.
  const int nOut = std::clamp(layout.nOut, 0, 10);
  const int bytes = SampleBytes(layout.format);
  auto* dst = static_cast<std::uint8_t*>(out);
  if (dst && frames > 0)
    std::memset(dst, 0, static_cast<std::size_t>(frames) * static_cast<std::size_t>(nOut) * static_cast<std::size_t>(bytes));
  std::unique_lock<std::recursive_mutex> hold;
  if (!Enter(emulator, frames, hold)) return;
  TEmulatorInOut& io = emulator.io();
  if (in && layout.nIn > 1 && DeviceInput(emulator)) {
    // First channel of the chosen pair, held so that c + 1 still exists. With four inputs, pair 1
    // gives channels 2 and 3, and pair 3 is brought back from 6 to 2.
    const int c = std::max(0, std::min(2 * layout.inputPair, layout.nIn - 2));
    const auto* src = static_cast<const std::uint8_t*>(in);
    for (int k = 0; k < n; ++k) {
      io.inL()[k] = InputSample(src, c + k * layout.nIn, layout.format);
      io.inR()[k] = InputSample(src, c + 1 + k * layout.nIn, layout.format);
    }
  }
  io.blockFrames.store(n, std::memory_order_relaxed);
  emulator.ProcessBlock(n, layout.format);
  if (!dst) return;
  for (int j = 0; j < nOut; ++j) {
    const TEmulatorOutputCh& ch = emulator.output().channels[j];
    for (int k = 0; k < n; ++k) {
      // Byte position of frame k on channel j: with two outputs in Int24, frame 5 on channel 1
      // starts at (5 * 2 + 1) * 3 = 33.
      std::uint8_t* at = dst + (static_cast<std::ptrdiff_t>(k) * nOut + j) * bytes;
      switch (layout.format) {
        case EmuSampleFormat::Int16: std::memcpy(at, &ch.int16[static_cast<std::size_t>(k)], 2); break;
        // The int24 buffer is a byte array with three bytes per sample, unlike the others, which
        // are indexed by sample.
        case EmuSampleFormat::Int24: std::memcpy(at, &ch.int24[static_cast<std::size_t>(3 * k)], 3); break;
        case EmuSampleFormat::Int32: std::memcpy(at, &ch.int32[static_cast<std::size_t>(k)], 4); break;
        case EmuSampleFormat::Float32: std::memcpy(at, &ch.float32[static_cast<std::size_t>(k)], 4); break;
      }
    }
  }
}
