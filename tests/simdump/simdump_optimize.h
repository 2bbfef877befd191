#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class TGenFilter;
struct CsvColumn;

// One phase of an optimizer run: passes at a step size.
struct OptimizePhase {
  int passes = 0;
  double stepSize = 0.02;
};

// Parses "N@STEP[,N@STEP...]"; false when the text does not fit.
bool ParsePasses(const std::string& text, std::vector<OptimizePhase>& phases);

// quenor-simdump --optimize: reads the preset NAME of PRESETS.kav (given as
// "PRESETS.kav#NAME"), starts the optimizer on the design, runs the phases
// and stops it; prints "<designator>=%1.9e" per optimised value in chain
// order, then "E=%1.9e", and hands back the optimizer's curves after Stop
// (target, peqTarget, phaseTarget, targetShown, summed, response,
// responsePhase) for the design's CSV. No passes leave the design as it
// was. False (after a message on err) when the preset cannot be read or
// found.
bool RunOptimizeDump(TGenFilter& design, const std::string& presetRef,
                     const std::vector<OptimizePhase>& phases, std::uint32_t seed, std::ostream& out,
                     std::ostream& err, std::vector<CsvColumn>& columns);
