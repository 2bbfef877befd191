// gs_response: the transfer-function block's H on the 1000-point log grid
// from 20 Hz to 20 kHz, for cases read from standard input. Each case is
//   case <name>            (a new design)
//   designfs <Hz>          (optional: the design's default sample rate)
//   block                  (a new block; the lines up to "end" are its own
//   ...key lines...         section lines, read through the block's Load)
//   end
// and its H is the product of its blocks. Output: case,index,f,re,im.
#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/app_paths.h"
#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/headless_context.h"
#include "core/document/program_values.h"
#include "core/settings/range_settings.h"
#include "core/document/text_format.h"
#include "dsp/gs_block.h"
#include "dump_registry.h"

namespace {

std::string Exact(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

struct Case {
  std::string name;
  double designFs = 44100;
  std::vector<std::string> blocks;  // each block's own lines
};

std::vector<Case> ReadCases(std::istream& in) {
  std::vector<Case> cases;
  std::string line;
  std::string* block = nullptr;
  while (std::getline(in, line)) {
    if (block) {
      if (line == "end") block = nullptr;
      else *block += line + '\n';
    } else if (line.starts_with("case ")) {
      cases.push_back({line.substr(5), 44100, {}});
    } else if (line.starts_with("designfs ") && !cases.empty()) {
      cases.back().designFs = ParseDouble(line.substr(9));
    } else if (line == "block" && !cases.empty()) {
      block = &cases.back().blocks.emplace_back();
    }
  }
  return cases;
}

// A new block's section with its own lines replaced by these.
std::string SectionWith(TGsComponent& fresh, const std::string& own) {
  std::ostringstream saved;
  fresh.Save(saved);
  const std::string text = saved.str();
  const std::size_t cut = text.find("   {\n");
  return text.substr(0, cut + 5) + own + "   }\n  }\n }\n";
}

int DumpGsResponse(const std::vector<std::string>& args) {
  if (!args.empty()) return 2;
  StreamPrompter prompter;
  HeadlessContext context(AppPaths::FromEnvironment("."), prompter);
  std::cout << "case,index,f,re,im\n";
  for (const Case& c : ReadCases(std::cin)) {
    TGenFilter design(context, false);
    TGenSettings& st = design.Settings();
    st._fs = c.designFs;
    st.activeRange->nPoint = 1000;
    st.activeRange->fLowW = 20;
    st.activeRange->fHighW = 20000;
    st.activeRange->logFScale = true;
    st.BuildFrequencyGrid();
    std::vector<TComplex> h(1000, TComplex(1, 0));
    for (const std::string& own : c.blocks) {
      TGsComponent block(&design);
      std::istringstream in(SectionWith(block, own));
      std::string first;
      std::getline(in, first);
      block.Load(in);
      block.Compute(st.s.data());
      for (std::size_t i = 0; i < 1000; ++i) h[i] *= block.response[i];
    }
    for (std::size_t i = 0; i < 1000; ++i)
      std::cout << c.name << ',' << i << ',' << Exact(st.f[i]) << ',' << Exact(h[i].real()) << ','
                << Exact(h[i].imag()) << '\n';
  }
  return 0;
}

const DumpRegistration registration("gs_response", DumpGsResponse);

}  // namespace
