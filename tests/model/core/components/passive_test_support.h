#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "audio_grid.h"
#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/components/passive_component.h"
#include "recording_context.h"

// A design to put passive parts into; parts are chained, so the design
// deletes them.
class PassivePartsFixture : public testing::Test {
 protected:
  TPassiveComponent* Add(int typeId) {
    TComponentBase* c = CreateComponent(typeId, &design);
    design.components.Append(c);
    design.components.Rebuild();
    return dynamic_cast<TPassiveComponent*>(c);
  }
  TGenSettings& settings() { return design.Settings(); }
  // The design's grid with n points, logarithmic 20 Hz .. 20 kHz.
  void UseGrid(int n) {
    UseAudioGrid(design, n);
    settings().powerSettings.SetFlatWeights();
  }
  static std::string Saved(TComponentBase& c) {
    std::ostringstream out;
    c.Save(out);
    return out.str();
  }
  // Reads a section (its " Component N" line already consumed by the
  // caller's text) into a new part of the type.
  TPassiveComponent* Read(int typeId, const std::string& section) {
    TPassiveComponent* c = Add(typeId);
    std::istringstream in(section);
    c->Load(in);
    return c;
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
};
