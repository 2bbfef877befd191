#include "core/components/active_generator.h"
#include "core/components/active_opamp.h"
#include "core/components/component_types.h"
#include "stamp_table.h"

// Group B (pass 2) and the op-amp of group D (pass 4). Both are ideal
// voltage sources in the one form every driven output uses: row u states
// the constraint, and the driven node's row takes +1 in column u, u being
// the current from the node into the source.

namespace {

// 40: V(pin 1) = val·vIn.
void StampGenerator(TStampWriter& a, const TStampSite& s, int) {
  if (!s.drives) return;
  a.Add(s.u, s.row[1], 1.0);
  a.Add(s.row[1], s.u, 1.0);
  a.SetRhs(s.u, static_cast<const TGeneratorComponent*>(s.component)->SourceVoltage());
}

void BindGenerator(TStampSite& s) {
  static_cast<TGeneratorComponent*>(s.component)->currentIndex = s.firstIndex;
}

// 41: the nullor V(pin 1) = V(pin 2), output on pin 3. A follower (pins 2
// and 3 on one node) ties pin 1 to ground with 1e-9 S. With pin 1 on ground
// the op-amp keeps its row and stamps nothing.
void StampOpAmp(TStampWriter& a, const TStampSite& s, int) {
  if (s.node[1] == 0) return;
  if (s.node[2] == s.node[3]) a.TieToGround(s.row[1], kTieConductance);
  if (!s.drives) return;
  a.Add(s.u, s.row[1], 1.0);
  a.Sub(s.u, s.row[2], 1.0);
  a.Add(s.row[3], s.u, 1.0);
}

void BindOpAmp(TStampSite& s) {
  auto* op = static_cast<TOPComponent*>(s.component);
  op->pin1OnGround = s.node[1] == 0;
  op->currentIndex = op->pin1OnGround ? 0 : s.firstIndex;
}

}  // namespace

void AddSourceStamps(TStampTable& table) {
  table.Set(CT_GENERATOR, TStampKind{kPassSource, 1, StampGenerator, BindGenerator});
  table.Set(CT_OPAMP, TStampKind{kPassController, 1, StampOpAmp, BindOpAmp});
}
