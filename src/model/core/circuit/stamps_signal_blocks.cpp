#include "core/components/active_delay.h"
#include "core/components/active_gain.h"
#include "core/components/active_summer.h"
#include "core/components/block_response.h"
#include "core/components/component_types.h"
#include "stamp_table.h"

// Group E, pass 5: every signal block drives its output as an ideal voltage
// source with its own extra unknown (row u states V(out) = H·inputs, the
// output node's row takes +1 in column u), so a passive load on an output
// is solved like any other. Inputs get 1e-9 S to ground. A block whose
// output is faulted (on ground, or not the node's first driver) keeps its
// row and stamps only its input ties.

namespace {

void StampFollowing(TStampWriter& a, const TStampSite& s, int out, int in, TComplex h) {
  a.TieToGround(s.row[in], kTieConductance);
  if (!s.drives) return;
  a.Add(s.u, s.row[out], 1.0);
  a.Sub(s.u, s.row[in], h);
  a.Add(s.row[out], s.u, 1.0);
}

// H(i) from the block's response array.
void StampResponseBlock(TStampWriter& a, const TStampSite& s, int i) {
  StampFollowing(a, s, 2, 1, s.response ? s.response[i] : TComplex());
}

void BindResponseBlock(TStampSite& s) {
  auto* block = dynamic_cast<TBlockResponse*>(s.component);
  s.response = block ? block->ResponseArray() : nullptr;
  if (block) block->SetCurrentIndex(s.firstIndex);
}

// 62: the delay's response D(i). A stored set's delay has no response
// array (its parts get theirs when recalled): its network is only laid out.
void StampDelay(TStampWriter& a, const TStampSite& s, int i) {
  StampFollowing(a, s, TDelayComponent::kOutputPin, 1, s.response ? s.response[i] : TComplex());
}

void BindDelay(TStampSite& s) {
  auto* delay = static_cast<TDelayComponent*>(s.component);
  s.response = delay->response;
  delay->currentIndex = s.firstIndex;
  delay->outputNode = s.node[TDelayComponent::kOutputPin];
}

// 63: g = Re + j·Im of the current record.
void StampGain(TStampWriter& a, const TStampSite& s, int) {
  const auto* gain = static_cast<const TGainComponent*>(s.component);
  StampFollowing(a, s, TGainComponent::kOutputPin, 1, gain->Gain());
}

void BindGain(TStampSite& s) {
  static_cast<TGainComponent*>(s.component)->currentIndex = s.firstIndex;
}

// 60, 61: V(pin 1) = V(pin 2) + V(pin 3) (+ V(pin 4)).
void StampSummer(TStampWriter& a, const TStampSite& s, int) {
  const int inputs = s.component->lastPinIndex;
  for (int k = 2; k <= inputs; ++k) a.TieToGround(s.row[k], kTieConductance);
  if (!s.drives) return;
  a.Add(s.u, s.row[1], 1.0);
  for (int k = 2; k <= inputs; ++k) a.Sub(s.u, s.row[k], 1.0);
  a.Add(s.row[1], s.u, 1.0);
}

void BindSummer(TStampSite& s) {
  auto* sum = static_cast<TSumComponent*>(s.component);
  sum->currentIndex = s.firstIndex;
  sum->outputNode = s.node[TSumComponent::kOutputPin];
}

}  // namespace

TStampKind ResponseBlockStamp() { return TStampKind{kPassSignalBlock, 1, StampResponseBlock, BindResponseBlock}; }

void AddSignalBlockStamps(TStampTable& table) {
  table.Set(CT_SUM2, TStampKind{kPassSignalBlock, 1, StampSummer, BindSummer});
  table.Set(CT_SUM3, TStampKind{kPassSignalBlock, 1, StampSummer, BindSummer});
  table.Set(CT_DELAY, TStampKind{kPassSignalBlock, 1, StampDelay, BindDelay});
  table.Set(CT_GAIN, TStampKind{kPassSignalBlock, 1, StampGain, BindGain});
}
