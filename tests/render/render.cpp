/*
 * Turns one design of a project file into PNG pictures, or writes the pictures of the tool buttons
 * without any design. RunRender first lets LoadAndSimulate fill the design with simulated curves
 * and then hands it to RenderDesign, which draws what it finds and simulates nothing itself. One
 * RenderResult travels down to SavePng, which lists each file written or sets the exit code, and
 * drawing goes on after a failed save. ParseRenderArgs only fills the options; the choice between
 * RunRender and RenderToolIcons is the caller's.
 */
#include "render.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "core/canvas_qpainter.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/plot/graph_plots.h"
#include "core/plot_target.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/symbols.h"
#include "core/support/angles.h"
#include "shell/schematic/schematic_tools.h"

namespace {

// The 264 x 198-unit schematic area at 6 pixels per unit.
constexpr int kSchematicWidth = 1584;
constexpr int kSchematicHeight = 1188;
// Pages are counted from 0 to 9 in the design and from 1 to 10 in the file names.
constexpr int kPages = 10;

bool PageHasComponents(TGenFilter& design, int page) {
  for (TComponentBase* c : design.components.list(CL_TOPLEVEL)) {
    if (c->page == page) return true;
  }
  return false;
}

// A failed save leaves exitCode at 1 for good, since no later success resets it. Only files really
// written are listed.
bool SavePng(const QImage& image, const std::filesystem::path& path, RenderResult& result,
             std::ostream& err) {
  if (!image.save(QString::fromStdString(path.string()), "PNG")) {
    err << "error: cannot write " << path.string() << '\n';
    result.exitCode = 1;
    return false;
  }
  result.files.push_back(path.string());
  return true;
}

void RenderSchematic(TGenFilter& design, const std::filesystem::path& dir, RenderResult& result,
                     std::ostream& err) {
  // DrawSchematic draws the page the design currently shows, so the loop switches pages and puts
  // the shown one back at the end.
  const int shownPage = design.page;
  for (int page = 0; page < kPages; ++page) {
    if (!PageHasComponents(design, page)) continue;
    design.page = page;
    QImage image(kSchematicWidth, kSchematicHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background has to be filled before drawing.
    image.fill(Qt::white);
    {
      // The painter lives in a block of its own: it must have ended before the image it paints on
      // is saved and destroyed.
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing, false);
      QPainterCanvas canvas(painter);
      canvas.setSymbolPainter(PaintSchematicSymbol);
      design.DrawSchematic(canvas, true);
    }
    SavePng(image, dir / ("schematic-page" + std::to_string(page + 1) + ".png"), result, err);
  }
  design.page = shownPage;
}

// The simulation forms the time view from the total pressure, as in the
// program; on request it is formed again from the transfer function,
// rebuilt from its magnitude (dB) and phase (degrees).
void ComputeTimeResponseFromTransfer(TGenFilter& design) {
  // Magnitudes are dB of an amplitude, hence the division by 20, and std::polar wants radians. A
  // point of 20 dB at 90 degrees becomes 10 at a quarter turn, that is 0 + 10i.
  TGenSettings& s = *design.settings;
  std::vector<TComplex> response(design.tfMag.size());
  for (std::size_t i = 0; i < response.size(); ++i) {
    response[i] = std::polar(std::pow(10.0, design.tfMag[i] / 20.0),
                             design.tfPhase[i] * kRadiansPerDegree);
  }
  s.timedomainSettings.Compute(s, response.data());
}

void RenderGraphs(TGenFilter& design, const std::filesystem::path& dir, RenderResult& result,
                  std::ostream& err) {
  // One graph assignment serves the plots and the file names.
  const GraphAssignment assignment = design.UpdateGraphs();
  GraphPlots plots;
  plots.AttachSettings(design);
  plots.AttachBoxes(design);
  plots.Apply(design, assignment);
  for (int page = 0; page < GP_COUNT; ++page) {
    // Pages without a curve are skipped but the others keep their index, so the numbers in the
    // file names can have gaps.
    if (!plots.HasCurve(page)) continue;
    QImage image(GraphPlots::kLogicalWidth, GraphPlots::kLogicalHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawPlotToImage(plots.plot(page), image);
    SavePng(image, dir / GraphPageFileName(page, assignment.pages[page].caption), result, err);
  }
  // Only after the last page is drawn, since the loop still uses the plots.
  plots.Detach();
}

}  // namespace

const char* RenderUsage() {
  return "usage: quenor-render FILE.kav [--design NICK] [--out DIR] [--mode simulate|edit]\n"
         "                    [--time-source total|tf]\n"
         "       quenor-render --tool-icons [--out DIR]\n"
         "  Simulates the design (the first one, or the one named) and writes\n"
         "  DIR/schematic-pageN.png for every page with components and\n"
         "  DIR/pageNN-<caption>.png for every graph page with a curve.\n"
         "  --time-source tf feeds the transfer function to the time view.\n"
         "  --tool-icons writes DIR/tool-<button>.png for every tool button.\n";
}

// Options are written as they are met, so after a false return they may be partly filled.
bool ParseRenderArgs(const std::vector<std::string>& args, RenderOptions& options,
                     std::ostream& err) {
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    const bool takesValue =
        arg == "--design" || arg == "--out" || arg == "--mode" || arg == "--time-source";
    if (takesValue) {
      if (k + 1 >= args.size()) {
        err << "quenor-render: " << arg << " needs a value\n" << RenderUsage();
        return false;
      }
      // The next argument is taken as the value whatever it looks like, even with a leading dash,
      // and is skipped by the loop.
      const std::string& value = args[++k];
      if (arg == "--design") {
        options.design = value;
      } else if (arg == "--out") {
        options.outDir = value;
      } else if (arg == "--mode" && (value == "simulate" || value == "edit")) {
        options.editMode = value == "edit";
      } else if (arg == "--time-source" && (value == "total" || value == "tf")) {
        options.timeFromTransfer = value == "tf";
      } else {
        // Reached only by --mode and --time-source, whose values are checked in the conditions
        // above; --design and --out accept any text.
        err << "quenor-render: bad value for " << arg << ": " << value << '\n' << RenderUsage();
        return false;
      }
    } else if (arg == "--tool-icons") {
      options.toolIcons = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      err << "quenor-render: unknown option " << arg << '\n' << RenderUsage();
      return false;
    } else if (options.file.empty()) {
      // A lone "-" also counts as a file name, because an option needs at least one character
      // after the dash.
      options.file = arg;
    } else {
      err << "quenor-render: more than one file given\n" << RenderUsage();
      return false;
    }
  }
  // The two sides differ in just the two bad cases: icons wanted together with a file, or neither
  // icons nor a file.
  if (options.toolIcons != options.file.empty()) {
    err << RenderUsage();
    return false;
  }
  return true;
}

std::string GraphPageFileName(int page, const std::string& caption) {
  std::string name = caption;
  for (char& ch : name) {
    // std::tolower is undefined for negative values, which a plain char can have, hence the cast
    // to unsigned char.
    ch = ch == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  const std::string number = (page < 10 ? "0" : "") + std::to_string(page);
  return "page" + number + "-" + name + ".png";
}

bool LoadAndSimulate(const RenderOptions& options, AppContext& context, LoadedDesign& loaded,
                     std::ostream& err) {
  loaded.read = ReadProjectFile(options.file, context);
  if (!loaded.read.opened || loaded.read.designs.empty()) {
    err << "error: cannot read a design from " << options.file << '\n';
    return false;
  }
  // Points into loaded.read, which owns the designs, so the pointer is good only as long as that
  // list is kept.
  loaded.design = loaded.read.designs.front().get();
  if (!options.design.empty()) {
    loaded.design = nullptr;
    // The search does not stop at a match: of several designs with the same nickname the last one
    // is taken.
    for (auto& d : loaded.read.designs) {
      if (d->nickName == options.design) loaded.design = d.get();
    }
    if (!loaded.design) {
      err << "error: no design named \"" << options.design << "\" in " << options.file << '\n';
      return false;
    }
  }
  TGenFilter& design = *loaded.design;
  // The point count comes from the design's active range, held between 2 and the maximum, and is
  // set before the rebuild and the simulation that work with it.
  SetFreqPointCount(std::clamp(design.Settings().activeRange->nPoint, 2, kMaxFreqPoints));
  SetFreqStep(1);
  design.RebuildNetwork();
  design.editMode = false;
  design.Simulate(true);
  if (options.timeFromTransfer) ComputeTimeResponseFromTransfer(design);
  // The simulation always runs with edit mode off; the mode asked for is set afterwards and
  // affects only the drawing.
  design.editMode = options.editMode;
  return true;
}

RenderResult RenderDesign(TGenFilter& design, const RenderOptions& options, std::ostream& err) {
  RenderResult result;
  std::error_code ec;
  const std::filesystem::path dir(options.outDir);
  // This overload does not throw. A folder that could not be made shows up as failed saves in
  // SavePng.
  std::filesystem::create_directories(dir, ec);
  RenderSchematic(design, dir, result, err);
  RenderGraphs(design, dir, result, err);
  return result;
}

RenderResult RenderToolIcons(const std::string& outDir, std::ostream& err) {
  RenderResult result;
  std::error_code ec;
  const std::filesystem::path dir(outDir);
  std::filesystem::create_directories(dir, ec);
  for (const SchematicTool& tool : SchematicTools()) {
    const QImage icon = SchematicToolIcon(tool.typeId).pixmap(48, 48).toImage();
    SavePng(icon, dir / (std::string("tool-") + tool.name + ".png"), result, err);
  }
  return result;
}

RenderResult RunRender(const RenderOptions& options, AppContext& context, std::ostream& err) {
  LoadedDesign loaded;
  // On a failed load nothing has been written yet: the result has exit code 1 and an empty file
  // list.
  if (!LoadAndSimulate(options, context, loaded, err)) {
    RenderResult failed;
    failed.exitCode = 1;
    return failed;
  }
  return RenderDesign(*loaded.design, options, err);
}
