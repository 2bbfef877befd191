#pragma once
// The small design several benchmarks run: a generator into 8 ohm in series
// with 10 uF to ground on a 1000-point log grid, read as the program reads a
// project, in a context of its own whose prompter answers every question
// Yes and shows nothing.
#include <memory>
#include <sstream>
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

// A generator into 8 ohm in series with 10 uF to ground, 1000 points.
inline constexpr const char* kSeriesRcDesign = R"(GenFilter
{
 GenSettings
 {
  numSetting=0
  {
  RangeSettings0
  {
   fLow=2.000000000e+01
   fHigh=2.000000000e+04
   fLowW=2.000000000e+01
   fHighW=2.000000000e+04
   nPoint=1000
   logFScale=1
  }
 }
 editMode=0
 Component 40
 {
  pt[0]=10 14
  pt[1]=-4 0
  page=0
  {
   combineZ=1
   {
    val=1.000000000e+00
   }
  }
 }
 Component 21
 {
  pt[0]=14 10
  pt[1]=-4 0
  pt[2]=4 0
  num=1
  page=0
  rot=0
  {
   val=8.000000000e+00
  }
 }
 Component 23
 {
  pt[0]=18 14
  pt[1]=-4 0
  pt[2]=4 0
  num=1
  page=0
  rot=1
  {
   val=1.000000000e-05
  }
 }
 Component 3
 {
  pt[0]=18 22
  pt[1]=-4 0
  page=0
  {
  }
 }
}
)";

// The design read and its grid made the program's, ready to simulate.
struct SeriesRcDesign {
  SeriesRcDesign() {
    std::istringstream in(kSeriesRcDesign);
    auto designs = ReadProjectStream(in, context, "/tmp/");
    design = std::move(designs.front());
    SetFreqPointCount(design->settings->activeRange->nPoint);
    SetFreqStep(1);
  }
  SilentPrompter prompter;
  HeadlessContext context{AppPaths("/tmp", "/tmp", "/tmp"), prompter};
  std::unique_ptr<TGenFilter> design;
};
