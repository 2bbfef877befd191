#pragma once
// Small drawn designs for the tolerance analysis: a generator feeding passive
// parts on a grid of their own.
#include <gtest/gtest.h>

#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "audio_grid.h"
#include "recording_context.h"
#include "schematic_builder.h"

class ToleranceDesign : public testing::Test {
 protected:
  ToleranceDesign() {
    design.editMode = false;
    UseGrid(true);
  }
  // 20..20000 Hz, 1000 points; the linear grid steps 20 Hz (1000 Hz is 49).
  void UseGrid(bool logarithmic) { UseAudioGrid(design, 1000, logarithmic); }
  void Generator(int net) {
    TComponentBase* gen = draw.Add(CT_GENERATOR);
    draw.Join(gen, {net});
  }
  // A part whose value is toleranced +-10 %.
  TPassiveComponent* Part(int type, double value, int net1, int net2, bool toleranced = true) {
    auto* part = draw.Add<TPassiveComponent>(type);
    part->current().val = value;
    part->current().tol.enable = toleranced;
    draw.Join(part, {net1, net2});
    return part;
  }
  double f(int i) const { return design.Settings().f[i]; }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  SchematicBuilder draw{design};
};
