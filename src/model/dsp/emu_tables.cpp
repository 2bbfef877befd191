/*
 * Fills lookup tables of powers of e^(-jw), so that polynomials can be evaluated on a frequency
 * grid. The angles for both rates come first, and running products then turn them into columns.
 * Columns past the grid's length keep what they held before.
 */
#include "emu_tables.h"

#include <algorithm>
#include <cmath>

#include "core/support/angles.h"

namespace {

void BuildRows(std::vector<TComplex>& table, const std::vector<double>& omega, int count) {
  for (int i = 0; i < count; ++i) {
    // Exactly -1, so this column alternates 1, -1, 1 down the rows without rounding error.
    const TComplex w = i == count - 1 ? TComplex(-1, 0)
                                      : TComplex(std::cos(-omega[static_cast<std::size_t>(i)]),
                                                 std::sin(-omega[static_cast<std::size_t>(i)]));
    TComplex v(1, 0);
    table[static_cast<std::size_t>(i)] = v;
    for (int k = 1; k < EmuFreqTables::kRows; ++k) {
      v *= w;
      table[static_cast<std::size_t>(k * EmuFreqTables::kPoints + i)] = v;
    }
  }
}

}  // namespace

EmuFreqTables::EmuFreqTables()
    : zTableFs(static_cast<std::size_t>(kRows * kPoints)),
      zTableDs(static_cast<std::size_t>(kRows * kPoints)),
      omegaFs(kPoints),
      omegaDs(kPoints) {}

void BuildFreqTables(EmuFreqTables& t, const double* freq, int nPoints, int fs) {
  const int n = freq ? std::clamp(nPoints, 0, EmuFreqTables::kPoints) : 0;
  t.fs = fs;
  // Integer division: fs = 44100 gives 1378. A point at fs/32 has the angle pi in omegaDs, half of
  // the reduced rate.
  const int dsLimit = fs / 32;
  t.nPointsDs = 0;
  // Counts matches anywhere in the grid, so the result is a prefix length only for an ascending
  // grid.
  for (int i = 0; i < n; ++i)
    if (freq[i] < dsLimit) ++t.nPointsDs;
  t.nPointsFs = n;
  for (int i = 0; i < n; ++i) {
    t.omegaFs[static_cast<std::size_t>(i)] = freq[i] / fs * kTwoPiRounded;
    // Every point, so the Ds columns are defined; only the first nPointsDs
    // carry meaning.
    t.omegaDs[static_cast<std::size_t>(i)] = freq[i] / fs * 16 * kTwoPiRounded;
  }
  BuildRows(t.zTableFs, t.omegaFs, n);
  BuildRows(t.zTableDs, t.omegaDs, n);
}
