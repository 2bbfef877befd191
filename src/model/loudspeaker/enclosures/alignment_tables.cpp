/*
 * Looks up rows of loudspeaker alignment tables by driver qts and hands out the tables as
 * read-only spans. Vented takes the nearest row and also returns its tuning values, while
 * RadiatorRow and Bandpass3Row search in table order and return only an index. Values outside a
 * table end at its first or last row.
 */
#include "alignment_tables.h"

#include <algorithm>
#include <cmath>

namespace {

#include "alignment_tables_data.inc"

// trunc((qts - first) 100 + 0.5) clamped to the table.
int NearestRow(double qts, double first, int count) {
  // Assumes rows 0.01 apart in rising qts: with first = 0.20, a qts of 0.234 gives 3.9 and so row
  // 3.
  const double at = std::trunc((qts - first) * 100 + 0.5);
  // Written as a negation so that NaN also lands on row 0.
  if (!(at > 0)) return 0;
  return static_cast<int>(std::min<double>(at, count - 1));
}

}  // namespace

namespace alignment {

std::span<const AlignmentBoxQRow> Sbb4() { return kSbb4Rows; }
std::span<const AlignmentTunedRow> Qb3() { return kQb3Rows; }
std::span<const AlignmentTunedRow> Sc4() { return kSc4Rows; }
std::span<const AlignmentRadiatorRow> Radiator() { return kRadiatorRows; }
std::span<const AlignmentBandpass1Row> Bandpass1() { return kBandpass1Rows; }
std::span<const AlignmentBandpass3Row> Bandpass3() { return kBandpass3Rows; }

Tuning Vented(VentedAlignment which, int boxQItem, double qts) {
  const int q = std::clamp(boxQItem, 0, 2);
  Tuning t;
  if (which == kSbb4) {
    t.row = NearestRow(qts, kSbb4Rows[0].qts, static_cast<int>(Sbb4().size()));
    // This table is tuned by alpha alone, so h keeps its initial value.
    t.alpha = kSbb4Rows[t.row].alpha[q];
    return t;
  }
  const std::span<const AlignmentTunedRow> rows = which == kQb3 ? Qb3() : Sc4();
  t.row = NearestRow(qts, rows[0].qts, static_cast<int>(rows.size()));
  t.h = rows[t.row].h[q];
  t.alpha = rows[t.row].alpha[q];
  return t;
}

int RadiatorRow(double qts) {
  const auto rows = Radiator();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Takes the first row at or above qts, so it rounds up rather than to the nearest.
    if (rows[i].qts >= qts) return static_cast<int>(i);
  }
  return static_cast<int>(rows.size()) - 1;
}

int Bandpass3Row(double qts) {
  const auto rows = Bandpass3();
  const int last = static_cast<int>(rows.size()) - 1;
  // This table runs from high to low qts, so the comparisons are reversed.
  if (qts >= rows.front().qts) return 0;
  if (qts <= rows.back().qts) return last;
  for (int i = 0; i <= last; ++i) {
    if (rows[i].qts <= qts) return i;
  }
  // Reached when qts is NaN, for which every comparison above is false.
  return last;
}

}  // namespace alignment
