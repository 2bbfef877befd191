/*
 * Parses the command line of the dump tool and carries out the run it describes. One read of the
 * project file feeds each mode: emulation returns early, an optimizer run changes its design
 * before the file is saved, and the remaining designs go through either the tolerance run or
 * simulation and CSV output. The frequency grid is global state, so a design's grid must be set
 * before it is computed, and its tables must be written before the next design replaces that grid.
 * Failures return at once, while a singular design only changes the final exit code.
 */
#include "simdump.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/document/prompter.h"
#include "core/curves/data.h"
#include "simdump_csv.h"
#include "simdump_report.h"
#include "simdump_optimize.h"
#include "simdump_tolerance.h"
#include "simdump_emulate.h"

namespace {

// The grid of a design becomes the one every loop runs over.
void UseGridOf(const TGenFilter& design) {
  // The clamp keeps at least two points and stays within kMaxFreqPoints: a stored count of 1
  // becomes 2.
  SetFreqPointCount(std::clamp(design.Settings().activeRange->nPoint, 2, kMaxFreqPoints));
  // With a step of 1 the loops visit every grid index, so the tables have one row per point.
  SetFreqStep(1);
}

// Simulates a design even when it was saved in edit mode, leaving the flag
// as it was read.
SimulationStatus SimulateForDump(TGenFilter& design) {
  UseGridOf(design);
  // The flag is put back after the run because the design may still be saved or examined, and a
  // dump should not alter what was read.
  const bool editMode = design.editMode;
  design.editMode = false;
  const SimulationStatus status = design.Simulate(true);
  design.editMode = editMode;
  return status;
}

// Tests the stream once, after the flush: a failed open leaves the stream in a failed state, so
// the same check catches opening, writing and flushing. Binary mode keeps the line feeds as
// written on every platform.
bool WriteCsvFile(const TGenFilter& design, const std::filesystem::path& path,
                  const std::vector<CsvColumn>& extra, std::ostream& err) {
  std::ofstream file(path, std::ios::binary);
  if (file) WriteDesignCsv(design, file, extra);
  if (file.flush()) return true;
  err << "error: cannot write " << path.string() << '\n';
  return false;
}

// The reference and power-weighting curves a design names but could not read.
std::vector<std::string> UnreadSettingsCurves(const TGenFilter& design) {
  std::vector<std::string> names;
  const TGenSettings& st = design.Settings();
  const std::pair<const std::string*, const TData*> curves[] = {
      {&st.refSettings.fileName, st.refSettings.data.get()},
      {&st.powerSettings.fileName, st.powerSettings.data.get()}};
  for (auto [name, data] : curves) {
    // A curve is reported only if it has a name without '*', its data object exists and that
    // object is not valid. An empty name means no curve was asked for.
    if (!name->empty() && name->find('*') == std::string::npos && data && !data->valid)
      names.push_back(*name);
  }
  return names;
}

// One more CSV file of a design; false (after a message) when it could not
// be written.
bool WriteExtraCsv(const std::filesystem::path& path, const TGenFilter& design,
                   void (*write)(const TGenFilter&, std::ostream&), std::ostream& err) {
  // Works like WriteCsvFile, but takes the writer as a function pointer, so the curves, time and
  // polar tables share one way of opening and checking.
  std::ofstream file(path, std::ios::binary);
  if (file) write(design, file);
  if (file.flush()) return true;
  err << "error: cannot write " << path.string() << '\n';
  return false;
}

// Nine digits at most, so the largest value, 999999999, fits an int and a 32-bit seed and the
// later stoi and stoul cannot overflow. Signs, blanks and the empty text are refused.
bool IsDigits(const std::string& text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

const char* SimDumpUsage() {
  return "usage: quenor-simdump FILE.kav [--design NICKNAME] [--out DIR|-] [--save OUT.kav]"
         " [--curves] [--polar]\n"
         "       [--tolerance [--seed S]]\n"
         "       [--design NICKNAME --optimize PRESETS.kav#NAME [--passes N@STEP[,N@STEP...]]\n"
         "        [--seed S] [--save OUT.kav]]\n"
         "       [--design NICKNAME] --emulate IN.wav OUT.wav [--block N] [--format float32|int16]\n"
         "        [--seed S]\n"
         "  Simulates every design of the file (or the one named) and writes\n"
         "  DIR/<n>-<nickname>.csv per design (DIR defaults to \".\"; \"-\" writes the\n"
         "  selected design to stdout). Columns: f, zMag, zPhase, splMag, splPhase,\n"
         "  tfMag, tfPhase and probe<k> for every valid shown probe (k as in the file).\n"
         "  --save writes the file back as read; alone it simulates nothing.\n"
         "  --curves also writes DIR/<n>-<nickname>.curves.csv: f, then one column\n"
         "  <component>:<curve> per component curve; and DIR/<n>-<nickname>.time.csv:\n"
         "  t (ms), then the time-domain page's signal as it shows it, named impulse,\n"
         "  step, energyTime or squareWave by the design's time settings.\n"
         "  --polar also writes DIR/<n>-<nickname>.polar.csv: angle, then one column\n"
         "  f<k> (dB) per enabled polar slot k.\n"
         "  --tolerance runs the tolerance analysis of each design instead: every\n"
         "  corner of up to 8 toleranced values, random corners (seeded by S,\n"
         "  default 1) beyond; writes DIR/<n>-<nickname>-spl.tol and -impedance.tol\n"
         "  as the program exports them, DIR/<n>-<nickname>.tol.csv (f, then the\n"
         "  nominal, min and max of SPL and of |Z|) and prints \"runs=R exhaustive=E\".\n"
         "  --optimize starts the optimizer on the design with the preset NAME of\n"
         "  PRESETS.kav, runs N passes at each step size (default 200@0.02; the\n"
         "  random factors seeded by S) and stops it; prints \"<designator>=value\"\n"
         "  per optimised part and \"E=error\", then dumps (and with --save writes)\n"
         "  the design as it was left, its CSV with the columns target, peqTarget,\n"
         "  phaseTarget, targetShown, summed, response and responsePhase added;\n"
         "  0 passes dump the design as it started. Needs --design.\n"
         "  --emulate runs the crossover emulator offline on the design named (or the\n"
         "  file's first): designs every emulated driver's filter for IN.wav's rate\n"
         "  and blocks of N frames (default 512; FIR size 2N), plays IN.wav through\n"
         "  the engine and writes the ten logical outputs as the 10-channel OUT.wav\n"
         "  (float32 full scale 1.0 or int16; noise and dither seeded by S).\n"
         "  Exit code 0: every design solved; 1: unreadable file, unknown nickname or\n"
         "  bad arguments; 2: a design was singular.\n";
}

// Walks the arguments once. An option with a value moves k past it, so the loop does not meet the
// value again as a file name. Rules that involve several options wait until the loop is over,
// which makes the order of the options irrelevant. On a false return, options may already be
// partly filled.
bool ParseSimDumpArgs(const std::vector<std::string>& args, SimDumpOptions& options,
                      std::ostream& err) {
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    // Tells only that another word follows. A word starting with '-' counts as well, which lets
    // "--out -" through.
    const bool hasValue = k + 1 < args.size();
    if (arg == "--curves") {
      options.curves = true;
      continue;
    }
    if (arg == "--polar") {
      options.polar = true;
      continue;
    }
    if (arg == "--tolerance") {
      options.tolerance = true;
      continue;
    }
    if (arg == "--seed") {
      // The digits are checked before the conversion, because stoul throws on text that holds no
      // number.
      if (!hasValue || !IsDigits(args[k + 1])) {
        err << "quenor-simdump: --seed needs a whole number\n" << SimDumpUsage();
        return false;
      }
      options.seed = static_cast<std::uint32_t>(std::stoul(args[++k]));
      continue;
    }
    if (arg == "--emulate") {
      // Both values must exist: for "a.kav --emulate in.wav out.wav" k is 1 and the size 4, so k +
      // 2 = 3 is still a valid index.
      if (k + 2 >= args.size()) {
        err << "quenor-simdump: --emulate needs IN.wav and OUT.wav\n" << SimDumpUsage();
        return false;
      }
      options.emulateIn = args[++k];
      options.emulateOut = args[++k];
      continue;
    }
    if (arg == "--block") {
      const bool ok = hasValue && IsDigits(args[k + 1]) && args[k + 1].size() <= 5;
      // A refused text becomes 0, which fails the range test below, so a single message covers
      // every bad value. A power of two shares no bit with its predecessor: 512 & 511 is 0, while
      // 768 & 767 is 512 and is refused.
      const int block = ok ? std::stoi(args[k + 1]) : 0;
      // A power of two the engine can run.
      if (block < 64 || block > 8192 || (block & (block - 1)) != 0) {
        err << "quenor-simdump: --block needs a power of two in 64..8192\n" << SimDumpUsage();
        return false;
      }
      options.block = block;
      // The value was only looked at so far; this steps over it.
      ++k;
      continue;
    }
    if (arg == "--format") {
      if (!hasValue || (args[k + 1] != "float32" && args[k + 1] != "int16")) {
        err << "quenor-simdump: --format is float32 or int16\n" << SimDumpUsage();
        return false;
      }
      options.float32 = args[++k] == "float32";
      continue;
    }
    if (arg == "--optimize" || arg == "--passes") {
      if (!hasValue) {
        err << "quenor-simdump: " << arg << " needs a value\n" << SimDumpUsage();
        return false;
      }
      (arg == "--optimize" ? options.optimize : options.passes) = args[++k];
      continue;
    }
    if (arg == "--design" || arg == "--out" || arg == "--save") {
      if (!hasValue) {
        err << "quenor-simdump: " << arg << " needs a value\n" << SimDumpUsage();
        return false;
      }
      const std::string& value = args[++k];
      if (arg == "--design") {
        options.design = value;
        // A separate flag, since the nickname itself may be empty: --design "" selects the designs
        // without a nickname, not all of them.
        options.designGiven = true;
      } else if (arg == "--out") {
        options.outDir = value;
        options.outGiven = true;
      } else {
        options.savePath = value;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      err << "quenor-simdump: unknown option " << arg << '\n' << SimDumpUsage();
      return false;
    } else if (options.file.empty()) {
      // A lone "-" has no second character, so it is not taken for an option and lands here as a
      // file name.
      options.file = arg;
    } else {
      err << "quenor-simdump: more than one file given\n" << SimDumpUsage();
      return false;
    }
  }
  // Also reached with no arguments at all; the usage text is then the whole message.
  if (options.file.empty()) {
    err << SimDumpUsage();
    return false;
  }
  std::vector<OptimizePhase> phases;
  // The phases parsed here serve only as a check and are dropped; RunSimDump parses the text
  // again. Without --optimize the passes are not examined.
  if (!options.optimize.empty() && (!options.designGiven || !ParsePasses(options.passes, phases))) {
    err << "quenor-simdump: --optimize needs --design and passes N@STEP with STEP in 0.001..0.1\n";
    return false;
  }
  // The tolerance run writes its results into a directory, and "-" would be taken for the name of
  // one.
  if (options.tolerance && options.outDir == "-") {
    err << "quenor-simdump: --tolerance writes files; --out - does not fit\n";
    return false;
  }
  return true;
}

// Expects options that ParseSimDumpArgs accepted. Returns one of the SimDumpExit codes.
int RunSimDump(const SimDumpOptions& options, AppContext& context, std::ostream& out,
               std::ostream& err) {
  // Forgets the names from an earlier read on the same context, so that only files missed by this
  // one are reported.
  context.missingFiles.clear();
  ProjectReadResult read = ReadProjectFile(options.file, context);
  if (!read.opened || read.designs.empty()) {
    err << "error: cannot read a design from " << options.file;
    if (!read.refusal.empty()) err << ": " << read.refusal;
    err << '\n';
    return kSimDumpFailed;
  }
  // A curve read twice while opening (block, then grid) is named once. The
  // program does not list the settings' own curves (reference, power
  // weighting) that failed; the dump names them too.
  std::vector<std::string> missingFiles = context.missingFiles;
  for (const auto& design : read.designs) {
    for (const std::string& name : UnreadSettingsCurves(*design)) missingFiles.push_back(name);
  }
  std::vector<std::string> named;
  // The search through the names already printed keeps the order of first appearance: a, b, a is
  // reported as a, b.
  for (const std::string& missing : missingFiles) {
    if (std::find(named.begin(), named.end(), missing) != named.end()) continue;
    named.push_back(missing);
    err << "missing file: " << missing << '\n';
  }

  // Positions count from 1 in file order; the selection keeps them.
  std::vector<int> selected;
  // Indexes from 0 are stored and 1 is added where a label or file name is made. Several designs
  // may share a nickname, and then all of them are selected.
  for (int k = 0; k < static_cast<int>(read.designs.size()); ++k) {
    if (!options.designGiven || read.designs[k]->nickName == options.design) selected.push_back(k);
  }
  // Past this check selected has at least one entry: without --design it holds every design, and
  // an empty file was refused above. The calls of selected.front() below rely on that.
  if (options.designGiven && selected.empty()) {
    err << "error: no design named \"" << options.design << "\" in " << options.file << '\n';
    return kSimDumpFailed;
  }

  if (!options.emulateIn.empty()) {
    TGenFilter& design = *read.designs[selected.front()];
    SimulateForDump(design);
    EmulateDumpOptions emulate;
    emulate.inWav = options.emulateIn;
    emulate.outWav = options.emulateOut;
    emulate.block = options.block;
    emulate.float32 = options.float32;
    emulate.seed = options.seed;
    // Emulation ends the run here, so the optimizer, save, tolerance and CSV steps do not take
    // place with it.
    return RunEmulateDump(design, emulate, err) ? kSimDumpOk : kSimDumpFailed;
  }

  // The optimizer's curves join the CSV of the design it ran on.
  std::vector<CsvColumn> optimizerColumns;
  if (!options.optimize.empty()) {
    std::vector<OptimizePhase> phases;
    ParsePasses(options.passes, phases);
    TGenFilter& design = *read.designs[selected.front()];
    // The optimizer does not go through SimulateForDump at this point, so the grid has to be set
    // separately.
    UseGridOf(design);
    if (!RunOptimizeDump(design, options.optimize, phases, options.seed, out, err,
                         optimizerColumns))
      return kSimDumpFailed;
  }

  // Saving comes after the optimizer, so the file holds the values it left behind, and before the
  // simulations below.
  if (!options.savePath.empty()) {
    // All designs go back into the file, not only the selected ones. These pointers are borrowed;
    // read.designs keeps ownership.
    std::vector<TGenFilter*> designs;
    for (auto& d : read.designs) designs.push_back(d.get());
    if (!WriteProjectFile(options.savePath, designs, context.prompter())) {
      err << "error: cannot write " << options.savePath << '\n';
      return kSimDumpFailed;
    }
    // Without an explicit --out the run is complete once the file is saved, and nothing below is
    // simulated or written.
    if (!options.outGiven) return kSimDumpOk;
  }

  const bool toStdout = options.outDir == "-";
  // Two tables on one stream could not be told apart, so exactly one design must be selected.
  if (toStdout && selected.size() != 1) {
    err << "error: --out - writes one design; choose it with --design\n";
    return kSimDumpFailed;
  }
  std::error_code ec;
  // The error code is not examined: if the directory cannot be made, opening the first file in it
  // fails and gives the message. A directory that already exists is no error.
  if (!toStdout) std::filesystem::create_directories(options.outDir, ec);

  int exitCode = kSimDumpOk;
  // A named empty vector lets the conditional below bind a reference to either list without a
  // copy.
  const std::vector<CsvColumn> noColumns;
  for (int k : selected) {
    TGenFilter& design = *read.designs[k];
    const std::string label = DesignLabel(k + 1, design);
    if (options.tolerance) {
      UseGridOf(design);
      if (!RunToleranceDump(design, k + 1, options.outDir, options.seed, out, err))
        return kSimDumpFailed;
      continue;
    }
    const SimulationStatus status = SimulateForDump(design);
    ReportNetworkWarnings(design, label, err);
    ReportSolveWarnings(design, status, label, err);
    // The singular design is still written. The code is never set back, so a later design that
    // solves does not hide it, but a failed write returns kSimDumpFailed instead.
    if (status.singular) exitCode = kSimDumpSingular;
    // Only the first selected design was optimised, so only its table gets the added columns.
    const std::vector<CsvColumn>& extra = k == selected.front() ? optimizerColumns : noColumns;
    // On stdout just the main table is written; the curves and polar tables need a directory.
    if (toStdout) {
      WriteDesignCsv(design, out, extra);
    } else if (!WriteCsvFile(design, std::filesystem::path(options.outDir) /
                                          CsvFileName(k + 1, design.nickName), extra, err)) {
      return kSimDumpFailed;
    } else {
      const std::filesystem::path dir(options.outDir);
      // The || stops at the first failure, so the time table is not tried once the curves table
      // could not be written.
      if (options.curves && (!WriteExtraCsv(dir / CurvesFileName(k + 1, design.nickName), design,
                                            WriteCurvesCsv, err) ||
                             !WriteExtraCsv(dir / TimeFileName(k + 1, design.nickName), design,
                                            WriteTimeCsv, err)))
        return kSimDumpFailed;
      if (options.polar && !WriteExtraCsv(dir / PolarFileName(k + 1, design.nickName), design,
                                          WritePolarCsv, err))
        return kSimDumpFailed;
    }
  }
  return exitCode;
}
