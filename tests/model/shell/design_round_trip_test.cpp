// A design the program saved reads back and saves the same bytes, whatever
// the user looked at in between: every shipped and fixture design (groups,
// stored sets and files of several designs among them) is read and saved,
// the saved file read again, every graph page drawn with its legend and
// callout, and saved once more.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/document/data_file.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/plot/graph_plots.h"
#include "recording_canvas.h"
#include "recording_context.h"

namespace {

std::string FileText(const std::string& path) {
  std::string bytes;
  ReadDataFile(path, bytes);
  return bytes;
}

// Reads the file and writes its designs to `to`; the bytes written.
std::string ReadAndSave(const std::string& from, const std::string& to, bool drawPages) {
  RecordingContext ctx;
  for (int k = 0; k < 10; ++k) ctx.script().queue(Prompter::Answer::Yes);  // a newer release opens
  ProjectReadResult read = ReadProjectFile(from, ctx);
  EXPECT_FALSE(read.designs.empty()) << from;
  std::vector<TGenFilter*> designs;
  for (auto& design : read.designs) {
    designs.push_back(design.get());
    if (!drawPages) continue;
    GraphPlots plots;
    plots.AttachSettings(*design);
    plots.AttachBoxes(*design);
    plots.Apply(*design, design->UpdateGraphs());
    RecordingCanvas canvas;
    for (int p = 0; p < GP_COUNT; ++p) {
      TPlotXYBase& plot = plots.plot(p);
      plot.showLegend = plot.showText = true;
      plot.BeginDraw(canvas, GraphPlots::kLogicalWidth, GraphPlots::kLogicalHeight);
      plot.Draw();
    }
    plots.Detach();
  }
  EXPECT_TRUE(WriteProjectFile(to, designs, ctx.script())) << from;
  ResetGlobals();
  return FileText(to);
}

TEST(DesignRoundTrip, AReopenedDesignSavesTheBytesItWasReadFrom) {
  std::vector<std::filesystem::path> files;
  for (const char* dir : {"", "../../resources", "../../bench/data"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TestDataPath(dir)))
      if (entry.path().extension() == ".kav" && FileText(entry.path().string()).starts_with("GenFilter"))
        files.push_back(entry.path());
  }
  ASSERT_GT(files.size(), 30u);
  const std::string dir = MakeTestDir("round_trip");
  for (const auto& file : files) {
    const std::string stem = dir + "/" + file.stem().string();
    const std::string first = ReadAndSave(file.string(), stem + ".first.kav", false);
    const std::string second = ReadAndSave(stem + ".first.kav", stem + ".second.kav", true);
    ASSERT_FALSE(first.empty()) << file;
    if (first == second) continue;
    std::size_t at = 0;
    while (first[at] == second[at]) ++at;
    const std::size_t line = first.rfind('\n', at) + 1;
    ADD_FAILURE() << file << " saves differently after it was reopened, at:\n"
                  << first.substr(line, first.find('\n', at) - line) << "\nbecame\n"
                  << second.substr(line, second.find('\n', at) - line);
  }
}

}  // namespace
