// emu_*: the emulator's filter numerics for the scipy cross-checks.
//   emu_roots      stdin: one polynomial a line (c[0..n-1] of the monic
//                  z^n + c[0] z^(n-1) + ...); out: root,poly,index,re,im
//   emu_cholesky   stdin: n, then n rows of n values, then the n rhs values;
//                  out: x,index,value (or "refused")
//   emu_design     stdin: "key value" lines (fs, type, order, taps, margin,
//                  firsize, ampw, iter, ds, capture, block), then "grid",
//                  then "f re im" lines; designs the target and prints
//                  outcome, coef, section, curve and (capture > 0) the
//                  impulse response taken through the real-time path
//   emu_iir_run    stdin: the lines of a "DFilter" section, then "run n
//                  margin frames gain seed"; out: section rows and
//                  k,inL,inR,outL,outR of seeded noise through the filter
#include <charconv>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/key_value.h"
#include "core/document/text_format.h"
#include "core/support/dpozefilt.h"
#include "core/support/fft.h"
#include "core/support/fft_work.h"
#include "core/support/poly_roots.h"
#include "core/support/pool.h"
#include "core/support/random.h"
#include "dsp/emu_design.h"
#include "dsp/emu_tables.h"
#include "dump_registry.h"

namespace {

// Without a precision, to_chars writes the shortest text that parses back to the same double, so
// 0.1 stays "0.1" and the comparison loses nothing to printing. It needs at most 24 characters,
// which fit the buffer, and adds no terminator, hence the length taken from r.ptr.
std::string Exact(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

// Splits at any whitespace. A blank line gives an empty vector, which callers detect by its size.
std::vector<double> Numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  std::string token;
  while (in >> token) v.push_back(ParseDouble(token));
  return v;
}

// The leading 1 is implied, so the number of coefficients is the degree: "3 2" means z^2 + 3z + 2,
// with roots -1 and -2. Blank lines take no polynomial number, but a failed polynomial does, so
// later numbers still match the input.
int DumpRoots(const std::vector<std::string>&) {
  std::string line;
  int poly = 0;
  while (std::getline(std::cin, line)) {
    const std::vector<double> c = Numbers(line);
    if (c.empty()) continue;
    std::vector<TComplex> roots(c.size());
    if (!poly_roots::FindRoots(c.data(), static_cast<int>(c.size()), roots.data())) {
      std::cout << "root," << poly << ",failed,0,0\n";
    } else {
      for (std::size_t i = 0; i < roots.size(); ++i)
        std::cout << "root," << poly << ',' << i << ',' << Exact(roots[i].real()) << ',' << Exact(roots[i].imag()) << '\n';
    }
    ++poly;
  }
  return 0;
}

int DumpCholesky(const std::vector<std::string>&) {
  int n = 0;
  std::cin >> n;
  // Empty or unreadable input leaves n at 0 and is turned away here too. The upper bound keeps the
  // indices below inside the matrix.
  if (n < 1 || n > poly_roots::kMaxSolve) return 2;
  // The rows are kMaxSolve apart whatever n is, so element (r, c) is at r * kMaxSolve + c; packing
  // them n apart would misplace every row after the first.
  std::vector<double> a(poly_roots::kMaxSolve * poly_roots::kMaxSolve);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) std::cin >> a[static_cast<std::size_t>(r * poly_roots::kMaxSolve + c)];
  std::vector<double> rhs(static_cast<std::size_t>(n));
  for (double& v : rhs) std::cin >> v;
  std::vector<double> x(static_cast<std::size_t>(n), 0.0);
  // A refusal is a result to compare, so it is printed and exits with 0, unlike a bad n.
  if (!poly_roots::CholeskySolve(a.data(), rhs.data(), n, x.data())) {
    std::cout << "refused\n";
    return 0;
  }
  for (int i = 0; i < n; ++i) std::cout << "x," << i << ',' << Exact(x[static_cast<std::size_t>(i)]) << '\n';
  return 0;
}

// Only the first count entries of a cascade are printed. Pole sections come before zero sections,
// then the overall scale.
void PrintSections(const TDPoZeFilt& f) {
  for (const auto& [name, cascade] : {std::pair{"pole", &f.poleCascade}, std::pair{"zero", &f.zeroCascade}}) {
    for (int s = 0; s < cascade->count; ++s) {
      const TFilterSection& sec = cascade->sections[static_cast<std::size_t>(s)];
      std::cout << "section," << name << ',' << sec.order << ',' << Exact(sec.c1) << ',' << Exact(sec.c2) << '\n';
    }
  }
  std::cout << "scale," << Exact(f.scale) << '\n';
}

// A filter on its own pool with the engine's tables and work buffers.
struct Rig {
  TFFT fft;
  TFftWorkBuffers work;
  TDPoZeFiltList pool;
  EmuFreqTables tables;
  std::vector<TComplex> designWork =
      std::vector<TComplex>(static_cast<std::size_t>(DesignContext::kWorkColumns * EmuFreqTables::kPoints));
  std::vector<double> freq;
  // Points the input grid doesn't reach keep the flat target 1 + 0i.
  std::vector<TComplex> target = std::vector<TComplex>(EmuFreqTables::kPoints, TComplex(1, 0));
  // Members are initialised in declaration order, so target must stand above filter, which takes
  // its data pointer. Resizing target or copying a Rig would leave the filter with a pointer to
  // the wrong buffer; callers only overwrite elements.
  TDPoZeFilt filter{nullptr, target.data(), nullptr, &pool};
};

int DumpDesign(const std::vector<std::string>&) {
  Rig rig;
  // Defaults for keys the input leaves out. A line "order 6" splits at its first blank and
  // replaces the 4; a line without a blank is ignored.
  std::map<std::string, double> key{{"fs", 48000}, {"type", 1}, {"order", 4}, {"taps", 8192},
                                    {"margin", 512}, {"firsize", 1024}, {"ampw", 0}, {"iter", 0},
                                    {"ds", 0}, {"capture", 0}, {"block", 512}};
  std::string line;
  while (std::getline(std::cin, line) && line != "grid") {
    const std::size_t blank = line.find(' ');
    if (blank != std::string::npos) key[line.substr(0, blank)] = ParseDouble(line.substr(blank + 1));
  }
  std::vector<TComplex> g;
  while (std::getline(std::cin, line)) {
    const std::vector<double> v = Numbers(line);
    // Short lines are skipped, as are points past kPoints, which would run off the end of target.
    if (v.size() < 3 || rig.freq.size() >= EmuFreqTables::kPoints) continue;
    rig.freq.push_back(v[0]);
    // The frequency has just been pushed, so size() - 1 gives its target the same index.
    rig.target[rig.freq.size() - 1] = {v[1], v[2]};
  }
  const int fs = static_cast<int>(key["fs"]);
  // The tables depend on the frequencies and the sample rate, so they can be built only once the
  // whole grid is read, and before the design uses them.
  BuildFreqTables(rig.tables, rig.freq.data(), static_cast<int>(rig.freq.size()), fs);
  TDPoZeFilt& f = rig.filter;
  f.filterType = static_cast<unsigned char>(key["type"]);
  f.N_IIR = static_cast<int>(key["order"]);
  f.N_CIRC = static_cast<int>(key["taps"]);
  f.useAmpW = key["ampw"] != 0;
  f.useIter = key["iter"] != 0;
  f.useDS = key["ds"] != 0;
  f.mapL = 1;
  f.mapR = 2;
  DesignContext ctx;
  ctx.fs = fs;
  ctx.freq = rig.freq.data();
  ctx.tables = &rig.tables;
  ctx.designWork = rig.designWork.data();
  ctx.causalMargin = static_cast<int>(key["margin"]);
  ctx.firSize = static_cast<int>(key["firsize"]);
  ctx.fft = &rig.fft;
  // The design gets buffers 3 to 6; the real-time path below uses 0 and 1, so the two share none.
  for (int i = 0; i < 4; ++i) ctx.work[static_cast<std::size_t>(i)] = rig.work.buffer(3 + i);
  const DesignOutcome outcome = DesignEmulatorFilter(f, ctx);
  // A failed design is reported here by ok = 0 and its reason; the coefficients, sections and
  // curves are still printed after it.
  std::cout << "outcome," << (outcome.ok ? 1 : 0) << ',' << Exact(outcome.firstStepNorm) << ','
            << outcome.iterations << ',' << outcome.reason << '\n';
  for (int k = 0; k < TDPoZeFilt::kMaxCoeffs; ++k)
    std::cout << "coef," << k << ',' << Exact(f.aCoeff[static_cast<std::size_t>(k)]) << ','
              << Exact(f.bCoeff[static_cast<std::size_t>(k)]) << '\n';
  PrintSections(f);
  for (std::size_t i = 0; i < rig.freq.size(); ++i)
    std::cout << "curve," << i << ',' << Exact(rig.freq[i]) << ',' << Exact(f.targetMag[i]) << ','
              << Exact(f.targetPhase[i]) << ',' << Exact(f.achievedMag[i]) << ',' << Exact(f.achievedPhase[i])
              << '\n';
  const int capture = static_cast<int>(key["capture"]);
  const int block = static_cast<int>(key["block"]);
  if (capture > 0 && block > 0) {
    // The margin must be the one the design was made with, so it is taken from ctx.
    const TFilterRuntime rt{&rig.fft, rig.work.buffer(0), rig.work.buffer(1), ctx.causalMargin};
    std::vector<double> in(static_cast<std::size_t>(block), 0.0);
    std::vector<double> outL(static_cast<std::size_t>(block)), outR(static_cast<std::size_t>(block));
    // Runs whole blocks, rounding up: capture 1000 with block 512 prints 1024 samples.
    for (int done = 0; done < capture; done += block) {
      // The unit impulse is the first sample of the first block; later blocks feed silence, so
      // what they print is the filter's tail. Both inputs get the same signal, but just the left
      // output is printed.
      in[0] = done == 0 ? 1.0 : 0.0;
      f.Process(rt, in.data(), outL.data(), in.data(), outR.data(), block, 1.0);
      for (int k = 0; k < block; ++k)
        std::cout << "impulse," << done + k << ',' << Exact(outL[static_cast<std::size_t>(k)]) << '\n';
    }
  }
  return 0;
}

int DumpIirRun(const std::vector<std::string>&) {
  Rig rig;
  std::ostringstream section;
  std::string line;
  std::vector<double> run;
  while (std::getline(std::cin, line)) {
    if (line.starts_with("run ")) {
      run = Numbers(line.substr(4));
      break;
    }
    section << line << '\n';
  }
  // Also catches input that ended without a "run" line, as run is then still empty.
  if (run.size() < 5) return 2;
  // The closing brace is added here and the header is passed as Load's first argument, so the
  // input needs to hold just the lines between them.
  std::istringstream in(section.str() + "   }\n");
  std::vector<std::string> problems;
  rig.filter.Load("   DFilter", in, &problems);
  // Clears the running state after loading, so that the noise run starts from rest.
  rig.filter.ResetState();
  PrintSections(rig.filter);
  const int n = static_cast<int>(run[0]);
  const int margin = static_cast<int>(run[1]);
  const int frames = static_cast<int>(run[2]);
  const double gain = run[3];
  TRandom random(static_cast<std::uint32_t>(run[4]));
  const TFilterRuntime rt{&rig.fft, rig.work.buffer(0), rig.work.buffer(1), margin};
  std::vector<double> inL(static_cast<std::size_t>(n)), inR(static_cast<std::size_t>(n));
  std::vector<double> outL(static_cast<std::size_t>(n)), outR(static_cast<std::size_t>(n));
  // Whole blocks only, rounding down: 1000 frames with n = 512 run one block and print 512 rows.
  for (int done = 0; done + n <= frames; done += n) {
    for (int k = 0; k < n; ++k) {
      // Left is drawn before right in every frame. Both come from one generator, so changing the
      // order would change both channels for the same seed.
      inL[static_cast<std::size_t>(k)] = random.Next() - 16384.0;
      inR[static_cast<std::size_t>(k)] = random.Next() - 16384.0;
    }
    rig.filter.Process(rt, inL.data(), outL.data(), inR.data(), outR.data(), n, gain);
    // Inputs are printed beside the outputs, so a checker can filter the same samples without
    // reproducing the generator. done + k counts frames across blocks.
    for (int k = 0; k < n; ++k)
      std::cout << "run," << done + k << ',' << Exact(inL[static_cast<std::size_t>(k)]) << ','
                << Exact(inR[static_cast<std::size_t>(k)]) << ',' << Exact(outL[static_cast<std::size_t>(k)]) << ','
                << Exact(outR[static_cast<std::size_t>(k)]) << '\n';
  }
  return 0;
}

// Each object ties a command name to its function when it is constructed, before main runs; the
// names are those listed at the top.
const DumpRegistration kRoots("emu_roots", DumpRoots);
const DumpRegistration kCholesky("emu_cholesky", DumpCholesky);
const DumpRegistration kDesign("emu_design", DumpDesign);
const DumpRegistration kIirRun("emu_iir_run", DumpIirRun);

}  // namespace
