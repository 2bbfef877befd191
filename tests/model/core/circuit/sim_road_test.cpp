// The simulation road with recording stand-ins: which component is asked
// what, when, and how the totals are formed from the answers.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "audio_grid.h"
#include "recording_context.h"
#include "sim_fakes.h"
#include "core/support/angles.h"

namespace {

// Lets a test switch the optimizer's phase-target answer on through a plain member; SimRoadRuns
// sets it just before Simulate() and finds on-axis totals formed even in a quick run.
class PhaseTargetContext : public RecordingContext {
 public:
  bool optimizerPhaseTargetEnabled() const override { return phaseTarget; }
  bool phaseTarget = false;
};

class SimRoad : public testing::Test {
 protected:
  // The log grid 20..20000 Hz with 1000 points.
  SimRoad() {
    // Outside edit mode the steps really run; with the flag set they return a skipped status and
    // write nothing.
    design.editMode = false;
    UseAudioGrid(design, 1000);
  }

  SimFake* Add(int type) {
    auto* c = new SimFake(design, type, &log);
    design.components.Append(c);
    design.components.Rebuild();
    return c;
  }
  // A stand-in radiating the same pressure in every direction.
  SimFake* AddSource(int type, TComplex p, bool combineR = true) {
    SimFake* c = Add(type);
    c->combineR = combineR;
    // The pressure is captured by value because the lambda is called during Simulate(), long after
    // this parameter is gone.
    c->pressure = [p](double, double, int) { return p; };
    return c;
  }
  std::vector<SimCall> Calls(const std::string& what, const SimFake* of = nullptr) const {
    std::vector<SimCall> out;
    for (const SimCall& call : log) {
      if (call.what == what && (!of || (call.type == of->typeId && call.num == of->num)))
        out.push_back(call);
    }
    return out;
  }
  TGenSettings& settings() { return design.Settings(); }

  // Declared before the design, which is constructed from it; members are built in declaration
  // order.
  PhaseTargetContext ctx;
  TGenFilter design{ctx, false};
  std::vector<SimCall> log;
};

// Gives each parameterized case its own name in the test listing. GoogleTest needs these names to
// be unique within a suite and free of spaces and punctuation.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

// The 1e-32 start value vanishes in the rounding of 1e-12, leaving 20 · (-12) = -240 dB.
constexpr double kEmptyLevel = -240.0;  // 20 log10(1e-32 + 1e-12)

// --- the three steps ------------------------------------------------------

TEST_F(SimRoad, EditModeChangesNothing) {
  // Everything that would normally cause work is switched on here: a level-dependent source, a
  // share in the impedance and the nonlinear mode. Unchanged results therefore come from edit mode
  // alone.
  SimFake* driver = AddSource(CT_KLIPPEL, TComplex(1, 0));
  driver->levelDependent = true;
  driver->combineZ = true;
  settings().nonLinMod = 1;
  design.editMode = true;
  design.singular = true;
  // The value 7 marks the arrays; any write by a step would replace it.
  design.zMag.fill(7);
  design.splMag.fill(7);
  design.tfMag.fill(7);
  settings().overlaySettings[0].mag.assign(1000, 7);

  // All four steps run, in this order, while the list is built, before the first status is
  // checked.
  for (const SimulationStatus& status :
       {design.Simulate(), design.ComputeComponents(), design.SolveNetwork(0), design.ComputeTotals()})
    EXPECT_TRUE(status.skipped);

  EXPECT_TRUE(log.empty());
  EXPECT_EQ(driver->nonlinearAsked, 0);
  EXPECT_TRUE(design.singular);
  // The singular flag is set, which outside edit mode makes ComputeTotals() show a warning. An
  // empty list proves that edit mode is tested first.
  EXPECT_TRUE(ctx.script().shown.empty());
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(design.zMag[i], 7);
    ASSERT_EQ(design.splMag[i], 7);
    ASSERT_EQ(design.tfMag[i], 7);
    ASSERT_EQ(settings().overlaySettings[0].mag[i], 7);
  }
}

TEST_F(SimRoad, NoComponentsGiveTheEmptyTotals) {
  const SimulationStatus status = design.Simulate();
  EXPECT_TRUE(status.Solved());
  ASSERT_EQ(GetFreqPointCount(), 1000);
  for (int i = 0; i < 1000; ++i) {
    // With no part contributing, only the 1e-9 S base conductance remains, and 1 / 1e-9 is 1e9
    // ohm.
    ASSERT_NEAR(design.zMag[i], 1e9, 1e-6);
    ASSERT_EQ(design.zPhase[i], 0);
    ASSERT_NEAR(design.splMag[i], kEmptyLevel, 1e-9);
  }
}

TEST_F(SimRoad, KindsArePreparedByTheirTypeTable) {
  const std::vector<int> computeOnce = {CT_SWITCH, CT_RESISTOR, CT_TRAFO3, CT_GS, CT_BOX,
                                        CT_HORN, CT_KLIPPEL, CT_NAIM_BIQUAD, CT_DRIVER};
  const std::vector<int> nothing = {CT_USERNOTE, CT_WIRE, CT_COMPLEXZ, CT_GENERATOR, CT_OPAMP,
                                    CT_SUM2, CT_SUM3, CT_GAIN, CT_BOXLOAD, CT_RADIATION, CT_BAFFLE};
  std::vector<SimFake*> once, none;
  for (int type : computeOnce) once.push_back(Add(type));
  // Kept apart from the two lists because this kind is computed twice in the preparation step.
  SimFake* tsDriver = Add(CT_TSDRIVER);
  for (int type : nothing) none.push_back(Add(type));
  // A delay section that is not a delay object is left alone.
  SimFake* notADelay = Add(CT_DELAY);

  // Called on its own rather than through Simulate(), so recomputes between passes cannot disturb
  // the counts.
  design.ComputeComponents();
  for (SimFake* c : once) EXPECT_EQ(Calls("Compute", c).size(), 1u) << c->typeId;
  EXPECT_EQ(Calls("Compute", tsDriver).size(), 2u);
  for (SimFake* c : none) EXPECT_TRUE(Calls("Compute", c).empty()) << c->typeId;
  EXPECT_TRUE(Calls("Compute", notADelay).empty());
}

TEST_F(SimRoad, ReferencesResolveFromTheChainHead) {
  // CL_ALL starts with the group's member; only the chain head reaches the
  // top-level part after the group.
  auto* group = new SimFakeGroup(design, &log);
  group->AddMember(new SimFake(design, CT_BOXLOAD, &log));
  // Appended directly, without a rebuild; the Add() below rebuilds the lists for the group and the
  // radiation element together.
  design.components.Append(group);
  SimFake* radiation = Add(CT_RADIATION);
  // Guards the premise: if the group itself were first in CL_ALL, the test could not tell the
  // chain head from the list's front.
  ASSERT_NE(design.components.list(CL_ALL).front(), group);

  design.ComputeComponents();
  EXPECT_EQ(Calls("Resolve", radiation).size(), 1u);
  EXPECT_EQ(Calls("Resolve", group).size(), 1u);
}

// --- passes ---------------------------------------------------------------

struct PassCase {
  const char* name;
  int nonLinMod;
  bool thermal;
  bool levelDependent;
  // The length of this vector is also the expected number of passes.
  std::vector<double> levels;  // per pass
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class SimRoadPasses : public SimRoad, public testing::WithParamInterface<PassCase> {};

// Evenly spaced levels from 0 to 1, both ends included: Ramp(10) gives 0, 1/9, ... 1. It needs at
// least two passes, as one would divide 0 by 0.
std::vector<double> Ramp(int passes) {
  std::vector<double> levels;
  for (int k = 0; k < passes; ++k) levels.push_back(static_cast<double>(k) / (passes - 1));
  return levels;
}

TEST_P(SimRoadPasses, LevelsAndRecomputes) {
  const PassCase& c = GetParam();
  settings().nonLinMod = static_cast<std::uint8_t>(c.nonLinMod);
  settings().powerSettings.enable = c.thermal;
  SimFake* part = Add(CT_TSDRIVER);
  part->levelDependent = c.levelDependent;
  // Never level dependent, so it must be computed once however many passes run.
  SimFake* other = Add(CT_KLIPPEL);

  design.Simulate();

  // The T/S stand-in computes twice up front, then again before every pass
  // after the first when it is level dependent, seeing that pass's level.
  const std::string before = "Compute " + std::to_string(1.0) + " 0";
  // For ThermalOneLevelDependent this list grows to nine entries: two computes up front, four
  // PostSolve entries and three recomputes, each ahead of its pass's PostSolve.
  std::vector<std::string> want = {before, before};
  // Recomputing needs both a mode that asks for it and a part that depends on level; either alone
  // leaves the two initial computes.
  const bool sweeps = (c.nonLinMod != 0 || c.thermal) && c.levelDependent;
  for (std::size_t k = 0; k < c.levels.size(); ++k) {
    // std::to_string keeps six decimals, so 1/3 is compared as 0.333333. The trailing digit is the
    // sweep flag, clear in the first pass and set from the second on.
    const std::string level = std::to_string(c.levels[k]) + (k >= 1 ? " 1" : " 0");
    if (sweeps && k >= 1) want.push_back("Compute " + level);
    want.push_back("PostSolve " + level);
  }
  std::vector<std::string> got;
  for (const SimCall& call : log) {
    // Both lists hold the same text form, so one comparison covers call order, level and flag.
    if (call.type == CT_TSDRIVER && call.what != "Resolve")
      got.push_back(call.what + " " + std::to_string(call.level) + (call.sweepPass ? " 1" : " 0"));
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(Calls("Compute", other).size(), 1u);
  // The log carries one PostSolve entry per pass, while this counter rises at every grid point:
  // four passes over 1000 points give 4000.
  EXPECT_EQ(other->postSolves, 1000 * static_cast<int>(c.levels.size()));
  EXPECT_FALSE(design.powerSweepPass);
  // The sweep must end at full level, because the last pass's level stays set after the run.
  EXPECT_EQ(GetPowerSweepLevel(), c.levels.back());
  // Without a nonlinear or thermal mode the parts are not even asked whether they depend on level.
  if (c.nonLinMod == 0 && !c.thermal) {
    EXPECT_EQ(part->nonlinearAsked, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SimRoad, SimRoadPasses,
    testing::Values(PassCase{"Plain", 0, false, true, {1.0}},
                    PassCase{"NonLinearNothingLevelDependent", 1, false, false,
                             std::vector<double>(10, 1.0)},
                    PassCase{"ThermalOneLevelDependent", 0, true, true, {0, 1.0 / 3, 2.0 / 3, 1}},
                    PassCase{"ThermalNothingLevelDependent", 0, true, false, {1.0}},
                    PassCase{"NonLinearLevelDependent", 2, false, true, Ramp(10)}),
    CaseName<PassCase>);

// --- read-back ------------------------------------------------------------

TEST_F(SimRoad, PostSolveOrder) {
  const std::vector<int> chain = {CT_GENERATOR, CT_DRIVER, CT_RESISTOR, CT_BOX,    CT_KLIPPEL,
                                  CT_GAIN,      CT_RADIATION, CT_CAPACITOR, CT_INDUCTOR,
                                  CT_TSDRIVER,  CT_PORT,   CT_ABR,     CT_HORN,   CT_OPAMP,
                                  CT_NAIM_BIQUAD, CT_GS,   CT_SUM2,    CT_DELAY,  CT_TRAFO,
                                  CT_COMPLEXZ,  CT_BOXLOAD, CT_WIRE};
  // The chain mixes the groups on purpose: the generator and the driver come first here but late
  // in the expected order, so plain list order would fail.
  for (int type : chain) Add(type);
  design.Simulate();
  std::vector<int> order;
  for (const SimCall& call : Calls("PostSolve")) order.push_back(call.type);
  const std::vector<int> want = {
      // the passive and acoustic kinds in list order
      CT_RESISTOR, CT_BOX, CT_KLIPPEL, CT_RADIATION, CT_CAPACITOR, CT_INDUCTOR, CT_TSDRIVER,
      CT_PORT, CT_ABR, CT_HORN,
      // CL_DRIVERS
      CT_DRIVER,
      // CL_SIGNAL_BLOCKS
      CT_GENERATOR, CT_GAIN, CT_OPAMP, CT_NAIM_BIQUAD, CT_GS};
  // Six of the 22 kinds, such as CT_SUM2 and CT_WIRE, are missing from the expected list: they get
  // no PostSolve call.
  EXPECT_EQ(order, want);
}

TEST_F(SimRoad, StepSkipsGridIndices) {
  SetFreqStep(5);
  SimFake* part = Add(CT_KLIPPEL);
  design.zMag.fill(7);
  design.Simulate();
  // Step 5 visits 0, 5, ... 995, which is 200 points; index 996 below is skipped and keeps its
  // marker.
  EXPECT_EQ(part->postSolves, 200);
  EXPECT_NE(design.zMag[995], 7);
  EXPECT_EQ(design.zMag[996], 7);
}

// --- node numbers ---------------------------------------------------------

TEST_F(SimRoad, NodesOutsideTheNetworkAreInvalid) {
  // Without a network only ground exists.
  auto& probes = settings().voltageSettings;
  // Only the first pair is valid. The others place a node below ground or at node 1, which does
  // not exist here, on either side of the probe.
  const int pairs[][2] = {{0, 0}, {-3, 0}, {0, 1}, {0, -1}};
  for (int k = 0; k < 4; ++k) {
    probes[k].n1 = pairs[k][0];
    probes[k].n2 = pairs[k][1];
    probes[k].show = true;
    // The marker 5 separates the two outcomes: a valid ground-to-ground probe is overwritten with
    // 0, an invalid one keeps its old data.
    probes[k].data.assign(1000, 5);
  }
  design.tfNum = {-1, 0};
  design.tfMag.fill(7);
  design.tfPhase.fill(7);
  design.Simulate();

  EXPECT_TRUE(probes[0].valid);
  EXPECT_EQ(probes[0].data[10], 0);
  for (int k = 1; k < 4; ++k) {
    EXPECT_FALSE(probes[k].valid) << k;
    EXPECT_EQ(probes[k].data[10], 5) << k;
  }
  // Unlike an invalid probe, an invalid transfer function has its curves cleared to 0 and its
  // names replaced by a placeholder.
  EXPECT_EQ(design.tfMag[10], 0);
  EXPECT_EQ(design.tfPhase[10], 0);
  EXPECT_EQ(design.tfCurveMag.name, "+++");
  EXPECT_EQ(design.tfCurvePhase.name, "+++,phase");

  // Ground over ground counts as valid node numbers, so the names are built normally. Only the
  // names are checked, as the ratio itself would be 0/0.
  design.tfNum = {0, 0};
  design.tfDen = {0, 0};
  design.Simulate();
  EXPECT_EQ(design.tfCurveMag.name, "V0/V0, mag");
  EXPECT_EQ(design.tfCurvePhase.name, "V0/V0, phase");
}

// --- totals ---------------------------------------------------------------

TEST_F(SimRoad, SourcesAndTotalImpedance) {
  // Each pressure has its own size, so a wrongly included source shows in the sum. What counts is
  // 1 from the driver, 2i from klippel, 3 from the port and 0.5 from driverRadiation, giving 4.5 +
  // 2i.
  SimFake* driver = AddSource(CT_DRIVER, TComplex(1, 0));
  driver->combineZ = true;  // never part of the total impedance
  std::fill_n(driver->workArray, 1000, TComplex(4, 0));
  SimFake* klippel = AddSource(CT_KLIPPEL, TComplex(0, 2));
  klippel->combineZ = true;
  std::fill_n(klippel->workArray, 1000, TComplex(8, 0));
  SimFake* silentKlippel = AddSource(CT_KLIPPEL, TComplex(100, 0), false);

  // A radiation element radiating for a port adds the port's pressure by
  // the port's flag.
  SimFake* port = Add(CT_PORT);
  port->response.fill(TComplex(3, 0));
  // Its own 50 and its clear flag must both be ignored in favour of the port's response of 3. The
  // quiet pair below is the reverse: the element's flag is set, yet the port's clear flag silences
  // it.
  SimFake* portRadiation = AddSource(CT_RADIATION, TComplex(50, 0), false);
  portRadiation->reference = port;
  SimFake* quietPort = Add(CT_PORT);
  quietPort->combineR = false;
  quietPort->response.fill(TComplex(70, 0));
  SimFake* quietPortRadiation = AddSource(CT_RADIATION, TComplex(60, 0));
  quietPortRadiation->reference = quietPort;
  // For a T/S driver the radiation element's own pressure and flag count.
  SimFake* tsDriver = Add(CT_TSDRIVER);
  tsDriver->combineR = false;
  tsDriver->response.fill(TComplex(80, 0));
  std::fill_n(tsDriver->workArray, 1000, TComplex(2, 0));  // combineZ clear
  SimFake* driverRadiation = AddSource(CT_RADIATION, TComplex(0.5, 0));
  driverRadiation->reference = tsDriver;
  SimFake* unreferenced = AddSource(CT_RADIATION, TComplex(90, 0));

  settings().enableOffAxisDiffract = false;
  settings().splSettings.phiX = 15;
  settings().splSettings.phiY = -5;
  design.Simulate();

  const TComplex total = TComplex(1e-32, 0) + TComplex(1, 0) + TComplex(0, 2) + TComplex(3, 0) +
                         TComplex(0.5, 0);
  for (int i : {0, 499, 999}) {
    EXPECT_NEAR(design.splMag[i], 20 * std::log10(std::abs(total) + 1e-12), 1e-12);
    EXPECT_NEAR(design.splPhase[i], std::atan2(2.0, 4.5 + 1e-12) * kDegreesPerRadian, 1e-12);
    // Only klippel's 8 ohm counts. The tolerance is tight enough to see the 1e-9 S base
    // conductance, which lowers the result by about 6.4e-8 ohm.
    EXPECT_NEAR(design.zMag[i], 1 / (1e-9 + 1.0 / 8), 1e-12);
    // Exact equality works because the pressures are the same in every direction, so the listening
    // position sums to the on-axis total, and the terms add without rounding trouble.
    EXPECT_EQ(settings().overlaySettings[0].response[i], total);
  }
  EXPECT_TRUE(Calls("Position", unreferenced).empty());
  // A clear combineR keeps the pressure out of the sum but does not stop the part from being
  // asked.
  EXPECT_EQ(Calls("Position", silentKlippel).size(), 2u);  // position 0, on axis

  // The diffraction flag is set around the call for measured drivers and
  // radiation elements only: off for the listening position here, on for
  // the on-axis total; cleared afterwards.
  for (SimFake* c : {driver, portRadiation, driverRadiation, klippel}) {
    const auto calls = Calls("Position", c);
    ASSERT_EQ(calls.size(), 2u) << c->typeId;
    EXPECT_FALSE(calls[0].diffract);
    EXPECT_EQ(calls[1].diffract, c->typeId != CT_KLIPPEL);
    EXPECT_EQ(calls[1].a, 15);
    EXPECT_EQ(calls[1].b, -5);
    // Calls outside the polar sweep carry index -1; polar calls carry a grid index, which the
    // polar tests use to tell them apart.
    EXPECT_EQ(calls[1].index, -1);
    EXPECT_FALSE(c->offAxisDiffract);
  }
}

struct RunCase {
  const char* name;
  bool quick;
  bool phaseTarget;
  bool tolerance;
  // What the on-axis level holds afterwards: the old value, a level in dB or the bare magnitude.
  const char* spl;  // "kept", "dB" or "linear"
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class SimRoadRuns : public SimRoad, public testing::WithParamInterface<RunCase> {};

TEST_P(SimRoadRuns, OnAxisTotalAndImpedancePhase) {
  const RunCase& c = GetParam();
  // The magnitude 0.5 gives about -6.02 in dB and 0.5 in linear form, so neither can be mistaken
  // for the marker 7.
  SimFake* klippel = AddSource(CT_KLIPPEL, TComplex(0, -0.5));
  klippel->combineZ = true;
  std::fill_n(klippel->workArray, 1000, TComplex(0, 8));
  SetQuickSimulation(c.quick);
  ctx.phaseTarget = c.phaseTarget;
  design.toleranceRun = c.tolerance;
  design.splMag.fill(7);
  design.splPhase.fill(7);
  design.zPhase.fill(7);
  settings().overlaySettings[0].mag.assign(1000, 7);

  design.Simulate();
  // Made a std::string so that == compares the text; two const char pointers would compare
  // addresses.
  const std::string spl = c.spl;
  const double want = spl == "kept" ? 7 : spl == "linear" ? 0.5 : 20 * std::log10(0.5 + 1e-12);
  EXPECT_NEAR(design.splMag[300], want, 1e-12);
  // The phase is written only together with the dB level; a tolerance run stores the magnitude and
  // leaves the phase alone.
  EXPECT_EQ(design.splPhase[300] == 7, spl != "dB");
  // The tolerance analysis keeps the impedance phase and skips the
  // listening positions; the total impedance is formed in every run.
  EXPECT_NEAR(design.zMag[300], 1 / std::abs(TComplex(1e-9, 0) + 1.0 / TComplex(0, 8)), 1e-9);
  EXPECT_EQ(design.zPhase[300] == 7, c.tolerance);
  EXPECT_EQ(settings().overlaySettings[0].mag[300] == 7, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    SimRoad, SimRoadRuns,
    testing::Values(RunCase{"Full", false, false, false, "dB"},
                    RunCase{"Quick", true, false, false, "kept"},
                    RunCase{"QuickWithPhaseTarget", true, true, false, "dB"},
                    RunCase{"Tolerance", false, false, true, "linear"},
                    RunCase{"QuickTolerance", true, false, true, "kept"}),
    CaseName<RunCase>);

struct SumCase {
  const char* name;
  bool rms;
  double weight;    // dB, both positions
  double expected;  // dB
};

void PrintTo(const SumCase& c, std::ostream* os) { *os << c.name; }

class SimRoadWeightedSum : public SimRoad, public testing::WithParamInterface<SumCase> {};

// In RMS mode the powers add: 2 · 0.25 is -3.01 dB, and a 3 dB weight multiplies it by 10^0.3, to
// about -0.01 dB. In complex mode the pressures add: 0.6 + 0.8i has magnitude 1, so 0 dB, and a -6
// dB weight scales the amplitude by 10^-0.3.
TEST_P(SimRoadWeightedSum, TwoEqualPositions) {
  const SumCase& c = GetParam();
  AddSource(CT_KLIPPEL, TComplex(0.3, 0.4));  // |p| = 0.5
  auto& st = settings();
  st.powerRespRMS = c.rms;
  st.showPowerResponse = true;
  for (int k : {0, 1}) {
    st.overlaySettings[k].show = true;
    st.overlaySettings[k].powerResponseWeight = c.weight;
  }
  design.Simulate();
  EXPECT_NEAR(st.powerResponse[0], c.expected, 1e-9);
  EXPECT_NEAR(st.powerResponse[999], c.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    SimRoad, SimRoadWeightedSum,
    testing::Values(SumCase{"Rms", true, 0, 10 * std::log10(2 * 0.25)},
                    SumCase{"RmsWeighted", true, 3, 10 * std::log10(2 * 0.25 * std::pow(10, 0.3))},
                    SumCase{"Complex", false, 0, 20 * std::log10(1.0)},
                    SumCase{"ComplexWeighted", false, -6, 20 * std::log10(std::pow(10, -0.3))}),
    CaseName<SumCase>);

TEST_F(SimRoad, PolarDataNormalizedPerSlot) {
  SimFake* source = Add(CT_KLIPPEL);
  // The direction factor peaks at 3 straight ahead and falls to 2 at 90 degrees to the side. The
  // factor index + 1 makes the level reveal which grid point was read.
  source->pressure = [](double a, double, int index) {
    return TComplex((2 + std::cos(a / kDegreesPerRadian)) * (index + 1), 0);
  };
  auto& polar = settings().polarSettings;
  polar.direction = 1;
  polar.freq = {100, 100, 100, 5000, 100, 100, 100, 100, 100, 100};
  polar.enableF = {};
  polar.enableF[0] = polar.enableF[3] = true;
  // Slot 1 stays disabled, so this marker must survive both runs.
  polar.data[1].fill(123);
  polar.normalize = false;
  design.Simulate();
  // Saved now because the second, normalized run overwrites the slot.
  const double raw0 = polar.data[0][45];  // straight ahead, 0 degrees

  polar.normalize = true;
  design.Simulate();
  // Slot 3 reads a higher grid point and so is louder before normalizing; both slots peaking at 0
  // shows that each is scaled by its own maximum.
  for (int k : {0, 3}) {
    double highest = -1e9;
    for (int j = 0; j < 91; ++j) highest = std::max(highest, polar.data[k][j]);
    EXPECT_EQ(highest, 0) << k;
    EXPECT_EQ(polar.data[k][45], 0) << k;
    // Entry 0 is -90 degrees, where the cosine is 0: 2 against the peak of 3 is about -3.52 dB.
    EXPECT_NEAR(polar.data[k][0], 20 * std::log10(2.0 / 3), 1e-9) << k;
  }
  EXPECT_EQ(polar.data[1][45], 123);
  EXPECT_EQ(polar.data[0][91], 0);  // beyond the half circle: untouched
  // Horizontal plane: the angle goes to phiX.
  const auto calls = Calls("Position", source);
  ASSERT_FALSE(calls.empty());
  // The log still starts with the first run, where call 0 is the listening position and call 1
  // opens the polar sweep at -90 degrees.
  EXPECT_EQ(calls[1].a, -90);
  EXPECT_EQ(calls[1].b, 0);
  // Slot 0 reads the first grid point at or above 100 Hz.
  int first = 0;
  while (settings().f[first] < 100) ++first;
  EXPECT_EQ(calls[1].index, first);
  EXPECT_NEAR(raw0, 20 * std::log10(3.0 * (first + 1)), 1e-9);
}

struct PolarIndexCase {
  const char* name;
  int step;
  double freq;
  int expected;
};

void PrintTo(const PolarIndexCase& c, std::ostream* os) { *os << c.name; }

class SimRoadPolarIndex : public SimRoad, public testing::WithParamInterface<PolarIndexCase> {};

// A slot reads the first visited grid point at or above its frequency, and the last visited one
// when there is none: 999 with step 1, but 995 with step 5.
TEST_P(SimRoadPolarIndex, SlotGridIndex) {
  const PolarIndexCase& c = GetParam();
  SetFreqStep(c.step);
  SimFake* source = AddSource(CT_KLIPPEL, TComplex(1, 0));
  auto& polar = settings().polarSettings;
  polar.enableF = {};
  polar.enableF[2] = true;
  polar.freq[2] = c.freq;
  design.Simulate();
  int polarCalls = 0;
  for (const SimCall& call : Calls("Position", source)) {
    // Skips the listening position and the on-axis total.
    if (call.index < 0) continue;
    ++polarCalls;
    ASSERT_EQ(call.index, c.expected);
  }
  EXPECT_EQ(polarCalls, 91);
}

INSTANTIATE_TEST_SUITE_P(
    SimRoad, SimRoadPolarIndex,
    testing::Values(PolarIndexCase{"AboveTheRange", 1, 1e6, 999},
                    PolarIndexCase{"AboveTheRangeInSteps", 5, 1e6, 995},
                    PolarIndexCase{"BelowTheRange", 1, 1, 0},
                    PolarIndexCase{"LastPointExactly", 1, 20000, 999}),
    CaseName<PolarIndexCase>);

TEST_F(SimRoad, PolarFollowsTheSwitches) {
  SimFake* source = AddSource(CT_KLIPPEL, TComplex(1, 0));
  auto& polar = settings().polarSettings;
  polar.enableF = {};
  polar.enableF[0] = true;
  polar.polar180 = true;
  polar.direction = 0;
  polar.enablePolarDiffract = true;
  design.Simulate();
  auto calls = Calls("Position", source);
  int polarCalls = 0;
  for (const SimCall& call : calls) {
    if (call.index < 0) continue;
    ++polarCalls;
    EXPECT_EQ(call.a, 0);  // vertical plane: the angle goes to phiY
  }
  // With polar180 set the sweep asks for 181 directions instead of the 91 of the half circle.
  EXPECT_EQ(polarCalls, 181);

  // Clears the first run's calls so that the check below sees the second run alone.
  log.clear();
  // Overrides the slot switches: enableF[0] is still set, yet no polar call may follow.
  polar.enableAll = false;
  design.Simulate();
  for (const SimCall& call : Calls("Position", source)) EXPECT_EQ(call.index, -1);
}

TEST_F(SimRoad, SingularWarnsOncePerCallUnlessQuiet) {
  design.zMag.fill(7);
  design.singular = true;
  const SimulationStatus status = design.ComputeTotals();
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text, "Singular matrix, make sure that circuit schematic is OK");
  EXPECT_EQ(ctx.script().shown[0].caption, "Node analysis");
  // A singular network leaves the old totals in place, although the status does not report the
  // step as skipped.
  EXPECT_EQ(design.zMag[0], 7);
  EXPECT_FALSE(status.skipped);

  // The true argument mutes the message. The count is cumulative, so it stays at 1 here and
  // reaches 2 with the next plain call, which shows that the warning is not limited to once per
  // design.
  design.ComputeTotals(true);
  EXPECT_EQ(ctx.script().shown.size(), 1u);
  design.ComputeTotals();
  EXPECT_EQ(ctx.script().shown.size(), 2u);
}

}  // namespace
