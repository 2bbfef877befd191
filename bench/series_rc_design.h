#pragma once
// The small design several benchmarks run, bench/data/series_rc.kav: a
// generator into 8 ohm in series with 10 uF to ground on a 1000-point log
// grid, read as the program reads a project, in a context of its own whose
// prompter answers every question Yes and shows nothing.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/headless_context.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"

class SilentPrompter : public Prompter {
 public:
  void warning(const std::string&, const std::string&) override {}
  Answer question(const std::string&, const std::string&, Buttons) override { return Answer::Yes; }
};

// The design read and its grid made the program's, ready to simulate.
struct SeriesRcDesign {
  SeriesRcDesign() {
    std::ifstream in(QUENOR_BENCH_DATA "/series_rc.kav", std::ios::binary);
    auto designs = ReadProjectStream(in, context, "/tmp/");
    if (designs.empty()) {
      std::fputs("no design in " QUENOR_BENCH_DATA "/series_rc.kav\n", stderr);
      std::abort();
    }
    design = std::move(designs.front());
    SetFreqPointCount(design->settings->activeRange->nPoint);
    SetFreqStep(1);
  }
  SilentPrompter prompter;
  HeadlessContext context{AppPaths("/tmp", "/tmp", "/tmp"), prompter};
  std::unique_ptr<TGenFilter> design;
};
