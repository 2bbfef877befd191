#pragma once
#include <string>
#include <vector>

class TGsComponent;

// The standard alignments the LP/HP wizard writes into a transfer-function
// block: for each alignment and order the (m, Q) of every second-order
// section and, for odd orders, the multiplier of the first-order section.
// A section's cutoff is m·fc for a low-pass and fc/m for a high-pass.
enum class HpLpAlignment { Butterworth, Linkwitz, Chebyshev05, Chebyshev125 };

struct AlignmentSection {
  double m;
  double q;
};

struct AlignmentRow {
  std::vector<AlignmentSection> sections;  // second order, in section order
  double firstOrderM = 0;                  // odd orders only
};

inline constexpr int kAlignmentCount = 4;
// "Butterworth", "Linkwitz", "Chebyshev 0.5dB", "Chebyshev 1.25dB".
const char* AlignmentName(HpLpAlignment alignment);
// The order list's items: "1".."8", or "2", "4", "6", "8" for Linkwitz.
std::vector<std::string> OrderItems(HpLpAlignment alignment);
// The order of an item of that list.
int OrderFromItem(HpLpAlignment alignment, int item);
// The table row; null for an order the alignment does not have.
const AlignmentRow* FindAlignment(HpLpAlignment alignment, int order);

// Writes the alignment into the current record of the block's LP/HP kind
// (kinds 0 and 1; false otherwise or for an order not in the table): N,
// fcMult = fc, the sections' fc and Q values. Limits, optimise flags and
// the sections beyond the order stay as they were. Then the block computes.
bool ApplyAlignment(TGsComponent& block, HpLpAlignment alignment, int order, double fc);
