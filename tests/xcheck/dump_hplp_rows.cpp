// hplp_rows: every row of the LP/HP alignment table written by the wizard's
// ApplyAlignment into a new block at fc 1000 Hz, low-pass and high-pass.
// Output, per row: "row,<alignment>,<order>,<LP|HP>,N,fc1..fc4,Q1..Q4",
// then its H on the 1000-point log grid 20 Hz..20 kHz:
// "h,<alignment>,<order>,<LP|HP>,index,f,re,im".
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "core/settings/gen_settings.h"
#include "core/settings/range_settings.h"
#include "dsp/gs_block.h"
#include "dsp/hplp_alignment.h"
#include "dump_registry.h"

namespace {

std::string Exact(double v) {
  char buf[32];
  // Without a precision argument to_chars gives the shortest text that reads back as the same
  // double, at most 24 characters, so 32 are enough. It writes no terminating zero, hence the
  // length from r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

int DumpHpLpRows(const std::vector<std::string>& args) {
  if (!args.empty()) return 2;
  StreamPrompter prompter;
  HeadlessContext context(AppPaths::FromEnvironment("."), prompter);
  TGenFilter design(context, false);
  TGenSettings& st = design.Settings();
  st.activeRange->nPoint = 1000;
  st.activeRange->fLowW = 20;
  st.activeRange->fHighW = 20000;
  st.activeRange->logFScale = true;
  // The range fields must be set before this call, which builds the grid from them. One grid
  // serves all rows: st.s feeds Compute() and st.f is printed.
  st.BuildFrequencyGrid();
  for (int a = 0; a < kAlignmentCount; ++a) {
    const auto alignment = static_cast<HpLpAlignment>(a);
    for (std::size_t item = 0; item < OrderItems(alignment).size(); ++item) {
      // The item is a position in the alignment's list of orders, not the order itself, so it is
      // translated before use.
      const int n = OrderFromItem(alignment, static_cast<int>(item));
      for (int kind : {0, 1}) {
        // A new block for each row keeps values of the previous alignment out of this one.
        TGsComponent block(&design);
        block.data[0].gsType = kind;
        block.SelectKind();
        // One refused row ends the whole command with status 1; rows already printed stay on
        // stdout.
        if (!ApplyAlignment(block, alignment, n, 1000)) return 1;
        block.Compute(st.s.data());
        const std::string key = std::string(AlignmentName(alignment)) + ',' + std::to_string(n) + ',' +
                                (kind == 0 ? "LP" : "HP");
        const LpHp::TCData& d = block.lpHp.data[0];
        std::cout << "row," << key << ',' << d.N;
        for (const TComp& fc : d.fc) std::cout << ',' << Exact(fc.val);
        for (const TComp& q : d.q) std::cout << ',' << Exact(q.val);
        std::cout << '\n';
        for (std::size_t i = 0; i < 1000; ++i)
          std::cout << "h," << key << ',' << i << ',' << Exact(st.f[i]) << ','
                    << Exact(block.response[i].real()) << ',' << Exact(block.response[i].imag()) << '\n';
      }
    }
  }
  return 0;
}

const DumpRegistration registration("hplp_rows", DumpHpLpRows);

}  // namespace
