// The vented-box cross-check fixture on a fine linear grid around its
// tuning: the impedance minimum between the two peaks lies at the network's
// Helmholtz frequency, which takes the box compliance with 142000 while the
// port's shown Fb is tuned against 140000.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "loudspeaker/enclosures/port_component.h"
#include "recording_context.h"

namespace {

TEST(HelmholtzReference, VentedB4ImpedanceMinimumAtTheNetworkTuning) {
  const char* dir = std::getenv("QUENOR_XCHECK_DIR");
  ASSERT_NE(dir, nullptr);
  RecordingContext context;
  ProjectReadResult read = ReadProjectFile(std::string(dir) + "/ts_vented_b4.kav", context);
  ASSERT_EQ(read.designs.size(), 1u);
  TGenFilter& design = *read.designs.front();
  auto& range = *design.Settings().activeRange;
  range.fLowW = range.fLow = 30;
  range.fHighW = range.fHigh = 50;
  range.nPoint = 1000;
  range.logFScale = false;
  design.Settings().BuildFrequencyGrid();
  design.RebuildNetwork();
  design.editMode = false;
  design.Simulate(true);
  ASSERT_FALSE(design.singular);

  int lowest = 0;
  for (int i = 0; i < GetFreqPointCount(); ++i)
    if (design.zMag[i] < design.zMag[lowest]) lowest = i;
  EXPECT_GT(lowest, 0);
  EXPECT_LT(lowest, GetFreqPointCount() - 1);
  EXPECT_NEAR(design.Settings().f[lowest], 40.07, 0.05);

  const TPortComponent* port = nullptr;
  for (TComponentBase* c : design.components.list(CL_ALL))
    if (c->typeId == CT_PORT) port = static_cast<const TPortComponent*>(c);
  ASSERT_NE(port, nullptr);
  EXPECT_NEAR(port->current().Fb.val, 40 * std::sqrt(140000.0 / 142000.0), 1e-6);
  ResetGlobals();
}

}  // namespace
