// The pass' groups of signal blocks: transfer-function blocks (42), and the
// loudspeaker processors DCX2496 (43), DriveRack crossover (44) and
// equalizer (45) and XTA (46), whose values move in device steps.
#include <algorithm>
#include <cmath>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/support/random.h"
#include "dsp/dcx2496.h"
#include "dsp/dcx2496_grid.h"
#include "dsp/drive_rack_blocks.h"
#include "dsp/gs_analog.h"
#include "dsp/gs_block.h"
#include "dsp/xta.h"
#include "dsp/xta_grid.h"
#include "net_opt_objective.h"
#include "net_opt_search.h"

namespace {

// The transfer-function kinds the search leaves alone: the two coefficient
// kinds and the file kind.
bool Untouchable(int gsType) {
  // Blocks of these kinds are passed over even when they are marked as targets.
  return gsType == TGsComponent::kAnalogCoefficients || gsType == TGsComponent::kDigitalCoefficients ||
         gsType == TGsComponent::kFileCurve;
}

}  // namespace

// Half of kMax drawn with stepSize 0.1 gives a step of 0.05. Unlike NewFactor it has no 1 added,
// since the device's own step function applies it.
double NetOptSearch::NewDeviceStep(const NetOptSettings& s) {
  return random_.Next() * s.stepSize / TRandom::kMax;
}

// Both candidates are worked out before anything is evaluated. The value is put back to v after
// each step call, because a stepper may write to the value it moves, as the DriveRack ones do.
double NetOptSearch::DeviceTrial(NetOptSettings& s, double& value, const DeviceStepper& step,
                                 TComponentBase& owner, const std::function<void()>& recompute) {
  const double v = value;
  // Up and down both start from v.
  const double up = step(v, true);
  value = v;
  const double down = step(v, false);
  value = v;
  auto set = [&value, &recompute](double x) {
    value = x;
    recompute();
  };
  return TwoSided(s, set, up, down, TouchedNode(owner));
}

// Low and high passes may first move all their frequencies by one shared factor; after that the
// marked rows walk one by one. Each change is followed by recompute, so that the evaluation sees
// the block with its new values.
void NetOptSearch::VisitFilterBlocks(NetOptSettings& s) {
  for (TComponentBase* c : design_.components.list(CL_GS_BLOCKS)) {
    if (c->typeId != CT_GS || !c->IsOptimizerTarget()) continue;
    auto* block = static_cast<TGsComponent*>(c);
    const int gsType = block->data[0].gsType;
    if (Untouchable(gsType)) continue;
    GsBase& kind = *block->kind;
    auto recompute = [block] { block->Compute(block->GridS()); };
    const int node = TouchedNode(*c);
    bool common = false;
    if (gsType == TGsComponent::kLowPass || gsType == TGsComponent::kHighPass) {
      LpHp& lpHp = block->lpHp;
      // The shared step needs both the multiplier in use and its optimizer mark; otherwise the
      // frequency rows walk singly like the others.
      if (lpHp.data[0].useFcMult && lpHp.optFcMult) {
        common = true;
        // One factor on every frequency row, written without limits.
        auto scale = [&kind, &recompute](double factor) {
          for (int row = 1; row < kind.GetParamCount(); row += 2)
            if (TComp* p = kind.GetOptParam(row, true)) p->val *= factor;
          recompute();
        };
        // With cf = 1.1 a row at 1000 is tried at 1100, then divided by 1.21 to try 909.09. If the
        // higher one wins, multiplying by 1.21 brings back 1100.
        const double cf = NewFactor(s);
        scale(cf);
        const double e1 = Evaluate(s, node);
        scale(1 / (cf * cf));
        const double e2 = Evaluate(s, node);
        // A tie leaves the lower frequencies in place, as they are the ones set last. fcMult
        // changes by cf and not by its square, because it has not moved during the trials and must
        // end at the same ratio as the rows.
        if (e1 < e2) {
          scale(cf * cf);
          lpHp.data[0].fcMult *= cf;
        } else {
          lpHp.data[0].fcMult /= cf;
        }
        AfterValue(std::min(e1, e2));
      }
    }
    // After the common step the frequency rows (1, 3, 5 ...) have moved
    // together; the other rows (gain and the Q rows) still walk on their own.
    for (int row = 0; row < kind.GetParamCount(); row += common ? 2 : 1) {
      TComp* p = kind.GetOptParam(row, false);
      // A row may have no parameter to offer, or one that is not marked.
      if (!p || !p->opt) continue;
      double cf = 0;
      // With half of kMax drawn and stepSize 0.1, a radius of 0.99 gets a factor of about 1.001
      // instead of 1.1. The 1e-6 keeps the factor from being stuck at exactly 1 when the radius is
      // 1.
      if (gsType == TGsComponent::kPoleZero && row >= 2 && row % 2 == 0) {
        // Radii near 1 take steps relative to their distance from 1.
        cf = 1 + random_.Next() * (std::abs(1 - p->val) + 1e-6) * 2 * s.stepSize / TRandom::kMax;
      } else {
        cf = NewFactor(s);
      }
      // The direction is kept in the parameter itself, so it alternates from pass to pass. The
      // target refers to locals of this loop and must not be kept beyond it.
      const NetOptWalkTarget v{[p] { return p->val; },
                               [p, &recompute](double value) {
                                 p->SetValue(value);
                                 recompute();
                               },
                               &p->optUp, node};
      // The walk keeps cf; drawing its own factor would throw away the small step chosen for radii
      // near 1.
      AfterValue(Walk(s, v, cf, true));
    }
  }
}

// Serves the processor channels whose fields share these names; grid supplies the device's step
// functions. Gain and delay go first, then the crossover filters, then the bands, and each value
// is settled before the next is tried.
template <class Channel, class Grid>
void NetOptSearch::VisitChannel(NetOptSettings& s, Channel& channel, const Grid& grid) {
  auto recompute = [&channel] { channel.Compute(channel.GridS()); };
  // One draw is shared by the channel's gains, frequencies and Qs, while the delay draws its own
  // step.
  const double step = NewDeviceStep(s);
  auto device = [step](double (*f)(double, bool, double)) {
    return DeviceStepper([f, step](double v, bool up) { return f(v, up, step); });
  };
  auto& common = channel.data[0];
  if (channel.optGain) AfterValue(DeviceTrial(s, common.gain_, device(grid.gain), channel, recompute));
  if (channel.optDelay) AfterValue(DeviceTrial(s, common.delay_, RandomDelayStep(s), channel, recompute));
  for (auto* xo : {&channel.hpFilter, &channel.lpFilter}) {
    // The frequency of a filter that is switched off would cost two evaluations and change
    // nothing.
    if (!xo->optFreq || xo->data[0].xoType == kXoOff) continue;
    AfterValue(DeviceTrial(s, xo->data[0].freq_, device(grid.freq), channel, recompute));
  }
  for (auto& band : channel.bands) {
    auto& b = band.data[0];
    if (!b.on_) continue;
    if (band.optFreq) AfterValue(DeviceTrial(s, b.freq_, device(grid.freq), channel, recompute));
    if (band.optGain) AfterValue(DeviceTrial(s, b.gain_, device(grid.gain), channel, recompute));
    // Q is varied for bell bands only; other band types keep theirs even when it is marked.
    if (band.optQ && b.eqType == kEqBell) AfterValue(DeviceTrial(s, b.Q_, device(grid.q), channel, recompute));
  }
}

// The kinds are visited one after another, each in list order, so the random draws fall to the
// parts in a fixed sequence that a seeded run can repeat.
void NetOptSearch::VisitProcessors(NetOptSettings& s) {
  const auto& all = design_.components.list(CL_ALL);
  struct Grid {
    double (*freq)(double, bool, double);
    double (*q)(double, bool, double);
    double (*gain)(double, bool, double);
  };
  for (TComponentBase* c : all)
    if (c->typeId == CT_DCX2496 && c->IsOptimizerTarget())
      VisitChannel(s, *static_cast<TBehringerDCX2496Component*>(c),
                   Grid{DCX2496StepFreq, DCX2496StepQ, DCX2496StepGain});
  // The DriveRack blocks have their own visits, because their step functions change the record
  // instead of returning a new number.
  for (TComponentBase* c : all)
    if (c->typeId == CT_DRIVERACK_XO && c->IsOptimizerTarget())
      VisitDriveRack(s, *static_cast<TDriveRackXOComponent*>(c));
  for (TComponentBase* c : all)
    if (c->typeId == CT_DRIVERACK_EQ && c->IsOptimizerTarget())
      VisitDriveRack(s, *static_cast<TDriveRackEQComponent*>(c));
  for (TComponentBase* c : all)
    if (c->typeId == CT_XTA_XO && c->IsOptimizerTarget())
      VisitChannel(s, *static_cast<TXTAXOComponent*>(c), Grid{XTAStepFreq, XTAStepQ, XTAStepGain});
}

// The 1e-4 turns the step into a delay: half of kMax drawn with stepSize 0.1 gives 0.000005 s.
double NetOptSearch::NewDelayStep(const NetOptSettings& s) {
  return random_.Next() * s.stepSize * 1e-4 / TRandom::kMax;
}

// d is captured by value, so both directions use the same draw and the stepper stays valid after
// this returns.
NetOptSearch::DeviceStepper NetOptSearch::RandomDelayStep(const NetOptSettings& s) {
  const double d = NewDelayStep(s);
  return [d](double v, bool up) { return up ? v + d : std::max(0.0, v - d); };
}

// The DriveRack's steps work on its records in place.
void NetOptSearch::VisitDriveRackCommon(NetOptSettings& s, DriveRackBlock& block, double step,
                                        const std::function<void()>& recompute) {
  // Held by reference through both trials, so recompute must leave the block on the same current
  // record.
  DriveRackBlock::Common& common = block.current();
  if (block.optGain) {
    // Loads v, lets the block step its own record and reads the result. The record is left moved,
    // which DeviceTrial undoes.
    const DeviceStepper gain = [&block, &common, step](double v, bool up) {
      common.gain_ = v;
      block.StepGain(up, step);
      return common.gain_;
    };
    AfterValue(DeviceTrial(s, common.gain_, gain, block, recompute));
  }
  if (block.optDelay) AfterValue(DeviceTrial(s, common.delay_, RandomDelayStep(s), block, recompute));
}

// Turns an in-place step method into a stepper that returns a number. value must belong to filter,
// since the step is read back from it.
void NetOptSearch::VisitDriveRackValue(NetOptSettings& s, TDriveRack& filter, TDriveRackC& value,
                                       void (TDriveRack::*stepper)(bool, double), double step,
                                       DriveRackBlock& block, const std::function<void()>& recompute) {
  const DeviceStepper move = [&filter, &value, stepper, step](double v, bool up) {
    value.val = v;
    (filter.*stepper)(up, step);
    return value.val;
  };
  AfterValue(DeviceTrial(s, value.val, move, block, recompute));
}

void NetOptSearch::VisitDriveRack(NetOptSettings& s, TDriveRackXOComponent& block) {
  auto recompute = [&block] { block.Compute(block.GridS()); };
  const double step = NewDeviceStep(s);
  VisitDriveRackCommon(s, block, step, recompute);
  for (TDriveRackXO* xo : {&block.hpFilter, &block.lpFilter}) {
    auto& d = xo->data[0];
    if (!d.freq.opt || d.xoType == kXoOff) continue;
    VisitDriveRackValue(s, *xo, d.freq, &TDriveRack::StepFreq, step, block, recompute);
  }
}

void NetOptSearch::VisitDriveRack(NetOptSettings& s, TDriveRackEQComponent& block) {
  auto recompute = [&block] { block.Compute(block.GridS()); };
  const double step = NewDeviceStep(s);
  VisitDriveRackCommon(s, block, step, recompute);
  // Bounded by the array as well, so a peqCount larger than peq cannot index past its end.
  const int count = std::min<int>(block.peqCount, static_cast<int>(block.peq.size()));
  for (int k = 0; k < count; ++k) {
    TDriveRackEQ& band = block.peq[static_cast<std::size_t>(k)];
    auto& d = band.data[0];
    if (d.freq.opt) VisitDriveRackValue(s, band, d.freq, &TDriveRack::StepFreq, step, block, recompute);
    if (d.Q.opt && d.eqType == kEqBell)
      VisitDriveRackValue(s, band, d.Q, &TDriveRack::StepQ, step, block, recompute);
    if (d.gain.opt) VisitDriveRackValue(s, band, d.gain, &TDriveRack::StepGain, step, block, recompute);
  }
}
