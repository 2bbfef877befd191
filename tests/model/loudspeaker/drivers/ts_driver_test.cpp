/*
 * Runs one T/S driver component inside a small design and checks what it computes, draws, saves
 * and loads. The fixture builds a 50-point frequency grid and puts a single driver in the design;
 * tests change the unit through U() or the component's own fields, call Compute with the grid's s
 * values and read the result arrays. The design's powerSweepPass flag tells a first pass from a
 * later one, and a later pass works from voltage, workArray and excursion, so tests fill these by
 * hand before computing. The file tests save to a string, edit it and load it into a second
 * component.
 */
#include <cmath>
#include <complex>

#include "../acoustic_fixture.h"
#include "core/document/key_value.h"
#include "recording_canvas.h"
#include "core/support/angles.h"

namespace {

using S = TTSSpeaker;

bool HasText(const RecordingCanvas& canvas, const std::string& text) {
  for (const auto& call : canvas.calls)
    if (call.op == "text" && call.text == text) return true;
  return false;
}

class TSDriver : public testing::Test {
 protected:
  TSDriver() {
    // The point count must be set before the grid is built, or the grid keeps its old size and the
    // fixed indices up to 40 used below may not exist.
    design.Settings().activeRange->nPoint = 50;
    design.Settings().BuildFrequencyGrid();
    driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    design.components.Append(driver);
    design.components.Rebuild();
  }
  const TComplex* s() const { return design.Settings().s.data(); }
  // The power weights over the grid in use.
  double PsdSum() const {
    // With the same voltage and impedance at every point, the weighted power sum becomes V²/R
    // times this sum, which is how the power tests get their expected values.
    double w = 0;
    for (int i = 0; i < GetFreqPointCount(); ++i) w += design.Settings().powerSettings.psd[i];
    return w;
  }
  TTSSpeaker& U() { return driver->unit(); }

  RecordingContext ctx;
  // Members are built in the order they are declared, and the design takes ctx by reference, so
  // ctx has to stay above it.
  TGenFilter design{ctx, false};
  TTSDriverComponent* driver = nullptr;
};

TEST_F(TSDriver, NewComponent) {
  EXPECT_EQ(driver->units.size(), 1u);
  EXPECT_EQ(driver->lastPinIndex, 6);
  EXPECT_EQ(driver->config, 0);
  EXPECT_EQ(driver->indSim, 2);
  EXPECT_FALSE(driver->showParam);
  EXPECT_TRUE(driver->showMakeModel);
  EXPECT_EQ(driver->paramCount, 24);
  // Changing the coil flag alone does not move the pins: the test calls SelectUnit after each
  // change, and the last pin index then goes from 6 to 8.
  U().dualVc = true;
  driver->SelectUnit();
  EXPECT_EQ(driver->lastPinIndex, 8);
  U().dualVc = false;
  driver->SelectUnit();
  std::ostringstream out;
  driver->Save(out);
  EXPECT_NE(out.str().find("  pt[8]="), std::string::npos);
  // Only one unit exists, so index 5 is out of range and the selection stays at 0.
  driver->SetDriverIndex(5);
  EXPECT_EQ(driver->dIndex, 0);
}

TEST_F(TSDriver, BlockedImpedance) {
  // With indSim 0 the blocked impedance is the bare coil resistance: 8 ohm plus the 1e-12 added to
  // the working value, with no imaginary part.
  driver->indSim = 0;
  driver->Compute(s());
  EXPECT_EQ(driver->Ze[3], TComplex(8 + 1e-12, 0));
  driver->indSim = 2;
  U().P(S::kKe).val = 0.005;
  // Le is zeroed so that Ke·sqrt(s) is the one term beside the resistance; the 1e-11 tolerance
  // leaves room for the small added offsets.
  U().P(S::kLe).val = 0;
  driver->Compute(s());
  for (int i = 0; i < GetFreqPointCount(); ++i) {
    const TComplex want = 8.0 + 0.005 * std::sqrt(s()[i]);
    EXPECT_LT(std::abs(driver->Ze[i] - want), 1e-11) << i;
  }
}

TEST_F(TSDriver, CreepModels) {
  // The working compliance is Cms plus 2e-12, so the ratios below are taken against that sum and
  // not the bare parameter.
  const double c0 = U().V(S::kCms) + 2e-12;
  const double lambda = 0.05, kappa = 0.2, t1 = 0.01, t2 = 3;
  U().P(S::kLambdaS).val = lambda;
  U().P(S::kKappa).val = kappa;
  U().P(S::kTmin).val = t1;
  U().P(S::kTmax).val = t2;
  const double ws = 2 * kPiExact * U().V(S::kFs);
  for (int model = 1; model <= 4; ++model) {
    U().creepModel = model;
    driver->Compute(s());
    for (int i = 0; i < GetFreqPointCount(); ++i) {
      const TComplex si = s()[i];
      const double w = std::abs(si);
      TComplex ratio(1, 0);
      switch (model) {
        // Model 1 is real and acts below the resonance only: at a tenth of ws it gives 1 - 0.05 ·
        // (-1) = 1.05. Model 2 takes the logarithm of the complex s, so its compliance also has a
        // phase.
        case 1: ratio = w < ws ? 1 - lambda * std::log10(w / ws) : 1.0; break;
        case 2: ratio = 1.0 - lambda * std::log10(si); break;
        case 3: ratio = 1.0 - kappa * std::log10(t1 * si / (1.0 + si * t1)); break;
        // Models 3 and 4 both tend to 1 at high frequency. Towards zero frequency model 4 levels
        // off at 1 - 0.2 · log10(0.01 / 3), about 1.495, while model 3 goes on rising.
        case 4: ratio = 1.0 - kappa * std::log10((t1 / t2) * (1.0 + si * t2) / (1.0 + si * t1)); break;
      }
      EXPECT_LT(std::abs(driver->compliance[i] / c0 - ratio), 1e-12) << model << " " << i;
    }
  }
}

TEST_F(TSDriver, HeatingRaisesTheCoilResistance) {
  driver->indSim = 0;
  driver->vcHeatEnable = true;
  design.Settings().powerSettings.enable = true;
  // A fixed rise of 10 K at 0.0039 per kelvin gives the factor 1.039. The second Compute, as a
  // later pass, must give the same value and not heat the coil twice.
  U().vcHeatIncrement = 10;
  driver->Compute(s());
  EXPECT_NEAR(driver->Ze[0].real(), 8 * 1.039, 1e-9);
  design.powerSweepPass = true;
  driver->Compute(s());
  EXPECT_NEAR(driver->Ze[0].real(), 8 * 1.039, 1e-9);

  // From the power of the pass before, in later passes only.
  U().vcHeatIncrement = 0;
  // Now the rise is 5 K per watt. A first pass has no earlier power to go by, so the resistance
  // stays at 8.
  U().vcHeatKperW = 5;
  design.powerSweepPass = false;
  driver->Compute(s());
  EXPECT_NEAR(driver->Ze[0].real(), 8, 1e-9);
  design.powerSweepPass = true;
  for (int i = 0; i < GetFreqPointCount(); ++i) {
    driver->voltage[i] = 2.83;
    driver->workArray[i] = 8;
  }
  driver->Compute(s());
  // Compute takes the power from the arrays filled above and heats the coil with it in the same
  // call, so both can be checked after one pass.
  const double p = driver->power;
  EXPECT_NEAR(p, 2.83 * 2.83 / 8 * PsdSum(), 1e-9);
  EXPECT_NEAR(driver->Ze[0].real(), 8 * (1 + 0.0039 * 5 * p), 1e-9);
}

// The dissipated power per unit equals the Part's per-unit formula on the
// per-unit impedance for every wiring.
TEST_F(TSDriver, PowerPerUnitForEveryWiring) {
  struct Case {
    int n;
    int config;
    double unitVoltageShare;  // of the terminal voltage
  };
  // The real part, 6.5, is what the expected power divides by; the imaginary part is there to show
  // up a formula that uses the magnitude instead.
  const TComplex zUnit(6.5, 2.0);
  for (const Case c : {Case{2, 0, 0.5}, Case{2, 1, 1.0}, Case{4, 2, 0.5}}) {
    driver->nUnits = c.n;
    driver->config = static_cast<std::uint8_t>(c.config);
    // The terminal impedance of the wiring.
    const TComplex zt = c.config == 0 ? zUnit * 2.0 : c.config == 1 ? zUnit / 2.0 : zUnit;
    for (int i = 0; i < GetFreqPointCount(); ++i) {
      driver->voltage[i] = 2.83;
      driver->workArray[i] = zt;
    }
    // For two units in series each gets 1.415 V, so the power of one is 1.415² / 6.5, about 0.308
    // W, times the sum of the weights.
    const double share = c.unitVoltageShare * 2.83;
    const double want = share * share / zUnit.real() * PsdSum();
    EXPECT_NEAR(driver->DissipatedPower(), want, 1e-12 * want) << c.n << " " << c.config;
  }
}

TEST_F(TSDriver, NonLinearForceFactor) {
  auto& m = *U().nonLin;
  m.enable = true;
  m.ImportBl({"-10 7", "0 8", "10 4"});
  m.ImportCms({"0 1"});
  design.powerSweepPass = true;
  design.Settings().nonLinMod = 1;
  // The excursion grows from 1 to 50 along the grid, so a force factor that follows it must differ
  // between points.
  for (int i = 0; i < GetFreqPointCount(); ++i) driver->excursion[i] = 1 + i;
  driver->Compute(s());
  for (int i = 1; i < GetFreqPointCount(); ++i) EXPECT_EQ(driver->blAt[i], driver->blAt[0]);
  // Mode 1 uses one force factor for the whole grid, mode 2 one for each point. Point 40 has
  // excursion 41, so its table index is 5 · 41 · 0.5 = 102.5, cut to 102.
  design.Settings().nonLinMod = 2;
  driver->Compute(s());
  EXPECT_NE(driver->blAt[1], driver->blAt[40]);
  EXPECT_EQ(driver->blAt[40], m.meanBl[static_cast<int>(5 * 41 * 0.5)]);
}

TEST_F(TSDriver, UntitledAndMissingUnitFiles) {
  ctx.missingFiles.clear();
  std::ostringstream out;
  driver->Save(out);
  std::string text = out.str();
  // The 5 is the length of the default name "*.unt"; the 16 further down is that of "*untitled
  // 1*.unt".
  text.replace(text.find("*.unt"), 5, "*untitled 1*.unt");
  std::istringstream in(text);
  std::string header;
  // Load starts after the component's header line, so that line has to be read off the stream
  // first.
  ReadLine(in, header);
  TTSDriverComponent copy(&design);
  copy.Load(in);
  EXPECT_EQ(copy.units.size(), 1u);
  EXPECT_TRUE(ctx.missingFiles.empty());

  text.replace(text.find("*untitled 1*.unt"), 16, "/nowhere/gone.unt");
  std::istringstream in2(text);
  ReadLine(in2, header);
  TTSDriverComponent other(&design);
  other.Load(in2);
  // A unit file that cannot be found leaves one default unit, with Re at 8, and is reported once.
  EXPECT_EQ(other.units.size(), 1u);
  EXPECT_EQ(other.unit().V(S::kRe), 8);
  ASSERT_EQ(ctx.missingFiles.size(), 1u);
}

TEST_F(TSDriver, GroundMarkAndHeatingLetter) {
  design.RebuildNetwork();  // nothing connected: pin 1 stays off ground
  RecordingCanvas canvas;
  driver->Draw(canvas, false);
  EXPECT_FALSE(HasText(canvas, "Cannot connect directly to GND"));
  EXPECT_TRUE(HasText(canvas, "Enter brand here"));
  EXPECT_FALSE(HasText(canvas, "T"));
  // Node 0 is ground, so this puts pin 1 on ground without drawing a wire.
  driver->nodeOfPin[1] = 0;
  driver->vcHeatEnable = true;
  design.Settings().powerSettings.enable = true;
  RecordingCanvas marked;
  driver->Draw(marked, false);
  EXPECT_TRUE(HasText(marked, "Cannot connect directly to GND"));
  EXPECT_TRUE(HasText(marked, "T"));
}

// With "Show parameters" the parameter block grows under the name; the maker
// and model lines go under it instead of over its values.
TEST_F(TSDriver, MakerAndModelStayClearOfTheParameterBlock) {
  driver->showMakeModel = true;
  for (bool shown : {false, true}) {
    driver->showParam = shown;
    RecordingCanvas canvas;
    driver->Draw(canvas, false);
    const auto maker = canvas.FindText(U().manufacturer);
    ASSERT_EQ(maker.size(), 1u) << shown;
    const int makerTop = maker[0]->args[1];
    const int makerLeft = maker[0]->args[0];
    for (const auto& call : canvas.calls) {
      // The maker's own call is left out by address and the model line by its text; every other
      // text is checked against the maker's place.
      if (call.op != "text" || &call == maker[0] || call.text == U().model) continue;
      const CanvasPoint size = canvas.textExtent(call.text);
      // Every other label text at the maker's column ends above it or lies beside it.
      const bool beside = call.args[0] + size.x <= makerLeft || call.args[0] >= makerLeft + 100;
      const int top = call.args[1];
      // The 28 below the maker's top is the room kept for the maker and model lines.
      EXPECT_TRUE(beside || top + size.y <= makerTop || top >= makerTop + 28)
          << shown << " \"" << call.text << "\" at " << call.args[0] << "," << top << " maker at " << makerLeft
          << "," << makerTop;
    }
  }
}

// The units read take the place of the default one the part was built
// with, and the parameter list points into the current one.
TEST_F(TSDriver, UnitsReadReplaceTheBuiltOneAndTheParametersFollow) {
  const std::string woofer = TestDataPath("loudspeaker/woofer17.unt");
  driver->OpenUnit(woofer);
  ASSERT_EQ(driver->units.size(), 2u);
  driver->SetDriverIndex(1);
  std::ostringstream out;
  driver->Save(out);
  // A failed ASSERT leaves only this lambda, which must therefore return void. Addresses are
  // compared, not values, because a pointer into a replaced unit could still show equal numbers.
  const auto check = [](TTSDriverComponent& part, std::size_t units) {
    ASSERT_EQ(part.units.size(), units);
    ASSERT_EQ(part.paramCount, S::kParamCount);
    for (int k = 0; k < S::kParamCount; ++k) EXPECT_EQ(part.params[k], &part.unit().P(k)) << k;
  };
  for (const std::string& unitLines : {std::string("keep"), std::string("drop")}) {
    std::string text = out.str();
    // Each unit entry is cut from its key to the end of its text: 25 characters of end marker and
    // the two that follow it make 27.
    if (unitLines == "drop") {
      // No unit named: the part keeps a default one.
      for (std::size_t at; (at = text.find("    driver unit=\n")) != std::string::npos;)
        text.erase(at, text.find("<##++--ENDOFSTRING--++##>", at) + 27 - at);
    }
    std::istringstream in(text);
    std::string header;
    ReadLine(in, header);
    TTSDriverComponent copy(&design);
    copy.Load(in);
    if (unitLines == "keep") {
      check(copy, 2);
      EXPECT_EQ(copy.dIndex, 1);
      // The default unit was saved beside the opened one, so it comes back first, with its own
      // name and its Re of 8.
      EXPECT_EQ(copy.units[0]->fileName, "*.unt");
      EXPECT_EQ(copy.units[0]->V(S::kRe), 8);
      EXPECT_EQ(copy.unit().fileName, woofer);
      EXPECT_EQ(copy.unit().V(S::kRe), 6.2);
      EXPECT_FALSE(copy.unit().HasUnsavedEdits());
    } else {
      check(copy, 1);
      EXPECT_EQ(copy.unit().fileName, "*.unt");
      EXPECT_FALSE(copy.unit().HasUnsavedEdits());
    }
  }
}

}  // namespace
