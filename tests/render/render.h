#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "core/document/project_file.h"

class AppContext;
class TGenFilter;

// quenor-render: draws a design's schematic pages and graph pages into PNG
// files, to look at and to check by test what a user would see.
struct RenderOptions {
  std::string file;
  std::string design;        // nickname; empty: the first design
  std::string outDir = ".";
  bool editMode = false;     // --mode edit: the schematic as in edit mode
  bool timeFromTransfer = false;  // --time-source tf
  bool toolIcons = false;    // --tool-icons: the tool buttons' pictures, no file
};

const char* RenderUsage();
// False (after a message on err) for arguments that do not fit the usage.
bool ParseRenderArgs(const std::vector<std::string>& args, RenderOptions& options,
                     std::ostream& err);

struct RenderResult {
  int exitCode = 0;                 // 0 written, 1 failed
  std::vector<std::string> files;   // in the order written
};

// The file's designs and the one chosen, rebuilt and simulated, with the
// time view computed.
struct LoadedDesign {
  ProjectReadResult read;
  TGenFilter* design = nullptr;
};
bool LoadAndSimulate(const RenderOptions& options, AppContext& context, LoadedDesign& loaded,
                     std::ostream& err);
// Writes the pictures of a simulated design.
RenderResult RenderDesign(TGenFilter& design, const RenderOptions& options, std::ostream& err);

// Loads, rebuilds and simulates the design, then writes
// schematic-pageN.png for every page holding components and
// pageNN-<caption>.png for every graph page with a curve. Needs a
// QGuiApplication.
RenderResult RunRender(const RenderOptions& options, AppContext& context, std::ostream& err);

// Writes tool-<button>.png (48 x 48) for every tool button of the
// schematic, hidden ones included, in table order. Needs a QGuiApplication
// and the kinds' windows registered (RegisterAllUis).
RenderResult RenderToolIcons(const std::string& outDir, std::ostream& err);

// The file name of a graph page: "page05-xfer-func.png".
std::string GraphPageFileName(int page, const std::string& caption);
