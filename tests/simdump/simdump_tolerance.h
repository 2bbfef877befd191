#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

class TGenFilter;

// quenor-simdump --tolerance: a whole tolerance run of one design, written
// as DIR/<n>-<nick>-spl.tol and -impedance.tol (the program's export) and
// DIR/<n>-<nick>.tol.csv (f, then nominal/min/max of SPL in dB and of |Z|,
// at full precision, for comparisons). Prints "runs=%d exhaustive=%d".
// False (after a message on err) when a file cannot be written.
bool RunToleranceDump(TGenFilter& design, int position, const std::string& outDir,
                      std::uint32_t seed, std::ostream& out, std::ostream& err);
