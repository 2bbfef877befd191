#pragma once
// A design in simulate mode on the 1000-point log grid 20 Hz..20 kHz,
// holding transfer-function blocks, with a recording context.
#include <gtest/gtest.h>

#include <cmath>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/settings/gen_settings.h"
#include "dsp/gs_block.h"
#include "recording_context.h"
#include "core/support/angles.h"

// The design's grid: 1000 log points 20 Hz..20 kHz, s = j2πf.
inline void SetLogGrid(TGenFilter& design) {
  TGenSettings& st = design.Settings();
  st.f.assign(1000, 0);
  st.s.assign(1000, TComplex());
  for (std::size_t i = 0; i < 1000; ++i) {
    st.f[i] = 20 * std::pow(1000.0, static_cast<double>(i) / 999);
    st.s[i] = TComplex(0, kTwoPiRounded * st.f[i]);
  }
  SetFreqPointCount(1000);
}

class GsGuiFixture : public testing::Test {
 protected:
  GsGuiFixture() {
    design.editMode = false;
    SetLogGrid(design);
  }

  TGsComponent* AddBlock(int kind = 0) {
    auto* block = static_cast<TGsComponent*>(CreateComponent(CT_GS, &design));
    design.components.Append(block);
    design.components.Rebuild();
    block->data[0].gsType = kind;
    block->SelectKind();
    block->Compute(design.Settings().s.data());
    return block;
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
};
