/*
 * A reader thread copies file frames into a ring and the audio side drains it without a lock. Fill
 * advances written_ and Take advances taken_, so each ring slot belongs to one side at a time.
 * Both counters only grow; a slot is the counter modulo kRingFrames, and their difference is the
 * number of frames waiting.
 */
#include "wav_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>

WavPlayer::WavPlayer(std::unique_ptr<WavSource> source, TEmulatorInOut& io)
    : source_(std::move(source)),
      io_(io),
      left_(kRingFrames),
      right_(kRingFrames),
      position_(kRingFrames) {
  source_->Seek(IntervalStartFrame());
  reader_ = std::thread([this] { Fill(); });
}

WavPlayer::~WavPlayer() {
  stop_ = true;
  // The thread uses the source, the ring and io_, so it has to end before they are destroyed.
  reader_.join();
}

long long WavPlayer::IntervalStartFrame() const {
  // Seconds to the nearest frame: 0.5 s at 44100 Hz gives 22050. The clamp keeps the start within
  // the file, and at 0 for an empty one.
  const long long frame = static_cast<long long>(std::trunc(source_->sampleRate() * io_.intervalStart.load() + 0.5));
  return std::clamp(frame, 0LL, std::max(0LL, source_->frames() - 1));
}

int WavPlayer::ready() const { return static_cast<int>(written_.load() - taken_.load()); }

void WavPlayer::Fill() {
  constexpr int kChunk = 1024;
  std::vector<double> l(kChunk), r(kChunk);
  long long frame = IntervalStartFrame();
  const double rate = source_->sampleRate();
  while (!stop_.load()) {
    // Waiting for room for a whole chunk keeps the copy below from overwriting frames not yet
    // taken.
    const long long free = kRingFrames - (written_.load() - taken_.load(std::memory_order_acquire));
    if (free < kChunk || source_->frames() <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    // Read on each pass, so an end moved before `frame` gives want = 0 and wraps at once.
    const long long end = std::min(source_->frames(),
                                   static_cast<long long>(std::trunc(rate * io_.intervalEnd.load() + 0.5)));
    const int want = static_cast<int>(std::clamp<long long>(end - frame, 0, kChunk));
    const int got = want > 0 ? source_->Read(l.data(), r.data(), want) : 0;
    const long long base = written_.load();
    for (int k = 0; k < got; ++k) {
      const auto slot = static_cast<std::size_t>((base + k) % kRingFrames);
      left_[slot] = l[static_cast<std::size_t>(k)];
      right_[slot] = r[static_cast<std::size_t>(k)];
      position_[slot] = frame + k;
    }
    // Stored after the samples: the release pairs with the acquire in Take, which then sees
    // complete slots.
    written_.store(base + got, std::memory_order_release);
    frame += got;
    if (got < kChunk && (got < want || frame >= end)) {
      // The interval's end or the end of the data: back to its start.
      frame = IntervalStartFrame();
      source_->Seek(frame);
      // An interval without frames would otherwise keep this loop spinning.
      if (got == 0 && want == 0 && end <= frame) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
}

int WavPlayer::Take(double* left, double* right, int n) {
  const long long have = written_.load(std::memory_order_acquire) - taken_.load();
  const int m = static_cast<int>(std::min<long long>(n, have));
  const long long base = taken_.load();
  for (int k = 0; k < m; ++k) {
    const auto slot = static_cast<std::size_t>((base + k) % kRingFrames);
    left[k] = left_[slot];
    right[k] = right_[slot];
  }
  if (m > 0) {
    const auto last = static_cast<std::size_t>((base + m - 1) % kRingFrames);
    // The position follows the last frame taken, hence + 1; it is read before taken_ hands the
    // slots back to the reader.
    io_.playPos.store(static_cast<double>(position_[last] + 1) / source_->sampleRate(), std::memory_order_relaxed);
  }
  taken_.store(base + m, std::memory_order_release);
  return m;
}
