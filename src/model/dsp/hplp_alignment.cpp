/*
 * Sets the cutoffs and Q values of a low-pass or high-pass block from a table of standard
 * alignments. The table is keyed by alignment and order; list positions are first turned into
 * orders, since one alignment has even orders only. Applying a row writes the block's current
 * record and then recomputes its response if there is a grid.
 */
#include "hplp_alignment.h"

#include <array>
#include <map>
#include <utility>

#include "gs_block.h"

namespace {

using Key = std::pair<HpLpAlignment, int>;

// The table as published, except Chebyshev 0.5 dB order 2: m is 0.886 (the
// textbook value; 0.866 put this filter's -3 dB point at 977 Hz for 1 kHz).
const std::map<Key, AlignmentRow>& Table() {
  using A = HpLpAlignment;
  // Each row lists the second-order sections as frequency factor and Q, followed for odd orders by
  // the factor of the first-order section. The map is built on first use and never changes, so
  // pointers into it stay valid.
  static const std::map<Key, AlignmentRow> table = {
      {{A::Butterworth, 1}, {{}, 1.000}},
      {{A::Butterworth, 2}, {{{1.000, 0.707}}}},
      {{A::Butterworth, 3}, {{{1.000, 1.000}}, 1.000}},
      {{A::Butterworth, 4}, {{{1.000, 0.541}, {1.000, 1.307}}}},
      {{A::Butterworth, 5}, {{{1.000, 0.618}, {1.000, 1.618}}, 1.000}},
      {{A::Butterworth, 6}, {{{1.000, 0.518}, {1.000, 0.707}, {1.000, 1.932}}}},
      {{A::Butterworth, 7}, {{{1.000, 0.555}, {1.000, 0.802}, {1.000, 2.247}}, 1.000}},
      {{A::Butterworth, 8}, {{{1.000, 0.510}, {1.000, 0.601}, {1.000, 0.900}, {1.000, 2.563}}}},
      {{A::Linkwitz, 2}, {{{1.000, 0.50}}}},
      {{A::Linkwitz, 4}, {{{1.000, 0.707}, {1.000, 0.707}}}},
      {{A::Linkwitz, 6}, {{{1.000, 0.512}, {1.000, 0.861}, {1.000, 1.130}}}},
      {{A::Linkwitz, 8}, {{{1.000, 0.541}, {1.000, 1.307}, {1.000, 0.541}, {1.000, 1.307}}}},
      {{A::Chebyshev05, 1}, {{}, 1.000}},
      {{A::Chebyshev05, 2}, {{{0.886, 0.864}}}},
      {{A::Chebyshev05, 3}, {{{0.916, 1.706}}, 0.537}},
      {{A::Chebyshev05, 4}, {{{0.546, 0.705}, {0.944, 2.941}}}},
      {{A::Chebyshev05, 5}, {{{0.654, 1.178}, {0.961, 4.545}}, 0.342}},
      {{A::Chebyshev05, 6}, {{{0.381, 0.684}, {0.738, 1.810}, {0.972, 6.513}}}},
      {{A::Chebyshev05, 7}, {{{0.489, 1.092}, {0.799, 2.576}, {0.979, 8.842}}, 0.249}},
      {{A::Chebyshev05, 8}, {{{0.290, 0.677}, {0.585, 1.611}, {0.842, 3.466}, {0.983, 11.531}}}},
      {{A::Chebyshev125, 1}, {{}, 1.000}},
      {{A::Chebyshev125, 2}, {{{0.857, 1.000}}}},
      {{A::Chebyshev125, 3}, {{{0.910, 2.157}}, 0.422}},
      {{A::Chebyshev125, 4}, {{{0.489, 0.821}, {0.944, 3.830}}}},
      {{A::Chebyshev125, 5}, {{{0.629, 1.497}, {0.963, 6.000}}, 0.259}},
      {{A::Chebyshev125, 6}, {{{0.335, 0.797}, {0.728, 2.367}, {0.973, 8.662}}}},
      {{A::Chebyshev125, 7}, {{{0.467, 1.388}, {0.794, 3.408}, {0.981, 11.794}}, 0.187}},
      {{A::Chebyshev125, 8}, {{{0.254, 0.788}, {0.575, 2.108}, {0.840, 4.618}, {0.986, 15.397}}}},
  };
  return table;
}

}  // namespace

// The names follow the order of the enum; the argument must be one of its values, as the index is
// not checked.
const char* AlignmentName(HpLpAlignment alignment) {
  static constexpr std::array<const char*, kAlignmentCount> kNames = {
      "Butterworth", "Linkwitz", "Chebyshev 0.5dB", "Chebyshev 1.25dB"};
  return kNames[static_cast<std::size_t>(alignment)];
}

std::vector<std::string> OrderItems(HpLpAlignment alignment) {
  std::vector<std::string> items;
  const int count = alignment == HpLpAlignment::Linkwitz ? 4 : 8;
  for (int item = 0; item < count; ++item)
    items.push_back(std::to_string(OrderFromItem(alignment, item)));
  return items;
}

// Linkwitz positions 0..3 give orders 2, 4, 6 and 8; elsewhere position 2 gives order 3.
int OrderFromItem(HpLpAlignment alignment, int item) {
  return alignment == HpLpAlignment::Linkwitz ? 2 * item + 2 : item + 1;
}

// Null for a pair that is not in the table, such as Linkwitz with order 3.
const AlignmentRow* FindAlignment(HpLpAlignment alignment, int order) {
  const auto it = Table().find({alignment, order});
  return it == Table().end() ? nullptr : &it->second;
}

bool ApplyAlignment(TGsComponent& block, HpLpAlignment alignment, int order, double fc) {
  const int kind = block.data[0].gsType;
  const AlignmentRow* row = FindAlignment(alignment, order);
  // Checked before anything is written, so a refused call leaves the block as it was.
  if ((kind != TGsComponent::kLowPass && kind != TGsComponent::kHighPass) || !row) return false;
  const bool highPass = kind == TGsComponent::kHighPass;
  // A high-pass mirrors the low-pass about fc, so its factor divides. Chebyshev 0.5dB of order 2
  // at 1000 Hz gives 886 Hz as a low-pass and about 1129 Hz as a high-pass.
  const auto cutoff = [&](double m) { return highPass ? fc / m : m * fc; };
  LpHp::TCData& d = block.lpHp.data[0];
  d.N = order;
  // Set directly, without RescaleFcMult, because the cutoffs below are written as absolute values
  // from fc.
  d.fcMult = fc;
  std::size_t j = 0;
  for (const AlignmentSection& s : row->sections) {
    d.fc[j].val = cutoff(s.m);
    d.q[j].val = s.q;
    ++j;
  }
  // j now stands just past the last second-order section: for order 5 those fill 0 and 1, and the
  // first-order cutoff goes into fc[2]. Entries beyond the ones used keep their old values.
  if (order % 2 == 1) d.fc[j].val = cutoff(row->firstOrderM);
  // Without a grid there is nothing to evaluate yet; the new values are stored all the same and
  // the call succeeds.
  if (const TComplex* s = block.GridS()) block.Compute(s);
  return true;
}
