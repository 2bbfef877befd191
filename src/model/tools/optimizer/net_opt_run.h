#pragma once
#include <string>

#include "net_opt_objective.h"
#include "net_opt_search.h"
#include "net_opt_source.h"

class TGenFilter;
class TRandom;

// One optimizer run on one design: the response source, the objective and
// the search, with the run's start, stop and timer tick. The owner keeps
// the undo copies and the window.
class NetOptRun {
 public:
  NetOptRun(TGenFilter& design, TRandom& random, NetOptSearchHooks hooks = {});

  TGenFilter& design() { return design_; }
  NetOptObjective& objective() { return objective_; }
  NetOptSearch& search() { return search_; }
  DesignResponseSource& source() { return source_; }
  bool running() const { return search_.running; }

  // Starts a run: the alarms and part directions cleared, FreqStep 5 in
  // fast mode (else 1), the target computed. Refused (false) while the
  // design is in edit mode.
  bool Start(NetOptSettings& s);
  // Ends a run: the parts that are optimizer targets snap their values
  // onto their devices' grids (SnapProcessors), FreqStep 1, the target,
  // every component and the response computed again.
  void Stop(NetOptSettings& s);
  // The timer's tick: false when nothing should run (not running, or the
  // design went into edit mode, which stops the run); true when the owner
  // should run a pass.
  bool Tick(NetOptSettings& s);
  // One pass.
  void Pass(NetOptSettings& s) { search_.Iterate(s); }

  // The frequency step while the design is shown: every 5th point while a
  // fast run is going, else every point.
  static int FreqStepFor(const NetOptSettings& s, bool running) { return s.fast && running ? 5 : 1; }

  // Whether anything of the design is marked for the optimizer.
  static bool HasTargets(TGenFilter& design);
  // Why Start runs nothing on the design, in one line: the schematic in
  // Edit mode, no part a pass could change, or nothing marked. Empty when
  // a run can start.
  static std::string StartRefusal(TGenFilter& design);
  // The parts of the design that take part snap their values to their
  // devices' grids, each as its kind says (TComponentBase::
  // SnapOptimizerValues: the processors' output gain, frequencies, Qs and
  // gains; the delays stay).
  static void SnapProcessors(TGenFilter& design);

 private:
  TGenFilter& design_;
  DesignResponseSource source_;
  NetOptObjective objective_;
  NetOptSearch search_;
};
