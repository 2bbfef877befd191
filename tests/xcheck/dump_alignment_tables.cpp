// alignment_tables: the compiled enclosure-wizard tables for
// tools/alignments/gen_alignment_tables.py --rederive. Lines:
// "sbb4|qb3|sc4,<box Q>,<Qts>,h,alpha", "bp1,<ripple item>,<gain dB>,Qbp",
// "bp3,-,<row>,Qts,f1/fs,f2/fs,Vf/Vas,Vr/Vas".
#include <cstdio>
#include <string>
#include <vector>

#include "dump_registry.h"
#include "loudspeaker/enclosures/alignment_tables.h"

namespace {

int DumpAlignmentTables(const std::vector<std::string>& args) {
  if (!args.empty()) return 2;
  const int boxQ[3] = {3, 7, 15};
  for (int c = 0; c < 3; ++c) {
    // Column c of every row belongs to boxQ[c]. These rows supply no h, so the field is printed as
    // a constant 1. Seventeen significant digits let a reader recover the exact double.
    for (const auto& r : alignment::Sbb4()) std::printf("sbb4,%d,%.2f,1,%.17g\n", boxQ[c], r.qts, r.alpha[c]);
    for (const auto& r : alignment::Qb3())
      std::printf("qb3,%d,%.2f,%.17g,%.17g\n", boxQ[c], r.qts, r.h[c], r.alpha[c]);
    for (const auto& r : alignment::Sc4())
      std::printf("sc4,%d,%.2f,%.17g,%.17g\n", boxQ[c], r.qts, r.h[c], r.alpha[c]);
    // Here c is the ripple item itself, not an index into boxQ; the loop is shared because both
    // tables have three columns.
    for (const auto& r : alignment::Bandpass1()) std::printf("bp1,%d,%d,%.17g\n", c, r.gainDb, r.qbp[c]);
  }
  int i = 0;
  // These rows have no box Q or ripple column, so they are printed once, numbered from 0 in table
  // order.
  for (const auto& r : alignment::Bandpass3())
    std::printf("bp3,-,%d,%.17g,%.17g,%.17g,%.17g,%.17g\n", i++, r.qts, r.f1, r.f2, r.vf, r.vr);
  return 0;
}

const DumpRegistration kRegistration("alignment_tables", DumpAlignmentTables);

}  // namespace
