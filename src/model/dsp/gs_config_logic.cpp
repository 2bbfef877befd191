/*
 * Arithmetic and file output for a filter dialog: odd tap counts, cutoffs that follow their
 * multiplier, and taps written as text.
 */
#include "gs_config_logic.h"

#include <algorithm>

#include "core/document/atomic_file.h"
#include "core/document/number_text.h"

// 512 and 513 both give 513.
int ForceOddTaps(int n) { return n / 2 * 2 + 1; }

void RescaleFcMult(LpHp::TCData& record, double newMult) {
  // An old multiplier of zero or less skips the scaling, so the division is never by zero.
  if (record.useFcMult && record.fcMult > 0) {
    const double ratio = newMult / record.fcMult;
    for (TComp& fc : record.fc) fc.val *= ratio;
  }
  record.fcMult = newMult;
}

std::string WriteFirTaps(const std::string& path, const std::vector<double>& taps, int n) {
  const int count = std::clamp(n, 0, static_cast<int>(taps.size()));
  const WriteResult result = WriteFileAtomically(path, [&](std::ostream& out) {
    for (int k = 0; k < count; ++k) out << FmtSci(taps[static_cast<std::size_t>(k)], 5) << '\n';
    return true;
  });
  if (result.ok) return {};
  return "Could not write \"" + result.path + "\":\n" + result.reason;
}
