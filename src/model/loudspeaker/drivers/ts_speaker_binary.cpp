/*
 * Decodes the old binary driver file from a byte buffer into names and a list of parameter values.
 * Fields sit at fixed offsets, followed by a text of stated length and an end mark, and these are
 * checked before anything is decoded. Values are passed on as found, NaN included; ImportBinary
 * compares them with the parameter limits.
 */
#include "ts_speaker_binary.h"

#include <cstdint>
#include <cstring>

#include "ts_speaker.h"

namespace {

constexpr std::size_t kMakeAt = 18;
constexpr std::size_t kModelAt = 118;
constexpr std::size_t kNameBytes = 100;
constexpr std::size_t kValuesAt = 220;
constexpr std::size_t kTextLengthAt = 374;
constexpr int kEndMark = 12345;

std::uint16_t U16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The sign matters for the text length: bytes FF FF read as -1, which the parser refuses.
std::int16_t I16(const unsigned char* p) { return static_cast<std::int16_t>(U16(p)); }

std::uint64_t U64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int k = 7; k >= 0; --k) v = (v << 8) | p[k];
  return v;
}

double F64(const unsigned char* p) {
  const std::uint64_t bits = U64(p);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

double F32(const unsigned char* p) {
  const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                             (static_cast<std::uint32_t>(p[2]) << 16) |
                             (static_cast<std::uint32_t>(p[3]) << 24);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return static_cast<double>(v);
}

// Up to the first NUL, at most the field's size.
std::string Name(const unsigned char* p) {
  std::size_t n = 0;
  while (n < kNameBytes && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

bool IsBinaryUnit(const std::vector<unsigned char>& bytes) {
  return bytes.size() >= 2 && I16(bytes.data()) == 100;
}

bool ParseBinaryUnit(const std::vector<unsigned char>& bytes, BinaryUnit& unit) {
  // These 376 bytes also cover every fixed field, as the last value slot ends at 220 + 19 * 8 =
  // 372.
  if (!IsBinaryUnit(bytes) || bytes.size() < kTextLengthAt + 2) return false;
  const unsigned char* b = bytes.data();
  const int n = I16(b + kTextLengthAt);
  if (n < 0) return false;
  // The text follows its two-byte length, and two more bytes precede the end mark: a length of 10
  // puts the mark at 388 and needs at least 390 bytes.
  const std::size_t endAt = kTextLengthAt + 2 + static_cast<std::size_t>(n) + 2;
  if (endAt + 2 > bytes.size()) return false;
  if (I16(b + endAt) != kEndMark) return false;

  using S = TTSSpeaker;
  // The nineteen float64 slots in file order; -1 marks the two unused ones.
  constexpr int kSlots[19] = {S::kSd,   -1, S::kVas, S::kCms, -1,    S::kQms, S::kQes,
                              S::kQts,  S::kPmax,       S::kXmax, S::kHg, S::kLvc, S::kMmd, S::kMms,
                              S::kRms,  S::kFs,         S::kBl,  S::kRe, S::kLe};
  // The unit is first written here, so a refused buffer leaves it as it was.
  unit.manufacturer = Name(b + kMakeAt);
  unit.model = Name(b + kModelAt);
  unit.values.clear();
  unit.values.push_back({S::kReb, F32(b + 10)});
  unit.values.push_back({S::kLeb, F32(b + 14)});
  for (int k = 0; k < 19; ++k) {
    // An unused slot still takes its eight bytes, so the offset counts k and not the values
    // stored.
    if (kSlots[k] >= 0) unit.values.push_back({kSlots[k], F64(b + kValuesAt + 8 * k)});
  }
  return true;
}
