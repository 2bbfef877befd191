#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class AppContext;

// quenor-simdump: loads a project file through the normal reader, simulates
// its designs and writes their curves as CSV, for round-trip checks and
// comparisons with other simulators.
struct SimDumpOptions {
  std::string file;
  std::string design;     // nickname; empty: every design
  bool designGiven = false;
  std::string outDir = ".";
  bool outGiven = false;  // "-": the one selected design to stdout
  std::string savePath;   // write the loaded file back here
  bool curves = false;    // also <n>-<nickname>.curves.csv with every component curve
  bool polar = false;     // also <n>-<nickname>.polar.csv with the polar levels
  bool tolerance = false; // a tolerance run per design instead of the CSV
  std::uint32_t seed = 1; // of the random corners and of the optimizer
  std::string optimize;   // PRESETS.kav#NAME: an optimizer run of the design
  std::string passes = "200@0.02";
  std::string emulateIn;   // --emulate IN.wav OUT.wav: the emulator offline
  std::string emulateOut;
  int block = 512;         // of the emulator's blocks
  bool float32 = true;     // --format float32 (default) or int16
};

enum SimDumpExit { kSimDumpOk = 0, kSimDumpFailed = 1, kSimDumpSingular = 2 };

// The usage text, ending in a line feed.
const char* SimDumpUsage();
// False (after a message on err) for arguments that do not fit the usage.
bool ParseSimDumpArgs(const std::vector<std::string>& args, SimDumpOptions& options,
                      std::ostream& err);
// Runs the whole dump: CSV to files or to out, warnings to err. The
// context's prompter hears the reader's own messages.
int RunSimDump(const SimDumpOptions& options, AppContext& context, std::ostream& out,
               std::ostream& err);
