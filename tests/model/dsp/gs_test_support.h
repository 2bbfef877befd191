/*
 * Gives tests a design with its own recording context, a way to append blocks to it and a
 * frequency grid of their choice. A test calls Grid before it computes, since Compute and H read
 * the s values Grid fills in; it then adds a block, sets its fields and reads the response. The
 * section helpers turn a block into text and back, so round trips compare as strings.
 */
#pragma once
// A design holding transfer-function blocks on a hand-set frequency grid.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "dsp/gs_block.h"
#include "recording_context.h"
#include "core/support/angles.h"

class GsFixture : public testing::Test {
 protected:
  RecordingContext ctx;
  TGenFilter design{ctx, false};

  TGsComponent* Add() {
    TComponentBase* c = CreateComponent(CT_GS, &design);
    design.components.Append(c);
    design.components.Rebuild();
    return static_cast<TGsComponent*>(c);
  }

  // The grid holds exactly these frequencies (Hz), in order.
  void Grid(const std::vector<double>& freqs) {
    TGenSettings& st = design.Settings();
    // Entries past the given ones repeat the last frequency, so they still hold usable values. The
    // list must hold 1 to 1000 frequencies, because back() needs one and the arrays end at 1000.
    st.f.assign(1000, freqs.back());
    st.s.assign(1000, TComplex());
    for (std::size_t i = 0; i < freqs.size(); ++i) st.f[i] = freqs[i];
    for (std::size_t i = 0; i < 1000; ++i) st.s[i] = TComplex(0, kTwoPiRounded * st.f[i]);
    SetFreqPointCount(static_cast<int>(freqs.size()));
  }

  static TComplex Compute(TGsComponent& b, const TGenFilter& d) {
    b.Compute(d.Settings().s.data());
    return b.response[0];
  }
  TComplex H(TGsComponent& b, std::size_t i = 0) {
    b.Compute(design.Settings().s.data());
    return b.response[i];
  }
  static double Db(TComplex h) { return 20 * std::log10(std::abs(h)); }
  static double Deg(TComplex h) { return std::arg(h) * kDegreesPerRadian; }

  static std::string SectionOf(TComponentBase& c) {
    std::ostringstream out;
    c.Save(out);
    return out.str();
  }
  // Load gets the stream from the second line on; the first line Save wrote is dropped here.
  static void LoadSection(TComponentBase& c, const std::string& section) {
    std::istringstream in(section);
    std::string first;
    std::getline(in, first);
    c.Load(in);
  }
};
