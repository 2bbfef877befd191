/*
 * Parses the pass list of an optimizer run and plays it on a design. RunOptimizeDump finds its
 * preset by name, simulates the design and drives one NetOptRun through Start, the passes and
 * Stop, in that order. The preset's settings object is shared by those calls, and its step size is
 * rewritten for each phase. Values, error and curves are read only after Stop.
 */
#include "simdump_optimize.h"

#include <array>
#include <ostream>
#include <utility>
#include <sstream>

#include "core/components/component_array.h"
#include "core/components/passive_component.h"
#include "core/document/data_file.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "core/support/random.h"
#include "simdump_csv.h"
#include "tools/optimizer/net_opt_run.h"
#include "tools/optimizer/net_opt_settings.h"

bool ParsePasses(const std::string& text, std::vector<OptimizePhase>& phases) {
  phases.clear();
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const std::size_t at = item.find('@');
    if (at == std::string::npos || at == 0) return false;
    const std::string count = item.substr(0, at);
    // Digits only, so a sign or a space is refused; seven of them at most keep std::stoi within an
    // int.
    if (count.find_first_not_of("0123456789") != std::string::npos || count.size() > 7) return false;
    const double step = ParseDouble(item.substr(at + 1));
    // The negated form also refuses NaN, which fails both comparisons.
    if (!(step >= 0.001 && step <= 0.1)) return false;
    phases.push_back({std::stoi(count), step});
  }
  return !phases.empty();
}

bool RunOptimizeDump(TGenFilter& design, const std::string& presetRef,
                     const std::vector<OptimizePhase>& phases, std::uint32_t seed, std::ostream& out,
                     std::ostream& err, std::vector<CsvColumn>& columns) {
  // Splitting at the last '#' lets the path contain one, but not the preset name.
  const std::size_t hash = presetRef.rfind('#');
  if (hash == std::string::npos) {
    err << "error: --optimize needs PRESETS.kav#NAME\n";
    return false;
  }
  const std::string path = presetRef.substr(0, hash), name = presetRef.substr(hash + 1);
  std::string bytes;
  if (const DataFileRead read = ReadDataFile(path, bytes); !read) {
    err << "error: cannot read " << path << ": " << read.reason << '\n';
    return false;
  }
  NetOptPresetList presets;
  std::istringstream in(bytes);
  presets.Read(in);
  int found = -1;
  // The loop runs to the end, so of several presets with the same name the last one is taken.
  for (int k = 0; k < presets.count(); ++k)
    if (presets.at(k).nickName == name) found = k;
  if (found < 0) {
    err << "error: no preset named \"" << name << "\" in " << path << '\n';
    return false;
  }
  NetOptSettings& s = presets.at(found);

  design.editMode = false;
  design.Simulate(true);
  TRandom random(seed);
  NetOptRun run(design, random);
  run.Start(s);
  for (const OptimizePhase& phase : phases) {
    s.stepSize = phase.stepSize;
    for (int k = 0; k < phase.passes; ++k) run.Pass(s);
  }
  run.Stop(s);
  const double e = run.objective().ComputeError(s);

  for (TComponentBase* c : design.components.list(CL_RLC)) {
    if (!c->IsOptimizerTarget()) continue;
    // This check guards the static_cast below, which does no checking of its own.
    if (c->typeId != CT_RESISTOR && c->typeId != CT_INDUCTOR && c->typeId != CT_CAPACITOR) continue;
    auto* part = static_cast<TPassiveComponent*>(c);
    out << part->GetValueDisplay().designator << '=' << FmtE9(part->current().val) << '\n';
  }
  out << "E=" << FmtE9(e) << '\n';

  const NetOptObjective& o = run.objective();
  const std::pair<const char*, const std::array<double, NetOptObjective::kPoints>*> curves[] = {
      {"target", &o.target},       {"peqTarget", &o.peqTarget}, {"phaseTarget", &o.phaseTarget},
      {"targetShown", &o.targetShown}, {"summed", &o.summed},   {"response", &o.response},
      {"responsePhase", &o.responsePhase}};
  columns.clear();
  for (const auto& [column, curve] : curves)
    columns.push_back({column, {curve->begin(), curve->end()}});
  return true;
}
