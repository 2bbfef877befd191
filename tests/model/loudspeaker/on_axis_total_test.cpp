// The on-axis total takes its sums from a shown listening position that
// looks the same way instead of summing again. Whatever the positions and
// the polar plot ask for, the total and the radiating parts' responses must
// be the bits a design without any shown position gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "recording_context.h"

namespace {

// Copies of what one simulation gave, which outlive the design they come from.
struct Results {
  std::vector<double> splMag, splPhase, groupDelay;
  std::vector<TComplex> responses;  // every radiating part's, one after another
};

struct PositionCase {
  const char* name;
  bool show;
  double phiX;
  bool polarFrequency;
};

// Reads the project afresh for each case, so no result or setting of one run can reach the next,
// and solves it with the case's position and polar settings.
Results SimulateWith(const PositionCase& c) {
  RecordingContext context;
  ProjectReadResult read =
      ReadProjectFile(TestDataPath("loudspeaker/sealed_woofer17.kav"), context);
  // The function returns a value, so a fatal assertion can't be used here. The return below keeps
  // the failed read from being dereferenced and leaves the results empty.
  EXPECT_EQ(read.designs.size(), 1u);
  Results r;
  if (read.designs.empty()) return r;
  TGenFilter& design = *read.designs.front();
  TGenSettings& st = design.Settings();
  // Positions the file itself shows are switched off first, so that slot 3 alone decides whether
  // there is one.
  for (auto& position : st.overlaySettings) position.show = false;
  st.overlaySettings[3].show = c.show;
  st.overlaySettings[3].phiX = c.phiX;
  st.polarSettings.enableAll = true;
  // Likewise the polar plot asks for at most one frequency, the one at index 2.
  st.polarSettings.enableF.fill(false);
  st.polarSettings.enableF[2] = c.polarFrequency;
  design.editMode = false;
  design.Simulate(true);
  EXPECT_FALSE(design.singular);
  const int n = GetFreqPointCount();
  // Only the first n entries belong to the grid, so the rest of the arrays is left out of the
  // comparison.
  r.splMag.assign(design.splMag.begin(), design.splMag.begin() + n);
  r.splPhase.assign(design.splPhase.begin(), design.splPhase.begin() + n);
  r.groupDelay.assign(design.groupDelay.begin(), design.groupDelay.begin() + n);
  for (TComponentBase* part : design.components.list(CL_ALL)) {
    // Parts without a response of their own have a null pointer and are skipped. The list's order
    // is the same in each run, so the joined values line up.
    if (part->positionResponse) r.responses.insert(r.responses.end(), part->positionResponse,
                                                   part->positionResponse + n);
  }
  ResetGlobals();
  return r;
}

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  // Compares bytes, so even 0.0 and -0.0 count as different. The sizes are compared first, since
  // memcmp reads a.size() elements from both.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

TEST(OnAxisTotal, ListeningPositionsAndPolarPointsLeaveItsBitsAlone) {
  const Results reference = SimulateWith({"no position shown", false, 0, false});
  // Two empty results would compare as equal, so the reference must hold something before the
  // cases mean anything.
  ASSERT_FALSE(reference.splMag.empty());
  ASSERT_FALSE(reference.responses.empty());
  const PositionCase cases[] = {
      {"a position looking the same way", true, 0, false},
      {"a position 30 degrees off", true, 30, false},
      {"the same way, with a polar frequency", true, 0, true},
      {"a polar frequency alone", false, 0, true},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Results r = SimulateWith(c);
    EXPECT_TRUE(SameBits(r.splMag, reference.splMag));
    EXPECT_TRUE(SameBits(r.splPhase, reference.splPhase));
    EXPECT_TRUE(SameBits(r.groupDelay, reference.groupDelay));
    EXPECT_TRUE(SameBits(r.responses, reference.responses));
  }
}

}  // namespace
