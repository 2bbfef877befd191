#pragma once
// An empty design on the benchmarks' 1000-point grid, in a scratch folder
// of its own, ready for a block's Compute.
#include <filesystem>
#include <string>

#include "bench_scratch.h"
#include "core/curves/data.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "core/settings/gen_settings.h"

struct GridDesign {
  static constexpr int kPoints = 1000;

  explicit GridDesign(const std::string& scratchName)
      : dir(BenchScratchDir() + "/" + scratchName),
        context((std::filesystem::create_directories(dir), AppPaths(dir, dir, dir)), prompter),
        design(context, false) {
    design.Settings().activeRange->nPoint = kPoints;
    design.Settings().BuildFrequencyGrid();
    SetFreqPointCount(kPoints);
    SetFreqStep(1);
    SetQuickSimulation(false);
  }
  const TComplex* s() const { return design.Settings().s.data(); }

  std::string dir;
  StreamPrompter prompter;
  HeadlessContext context;
  TGenFilter design;
};
