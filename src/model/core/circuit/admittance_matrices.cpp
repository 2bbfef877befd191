/*
 * Splits a netlist into sub-circuits that share nothing but ground, gives each its own matrix, and
 * gathers the answers in one result vector. The constructor does all the numbering: it finds the
 * node sets, places each stamped part in one, and hands out matrix rows and result indices. After
 * that, a sweep either calls Solve point by point, or SolveLanes for several points followed by
 * one commit per lane. The two roads share one jitter generator, which restarts at grid index 0,
 * so points must be solved in sweep order for both to draw the same numbers. Lane answers may wait
 * inside the matrices, and FinishLanes moves them out before anything solves again.
 */
#include "admittance_matrices.h"

#include <algorithm>
#include <unordered_map>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "connection_faults.h"
#include "netlist.h"

namespace {

// Ground (0) and numbers past maxNode both fail, so a node that passes can index the per-node
// arrays here.
bool IsNode(int node, int maxNode) { return node >= 1 && node <= maxNode; }

}  // namespace

// Every node a generator reaches through component pins, ground excepted.
// Discovery goes on past the tenth sub-circuit so that the dropped ones are
// counted once each.
void TAdmittanceMatrices::FindSubCircuits(const TComponentArray& components, int maxNode,
                                          std::vector<std::vector<int>>& lists) {
  // The components on each node, in list order, each once per run of its
  // pins there: node n's are onNode[begin[n] .. begin[n + 1]).
  std::vector<int> begin(static_cast<std::size_t>(maxNode) + 2, 0);
  // The component that visited each node last: a part with pins on nodes 3, 5 and 3 is visited
  // once for node 3 and once for node 5.
  std::vector<TComponentBase*> last(static_cast<std::size_t>(maxNode) + 1, nullptr);
  const auto forEachOnNode = [&](auto visit) {
    // The counting and filling passes both run this. Without the reset, the last part counted on a
    // node would be skipped when filling.
    std::fill(last.begin(), last.end(), nullptr);
    for (TComponentBase* c : components.list(CL_ALL)) {
      if (!TakesPartInNetlist(*c)) continue;
      for (int k = 1; k <= c->lastPinIndex; ++k) {
        const int node = c->nodeOfPin[k];
        if (IsNode(node, maxNode) && last[node] != c) {
          last[node] = c;
          visit(node, c);
        }
      }
    }
  };
  forEachOnNode([&](int node, TComponentBase*) { ++begin[node + 1]; });
  // Counts were entered one place ahead, so the running sum turns them into starts. With two parts
  // on node 1 and one on node 2, begin goes from 0, 0, 2, 1 to 0, 0, 2, 3: node 1 owns entries 0
  // and 1, node 2 owns entry 2.
  for (int n = 1; n <= maxNode + 1; ++n) begin[n] += begin[n - 1];
  std::vector<TComponentBase*> onNode(static_cast<std::size_t>(begin[maxNode + 1]));
  std::vector<int> cursor(begin.begin(), begin.end() - 1);
  forEachOnNode([&](int node, TComponentBase* c) { onNode[cursor[node]++] = c; });
  std::vector<int> owner(maxNode + 1, -1);
  std::vector<int> queue;
  for (TComponentBase* gen : components.list(CL_GENERATORS)) {
    if (!TakesPartInNetlist(*gen) || gen->lastPinIndex < 1) continue;
    const int g = gen->nodeOfPin[1];
    if (!IsNode(g, maxNode) || owner[g] >= 0) continue;  // on ground, or covered
    const int s = static_cast<int>(lists.size());
    std::vector<int> list{g};
    owner[g] = s;
    queue.assign(1, g);
    while (!queue.empty()) {
      // Taken from the back, so the walk goes depth first; the order is of no matter because the
      // list is sorted afterwards.
      const int node = queue.back();
      queue.pop_back();
      for (int at = begin[node]; at < begin[node + 1]; ++at) {
        const TComponentBase* c = onNode[at];
        for (int q = 1; q <= c->lastPinIndex; ++q) {
          const int next = c->nodeOfPin[q];
          if (!IsNode(next, maxNode) || owner[next] >= 0) continue;
          // Marked when queued, not when taken out, so a node reached through several parts enters
          // the list and the queue once.
          owner[next] = s;
          list.push_back(next);
          queue.push_back(next);
        }
      }
    }
    // The matrix looks nodes up by binary search (HasNode), which needs them in rising order.
    std::sort(list.begin(), list.end());
    lists.push_back(std::move(list));
  }
}

TAdmittanceMatrices::TAdmittanceMatrices(const TCompNode& nodes, TComponentArray& components,
                                         const TStampTable& table) {
  const int maxNode = std::max(0, nodes.GetMaxNode());
  status_.connectionFaults = static_cast<int>(nodes.Faults().size());

  std::vector<std::vector<int>> lists;
  FindSubCircuits(components, maxNode, lists);
  const int built = std::min(static_cast<int>(lists.size()), kMaxSubCircuits);
  status_.subCircuitsDropped = static_cast<int>(lists.size()) - built;
  // Nodes of dropped circuits keep -1 just as unreached nodes do, so later lookups treat them as
  // unsolved.
  subOf_.assign(maxNode + 1, -1);
  for (int s = 0; s < built; ++s) {
    for (int node : lists[s]) subOf_[node] = s;
  }

  // Each driver once, found by its component.
  std::vector<std::pair<const TComponentBase*, bool>> drives;
  for (const TDriverState& d : ClassifyDrivers(components)) drives.emplace_back(d.component, d.drives);
  const auto byComponent = [](const auto& a, const auto& b) {
    // std::less gives a total order even for pointers to unrelated objects, which a plain < does
    // not promise. The flag takes no part, so the search below can probe with any value for it.
    return std::less<const TComponentBase*>()(a.first, b.first);
  };
  std::sort(drives.begin(), drives.end(), byComponent);

  // Each stamped component goes to the sub-circuit of its nodes (a
  // component's nodes never lie in two); the others are bound as unsolved.
  struct Placed {
    const TStampKind* kind;
    TStampCall call;
  };
  std::vector<std::vector<Placed>> placed(built);
  for (TComponentBase* c : components.list(CL_ALL)) {
    if (!TakesPartInNetlist(*c)) continue;
    const TStampKind* kind = table.Find(c->typeId);
    if (!kind) continue;
    TStampCall call{kind->stamp, {}};
    call.plainAdmittance = kind->plainAdmittance;
    call.site.component = c;
    int s = -1;
    for (int k = 1; k <= c->lastPinIndex; ++k) {
      const int node = c->nodeOfPin[k];
      // A pin on no valid node is stored as 0 and so is treated as ground; localOf[0] stays 0,
      // which gives it row 0.
      call.site.node[k] = IsNode(node, maxNode) ? node : 0;
      if (s < 0 && call.site.node[k] != 0) s = subOf_[node];
    }
    const auto d = std::lower_bound(drives.begin(), drives.end(), std::pair<const TComponentBase*, bool>(c, false),
                                    byComponent);
    if (d != drives.end() && d->first == c) call.site.drives = d->second;
    if (s < 0) {
      if (kind->bind) kind->bind(call.site);
      continue;
    }
    placed[s].push_back({kind, call});
  }

  int nextIndex = maxNode + 1;
  std::vector<int> localOf(maxNode + 1, 0);
  for (int s = 0; s < built; ++s) {
    const std::vector<int>& list = lists[s];
    const int nodeCount = static_cast<int>(list.size());
    for (int k = 0; k < nodeCount; ++k) localOf[list[k]] = k + 1;
    std::array<std::vector<TStampCall>, kPassLast + 1> calls;
    int row = nodeCount;
    // Going pass by pass on the outside numbers the extra rows in pass order, and in list order
    // within a pass.
    for (int pass = kPassAdmittance; pass <= kPassLast; ++pass) {
      for (Placed& p : placed[s]) {
        if (p.kind->pass != pass) continue;
        TStampSite& site = p.call.site;
        for (int k = 1; k <= site.component->lastPinIndex; ++k) site.row[k] = localOf[site.node[k]];
        if (p.kind->extraRows > 0) {
          site.u = row + 1;
          // Row and result index advance together. With maxNode 9 and four nodes in the first
          // sub-circuit, its first extra unknown gets row 5 and index 10, the next one row 6 and
          // index 11.
          site.firstIndex = nextIndex + row - nodeCount;
          row += p.kind->extraRows;
        }
        // Binding comes after the rows and indices are set, since it is handed the site; the copy
        // kept for stamping is taken last.
        if (p.kind->bind) p.kind->bind(site);
        calls[pass].push_back(p.call);
      }
    }
    const int extras = row - nodeCount;
    matrices_.push_back(
        std::make_unique<TAdmittanceMatrix>(list, extras, nextIndex, std::move(calls)));
    nextIndex += extras;
    for (int k = 0; k < nodeCount; ++k) localOf[list[k]] = 0;
  }
  result_.assign(nextIndex + 1, TComplex());
  unknownOf_.assign(result_.size(), {-1, 0});
  for (int s = 0; s < built; ++s) {
    // The reverse of ResultIndex, so that a result index leads straight to its matrix and unknown.
    // Ground and nodes outside the built sub-circuits keep -1.
    for (int k = 1; k <= matrices_[s]->nUnknowns(); ++k) unknownOf_[matrices_[s]->ResultIndex(k)] = {s, k};
  }
  pendingLane_.assign(built, -1);
  // Each result index at most once: SetLaneReads allocates nothing.
  laneReads_.reserve(result_.size());
}

int TAdmittanceMatrices::SubCircuitOf(int node) const {
  if (node < 1 || node >= static_cast<int>(subOf_.size())) return -1;
  return subOf_[node];
}

bool TAdmittanceMatrices::TellDroppedOnce() {
  // Does not latch when nothing was dropped.
  if (status_.subCircuitsDropped == 0 || status_.droppedTold) return false;
  status_.droppedTold = true;
  return true;
}

void TAdmittanceMatrices::SetReplay(bool on) {
  for (auto& m : matrices_) m->SetReplay(on);
}

void TAdmittanceMatrices::SetLevelScale(double scale) {
  levelScale_ = scale;
  for (auto& m : matrices_) m->SetLevelScale(scale);
}

void TAdmittanceMatrices::SetExactPivots(bool on) {
  for (auto& m : matrices_) m->SetExactPivots(on);
}

void TAdmittanceMatrices::SetDenseOnly(bool on) {
  for (auto& m : matrices_) m->SetDenseOnly(on);
}

void TAdmittanceMatrices::SolveLanes(int first, int step, int lanes, int node) {
  // The matrices are about to overwrite their lane answers, so any still waiting must reach the
  // result vector first.
  FinishLanes();
  const int only = node != 0 ? SubCircuitOf(node) : -1;
  if ((node != 0 && only < 0) || lanes < 1) return;
  if (first == 0) rng_.Seed(seed_);
  // Point by point, each point draws every solved matrix's jitter in
  // turn: lane l's generator starts l points' draws ahead.
  int drawsPerPoint = 0;
  for (int s = 0; s < count(); ++s) {
    if (node == 0 || s == only) drawsPerPoint += matrices_[s]->JitterDraws();
  }
  // (The lanes past `lanes` draw what lane 0 draws, unused.)
  std::array<std::uint32_t, kLanes> laneState;
  TRandom laneStart = rng_;
  // With two matrices drawing 5 and 7 numbers, a point takes 12, so lane 1 starts 12 draws ahead
  // and lane 2 starts 24 ahead.
  const TRandom::Jump pointDraws = TRandom::JumpOf(static_cast<std::uint64_t>(drawsPerPoint));
  for (int lane = 0; lane < kLanes; ++lane) {
    if (lane < lanes) laneIndex_[lane] = first + lane * step;
    laneState[lane] = lane < lanes ? laneStart.State() : laneState[0];
    laneStart.Take(pointDraws);
  }
  for (int s = 0; s < count(); ++s) {
    // All matrices draw before any solves, in matrix order, each going on from the lane states the
    // one before it left.
    if (node == 0 || s == only) matrices_[s]->DrawLanes(lanes, laneIndex_.data(), laneState.data());
  }
  // The last used lane ends where point-by-point solving would, so the next batch or Solve goes on
  // from there.
  rng_.Seed(laneState[lanes - 1]);
  for (int s = 0; s < count(); ++s) {
    if (node == 0 || s == only) matrices_[s]->SolveLanes(lanes);
  }
}

bool TAdmittanceMatrices::CommitLane(int lane, int node) {
  bool singular = false;
  if (node == 0) {
    for (auto& m : matrices_) {
      // A singular matrix writes nothing and does not stop the loop, so the others still deliver
      // this lane.
      if (m->CommitLane(lane, result_.data())) singular = true;
    }
  } else {
    const int s = SubCircuitOf(node);
    if (s < 0) return false;
    singular = matrices_[s]->CommitLane(lane, result_.data());
  }
  if (singular) {
    // Tested before the flag is raised, so only the first singular point is kept. The index is the
    // lane's grid point: first 8, step 4 and lane 2 give 16.
    if (!status_.singular) status_.firstSingularIndex = laneIndex_[lane];
    status_.singular = true;
  }
  return singular;
}

void TAdmittanceMatrices::SetLaneReads(int node, const int* reads, int readCount) {
  laneReads_.clear();
  laneReadsNode_ = node;
  const int only = node != 0 ? SubCircuitOf(node) : -1;
  for (int r = 0; r < readCount; ++r) {
    const int index = reads[r];
    if (index < 0 || index >= resultSize()) continue;
    const auto [s, k] = unknownOf_[index];
    // For a node in no sub-circuit, only is -1 and no read passes.
    if (s < 0 || (node != 0 && s != only)) continue;
    const bool named = std::any_of(laneReads_.begin(), laneReads_.end(),
                                   [index](const TLaneRead& read) { return read.index == index; });
    if (!named) laneReads_.push_back({index, s, k});
  }
}

bool TAdmittanceMatrices::CommitLaneReads(int lane) {
  const int node = laneReadsNode_;
  const int only = node != 0 ? SubCircuitOf(node) : -1;
  if (node != 0 && only < 0) return false;
  bool singular = false;
  for (int s = 0; s < count(); ++s) {
    if (node != 0 && s != only) continue;
    // A singular lane leaves the earlier pending lane in place. If lanes 0 and 1 are sound and
    // lane 2 is not, lane 1 stays pending and is what FinishLanes copies out.
    if (matrices_[s]->LaneSingular(lane)) {
      singular = true;
    } else {
      pendingLane_[s] = lane;
    }
  }
  for (const TLaneRead& read : laneReads_) {
    // Fails for a sub-circuit singular in this lane, whose reads then keep their earlier values.
    if (pendingLane_[read.subCircuit] == lane) {
      result_[read.index] = matrices_[read.subCircuit]->LaneUnknown(lane, read.unknown);
    }
  }
  if (singular) {
    if (!status_.singular) status_.firstSingularIndex = laneIndex_[lane];
    status_.singular = true;
  }
  return singular;
}

void TAdmittanceMatrices::FinishLanes() {
  for (int s = 0; s < count(); ++s) {
    if (pendingLane_[s] >= 0) matrices_[s]->CommitLane(pendingLane_[s], result_.data());
    // Cleared so that a second call copies nothing and cannot overwrite newer results.
    pendingLane_[s] = -1;
  }
}

bool TAdmittanceMatrices::Solve(int freqIndex, int node) {
  // A lane left pending would otherwise be copied over this point's answer later on.
  FinishLanes();
  if (freqIndex == 0) rng_.Seed(seed_);
  bool singular = false;
  if (node == 0) {
    for (auto& m : matrices_) {
      // Every matrix draws from the one generator in turn, so the loop runs on past a singular one
      // and the later draws keep their places.
      if (m->Solve(freqIndex, rng_, result_.data())) singular = true;
    }
  } else {
    const int s = SubCircuitOf(node);
    if (s < 0) return false;
    singular = matrices_[s]->Solve(freqIndex, rng_, result_.data());
  }
  if (singular) {
    if (!status_.singular) status_.firstSingularIndex = freqIndex;
    status_.singular = true;
  }
  return singular;
}
