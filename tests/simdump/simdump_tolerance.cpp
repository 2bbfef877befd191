/*
 * Runs one design's tolerance analysis to its end, then writes the results as two exported pages
 * and one CSV. The seed feeds the random source handed to the analysis, and the finished analysis
 * object supplies all three files. The first file that fails ends the run with false, leaving
 * those already written in place.
 */
#include "simdump_tolerance.h"

#include <filesystem>
#include <fstream>
#include <ostream>

#include "core/document/gen_filter.h"
#include "core/document/number_text.h"
#include "core/support/random.h"
#include "simdump_csv.h"
#include "tools/tolerance/tol_analysis.h"

namespace {

// Cuts the last four characters, so CsvFileName must return a name ending in an extension of that
// length, such as ".csv".
std::string Stem(int position, const std::string& nickName) {
  const std::string name = CsvFileName(position, nickName);
  return name.substr(0, name.size() - 4);
}

void WriteToleranceCsv(const TolAnalysis& tol, std::ostream& out) {
  out << "f,splNominal,splMin,splMax,zNominal,zMin,zMax\n";
  for (int i = 0; i < tol.pointCount; ++i) {
    const double row[] = {tol.freq[i],           tol.splNominal[i], tol.splMin[i],
                          tol.splMax[i],         tol.impedanceNominal[i], tol.impedanceMin[i],
                          tol.impedanceMax[i]};
    for (std::size_t k = 0; k < std::size(row); ++k) out << (k ? "," : "") << FmtSci(row[k], 16);
    out << '\n';
  }
}

}  // namespace

bool RunToleranceDump(TGenFilter& design, int position, const std::string& outDir,
                      std::uint32_t seed, std::ostream& out, std::ostream& err) {
  TolAnalysis tol;
  TRandom random(seed);
  // Edit mode is off only during the run; the caller's setting is put back before any file is
  // written.
  const bool editMode = design.editMode;
  design.editMode = false;
  tol.Start(design, random);
  // Step does the work and returns true once finished, so the body stays empty.
  while (!tol.Step()) {
  }
  tol.Stop();
  design.editMode = editMode;
  out << "runs=" << FmtInt(tol.runCount) << " exhaustive=" << FmtInt(tol.exhaustive) << '\n';

  const std::filesystem::path dir(outDir);
  const std::string stem = Stem(position, design.nickName);
  for (auto [suffix, page] : {std::pair{"-spl.tol", TolAnalysis::Page::Spl},
                              std::pair{"-impedance.tol", TolAnalysis::Page::Impedance}}) {
    const std::string path = (dir / (stem + suffix)).string();
    const WriteResult written = tol.ExportFile(path, page);
    if (!written.ok) {
      err << "error: cannot write " << path << ": " << written.reason << '\n';
      return false;
    }
  }
  std::ofstream csv(dir / (stem + ".tol.csv"), std::ios::binary);
  if (csv) WriteToleranceCsv(tol, csv);
  // A stream that failed to open stays failed through flush, so this one test catches open and
  // write errors alike.
  if (csv.flush()) return true;
  err << "error: cannot write " << (dir / (stem + ".tol.csv")).string() << '\n';
  return false;
}
