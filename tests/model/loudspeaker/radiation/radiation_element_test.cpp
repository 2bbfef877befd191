// The radiation element as the design sees it: its reference, file block,
// reference line, units on a baffle card, place in the totals and the polar
// map, and the polarity of a real driver's sound.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/components/component_base.h"
#include "../acoustic_fixture.h"
#include "core/document/key_value.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "loudspeaker/enclosures/horn_component.h"
#include "radiation_fixture.h"
#include "recording_canvas.h"
#include "recording_context.h"
#include "shell/polar_map_compute.h"
#include "core/support/angles.h"

namespace {

// Exercises a radiation element inside a small design: which parts it accepts as its source, how
// its text block survives saving and damaged input, what it draws, and how its response enters the
// totals and the polar map. Many tests start from a RadiationCase, which has already appended and
// resolved a source and an element, then change a field and call the method that acts on it. A
// changed reference takes effect through ResolveReferences, so that call comes before the checks.
// Hooks and warnings pile up in the shared context, so tests compare counts from before and after.
int Count(const std::vector<std::string>& hooks, const std::string& what) {
  return static_cast<int>(std::count(hooks.begin(), hooks.end(), what));
}

// A refused reference is written back as -1, not just ignored, and the impedance pointer moves to
// the element's own unity array, so it still points at valid data when there is no source.
TEST(radiation_resolve, OnlyRadiatingKindsAreReferences) {
  RadiationCase c;
  EXPECT_EQ(c.element->source, c.source);
  EXPECT_EQ(c.element->radImpedance, c.source->impedance.data());
  TComponentBase* box = CreateComponent(CT_BOX, &c.design);
  c.design.components.Append(box);
  c.design.components.Rebuild();
  c.element->refNum = box->num;
  c.element->ResolveReferences(false);
  EXPECT_EQ(c.element->refNum, -1);
  EXPECT_EQ(c.element->source, nullptr);
  EXPECT_EQ(c.element->radImpedance, c.element->unityImpedance.data());
}

TEST(radiation_resolve, DeletedReferenceFallsBackToOneOhm) {
  RadiationCase c;
  c.design.components.Unlink(c.source);
  // The source must leave the list before it is deleted. From here on c.source dangles, so the
  // checks read the element alone.
  delete c.source;
  c.design.components.Rebuild();
  c.element->ResolveReferences(false);
  EXPECT_EQ(c.element->refNum, -1);
  EXPECT_EQ(c.element->refComponent, nullptr);
  EXPECT_EQ(c.element->radImpedance, c.element->unityImpedance.data());
}

TEST(radiation_resolve, SettingsDialogHearsOnlyOfAChange) {
  RadiationCase c;  // resolved once on creation
  const int first = Count(c.ctx.hooks, "rebindSettings");
  EXPECT_EQ(first, 1);
  c.element->ResolveReferences(false);
  c.element->ResolveReferences(false);
  EXPECT_EQ(Count(c.ctx.hooks, "rebindSettings"), first);
  // Losing the source is a change of what the reference resolves to, so it adds one call, where
  // the two repeats above added none.
  c.element->refNum = -1;
  c.element->ResolveReferences(false);
  EXPECT_EQ(Count(c.ctx.hooks, "rebindSettings"), first + 1);
}

TEST(radiation_resolve, HornRadiatesThroughItsMouthLoad) {
  RadiationCase c;
  auto* horn = static_cast<THornComponent*>(CreateComponent(CT_HORN, &c.design));
  c.design.components.Append(horn);
  c.design.components.Rebuild();
  c.element->refNum = horn->num;
  c.element->ResolveReferences(false);
  EXPECT_EQ(c.element->refNum, horn->num);
  EXPECT_EQ(c.element->source, horn);
  EXPECT_EQ(c.element->radImpedance, horn->zMouth.data());
  EXPECT_EQ(horn->RadiatingUnits(), 1);
  // The expected radius is that of a circle of area 1: √(1/π) ≈ 0.564.
  EXPECT_DOUBLE_EQ(horn->PistonRadius(), std::sqrt(1.0 / kPiExact));
}

// Turns components into text and back. The components that Read makes are not appended to the
// design, so the unique_ptr owns them, but they are created on c_.design and must not outlive the
// fixture.
class radiation_file : public testing::Test {
 protected:
  std::string Saved(TComponentBase& c) {
    std::ostringstream out;
    c.Save(out);
    return out.str();
  }
  std::unique_ptr<TRadiationComponent> Read(const std::string& text) {
    std::istringstream in(text);
    std::string header;
    // The header line has to be consumed first, because the section loader is handed a stream that
    // already stands at the fields.
    ReadLine(in, header);
    auto* c = static_cast<TRadiationComponent*>(CreateComponent(CT_RADIATION, &c_.design));
    LoadComponentSection(*c, in);  // as the document reads it
    return std::unique_ptr<TRadiationComponent>(c);
  }
  RadiationCase c_;
};

// Six offsets are offered for four slots: 0.1 to 0.4 are kept, 0.5 and 0.6 are dropped. Mode 9 is
// refused and becomes 0, and the whole section raises a single warning.
TEST_F(radiation_file, OffsetLinesFillFourUnitsAndTheModeIsChecked) {
  std::string text = Saved(*c_.element);
  const std::size_t at = text.find("    dX=");
  text.replace(at, text.find('\n', at) - at, "    dX=0.1 0.2 0.3 0.4 0.5 0.6");
  const std::size_t mode = text.find("    df->dType=0");
  // The length 15 covers the four spaces and the eleven characters of the field, so the old digit
  // is replaced together with its key.
  text.replace(mode, 15, "    df->dType=9");
  const int warnings = c_.ctx.script().countCaption("Load component");
  auto read = Read(text);
  EXPECT_EQ(read->dX, (std::array<double, 4>{0.1, 0.2, 0.3, 0.4}));
  EXPECT_EQ(read->dType, 0);
  EXPECT_EQ(c_.ctx.script().countCaption("Load component"), warnings + 1);
}

// 1e999 lies beyond the range of a double, so it counts as not finite, like nan and -inf. The
// valid 0.5 in the fourth slot must survive next to three replaced values, and the scalar
// tFuncOffset takes the leading nan and falls back to 1. Three damaged lines still give one
// warning.
TEST_F(radiation_file, NonFiniteNumbersTakeTheirDefaults) {
  std::string text = Saved(*c_.element);
  for (const char* key : {"    dY=", "    phiX=", "    tFuncOffset="}) {
    const std::size_t at = text.find(key);
    text.replace(at, text.find('\n', at) - at, std::string(key) + "nan 1e999 -inf 0.5");
  }
  const int warnings = c_.ctx.script().countCaption("Load component");
  auto read = Read(text);
  EXPECT_EQ(read->dY, (std::array<double, 4>{0, 0, 0, 0.5}));
  EXPECT_EQ(read->phiX, (std::array<double, 4>{0, 0, 0, 0.5}));
  EXPECT_EQ(read->tFuncOffset, 1.0);
  EXPECT_EQ(c_.ctx.script().countCaption("Load component"), warnings + 1);
}

// An offset or aim its dialog refuses is refused from the file too (an
// offset so far that its square overflows made the near-field response
// NaN): each is named with what is used, and the save writes that.
TEST_F(radiation_file, OffsetsAndAimsOutsideTheDialogsRangeAreNamed) {
  std::string text = Saved(*c_.element);
  const auto replaceLine = [&text](const std::string& key, const std::string& value) {
    const std::size_t at = text.find("    " + key + "=");
    text.replace(at, text.find('\n', at) - at, "    " + key + "=" + value);
  };
  replaceLine("dX", "1e200 -2e6 10.5 0.5");
  // The limits themselves are accepted: -10 and 10 stay here, and -180 and 180 stay below, while
  // 10.5, 181 and -190 are replaced by 0.
  replaceLine("dZ", "-10 10 0 0");
  replaceLine("phiY", "181 -180 180 -190");
  replaceLine("tFuncOffset", "1e11");
  const int warnings = c_.ctx.script().countCaption("Load component");
  auto read = Read(text);
  EXPECT_EQ(read->dX, (std::array<double, 4>{0, 0, 0, 0.5}));
  EXPECT_EQ(read->dZ, (std::array<double, 4>{-10, 10, 0, 0}));
  EXPECT_EQ(read->phiY, (std::array<double, 4>{0, -180, 180, 0}));
  EXPECT_EQ(read->tFuncOffset, 1.0);
  ASSERT_EQ(c_.ctx.script().countCaption("Load component"), warnings + 1);
  // The refusals are gathered in one message. It quotes the value as the file spelled it, followed
  // by the replacement in the format the save uses.
  const std::string& warning = c_.ctx.script().shown.back().text;
  for (const char* named : {"dX=1e200 (0.000000000e+00 is used)", "dX=-2e6 (0.000000000e+00 is used)",
                            "dX=10.5 (0.000000000e+00 is used)", "phiY=181 (0.000000000e+00 is used)",
                            "phiY=-190 (0.000000000e+00 is used)", "tFuncOffset=1e11 (1.000000000e+00 is used)"})
    EXPECT_NE(warning.find(named), std::string::npos) << named << " in " << warning;
  const std::string saved = Saved(*read);
  EXPECT_NE(saved.find("dX=0.000000000e+00 0.000000000e+00 0.000000000e+00 5.000000000e-01"), std::string::npos)
      << saved;
  // Loaded into the case's own element, every near-field point is finite.
  std::istringstream in(text);
  std::string header;
  ReadLine(in, header);
  c_.element->Load(in);
  // With four units all four offset slots enter the sum; the fixture's default of one unit would
  // leave three of them untested.
  c_.source->units = 4;
  c_.settings().infDist = false;
  c_.settings().mDist = 1;
  c_.element->ComputeAtPosition(10, 0, -1);
  for (int i = 0; i < c_.points(); ++i) ASSERT_TRUE(std::isfinite(std::abs(c_.response()[i]))) << i;
}

// Saves with a path relative to projectDir and reads it back as a full path. Both steps depend on
// projectDir, and reading also needs the file on disk, so the directory is removed last.
TEST_F(radiation_file, TransferFileIsRelativeInTheFileAndReadOnLoad) {
  namespace fs = std::filesystem;
  const fs::path dir = MakeTestDir("radiation_file_case");
  fs::create_directories(dir / "meas");
  {
    std::ofstream out(dir / "meas" / "plus3.frd", std::ios::binary);
    out << "10 3 0\n30000 3 0\n";
  }
  c_.design.projectDir = dir.string() + "/";
  ASSERT_TRUE(c_.element->tFuncData->LoadFromFile((dir / "meas" / "plus3.frd").string()));
  c_.element->tFuncEnable = true;
  const std::string text = Saved(*c_.element);
  EXPECT_NE(text.find("    tFuncData->fName=\nmeas/plus3.frd\n"), std::string::npos) << text;
  auto read = Read(text);
  EXPECT_TRUE(read->tFuncData->valid);
  EXPECT_EQ(read->tFuncData->fName, (dir / "meas" / "plus3.frd").string());
  // The file has points at 10 Hz and 30 kHz alone, both at 3 dB, so a grid point between them must
  // come out at 3 dB as well.
  EXPECT_NEAR(read->tFuncData->mag[100], 3, 1e-9);
  // Saving the loaded element gives the identical text, so the full path has been made relative
  // again and no field drifts in a round trip.
  EXPECT_EQ(Saved(*read), text);
  fs::remove_all(dir);
}

TEST(radiation_draw, ReferenceLineInSilverLeavesTheDottedPen) {
  RadiationCase c;
  c.source->pt[0] = {100, 50};
  c.element->pt[0] = {40, 20};
  c.element->showRef = true;
  RecordingCanvas canvas;
  c.element->DrawReference(canvas, false);
  const auto lines = canvas.Find("lineTo");
  ASSERT_EQ(lines.size(), 1u);
  // Drawing scales by 6: the element at (40, 20) gives (240, 120) and the source at (100, 50)
  // gives (600, 300). The line runs from the element to the source.
  EXPECT_EQ(lines[0]->args, (std::vector<int>{240, 120, 600, 300}));
  EXPECT_EQ(lines[0]->pen.color, COLOR_SILVER);
  EXPECT_EQ(lines[0]->pen.width, 3);
  EXPECT_EQ(lines[0]->pen.style, PS_SOLID);
  const auto circles = canvas.Find("ellipse");
  ASSERT_EQ(circles.size(), 2u);
  // The circles are boxes from 4 before the end point to 5 past it: 240 - 4 = 236 and 240 + 5 =
  // 245.
  EXPECT_EQ(circles[0]->args, (std::vector<int>{236, 116, 245, 125}));
  EXPECT_EQ(circles[1]->args, (std::vector<int>{596, 296, 605, 305}));
  EXPECT_EQ(canvas.pen().style, PS_DOT);
  // Nothing in edit mode, without showRef, or on another page.
  for (int k = 0; k < 3; ++k) {
    // Turn 0 draws in edit mode, turn 1 clears showRef and turn 2 moves the element to page 1. The
    // other two conditions allow drawing in each turn, so a single condition must be enough to
    // suppress the line.
    RecordingCanvas quiet;
    c.element->showRef = k != 1;
    c.element->page = k == 2 ? 1 : 0;
    c.element->DrawReference(quiet, k == 0);
    EXPECT_TRUE(quiet.Find("lineTo").empty()) << k;
  }
}

// Without a source the element radiates nothing: its symbol says so in red,
// in both modes; with one it says nothing.
TEST(radiation_draw, AnElementWithoutSourceIsMarked) {
  RadiationCase c;
  // The bounds have to be computed first, since the mark's position is compared with them.
  c.element->UpdateGeometry();
  for (bool editMode : {false, true}) {
    RecordingCanvas marked;
    c.element->refNum = -1;
    c.element->ResolveReferences(false);
    c.element->DrawReference(marked, editMode);
    const auto mark = marked.FindText(kRadiationNoSourceMark);
    ASSERT_EQ(mark.size(), 1u) << editMode;
    EXPECT_EQ(mark[0]->font.color, COLOR_RED);
    EXPECT_EQ(mark[0]->args[0], c.element->bounds.left);
    EXPECT_LT(mark[0]->args[1], c.element->bounds.top);  // above the symbol, clear of its labels
    c.element->refNum = c.source->num;
    c.element->ResolveReferences(false);
    RecordingCanvas plain;
    c.element->DrawReference(plain, editMode);
    EXPECT_TRUE(plain.FindText(kRadiationNoSourceMark).empty()) << editMode;
  }
}

TEST(radiation_draw, ClickAsksTheEditorHook) {
  RadiationCase c;
  c.element->UpdateGeometry();
  const GridRect b = c.element->bounds;
  // The centre of the bounds is a point that surely hits the symbol, so the later refusal on page
  // 1 can come from the page alone.
  const int x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
  c.element->Click(x, y);
  ASSERT_EQ(c.ctx.editorRequests.size(), 1u);
  EXPECT_EQ(c.ctx.editorRequests.back().component, c.element);
  EXPECT_EQ(c.ctx.editorRequests.back().action, AppContext::EditAction::Click);
  c.element->Edit(x, y);
  EXPECT_EQ(c.ctx.editorRequests.back().action, AppContext::EditAction::Edit);
  // Outside its bounds or off the current page nothing opens.
  EXPECT_FALSE(c.element->Click(b.right + 5, y));
  c.element->page = 1;
  EXPECT_FALSE(c.element->Edit(x, y));
  // The count stays at the one Click and one Edit above: a refused call returns false and leaves
  // no request behind.
  EXPECT_EQ(c.ctx.editorRequests.size(), 2u);
}

// No baffle part exists here; the element compares the number it is given with its baffleRef.
// Units are reported when dType is not 0 and the numbers match, one for each unit of the source,
// so the two spare offset slots do not show up.
TEST(radiation_draw, UnitsOnTheBaffleCard) {
  RadiationCase c;
  c.source->units = 2;
  c.source->radius = 0.1;
  c.element->baffleRef = 1;
  c.element->dX = {0.2, -0.1, 0, 0};
  std::vector<BaffleUnit> units;
  c.element->BaffleUnits(1, units);
  EXPECT_TRUE(units.empty());  // dType 0: not on the baffle
  c.element->dType = 1;
  c.element->BaffleUnits(2, units);
  EXPECT_TRUE(units.empty());
  c.element->BaffleUnits(1, units);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].dX, 0.2);
  EXPECT_EQ(units[1].dX, -0.1);
  EXPECT_EQ(units[1].radius, 0.1);
  EXPECT_FALSE(units[0].ellipse);
}

// The card of the baffle the element names shows its unit, red once it
// leaves the front face.
TEST(radiation_draw, BaffleCardShowsTheElementsUnit) {
  RadiationCase c;
  auto* baffle = static_cast<TBaffleComponent*>(CreateComponent(CT_BAFFLE, &c.design));
  c.design.components.Append(baffle);
  c.design.components.Rebuild();
  // The unit sits at 0.15 on a face 0.3 wide. With radius 0.1 it spans 0.05 to 0.25 and fits;
  // moved by 0.2 its centre is already outside, which turns it red.
  baffle->W = baffle->H = 0.3;
  baffle->xo = baffle->yo = 0.15;
  c.source->radius = 0.1;
  c.element->baffleRef = baffle->num;
  // Draws on a fresh canvas at each call, so a changed offset is seen at once and colours from an
  // earlier drawing are not counted.
  auto unitPens = [&] {
    RecordingCanvas canvas;
    baffle->Draw(canvas, false);
    std::vector<int> colors;
    for (const auto* e : canvas.Find("ellipse")) colors.push_back(e->pen.color);
    // pop_back on an empty vector is undefined, hence the guard.
    if (!colors.empty()) colors.pop_back();  // the listener on the room plan
    return colors;
  };
  EXPECT_TRUE(unitPens().empty());  // dType 0: the element is not on the baffle
  c.element->dType = 1;
  c.element->dX[0] = 0.2;
  EXPECT_EQ(unitPens(), std::vector<int>{COLOR_RED});
  c.element->dX[0] = 0;
  EXPECT_EQ(unitPens(), std::vector<int>{COLOR_BLACK});
}

// The design's sums and the polar map take the element's response by the
// documented flags, with the diffraction switched for the call only.
class radiation_totals : public testing::Test {
 protected:
  // Overlay position 0 is shown at 30°, so after ComputeTotals its response can be compared with
  // what the element gives alone at that angle.
  explicit radiation_totals(int type = CT_PORT) : c(type, 20, 20000, 200) {
    auto& position = c.settings().overlaySettings[0];
    position.show = true;
    position.phiX = 30;
    c.settings().powerRespRMS = false;
  }
  // Returns a copy, because ComputeTotals has the element write into the same arrays again.
  std::vector<TComplex> Alone(double a, double b) {
    c.element->ComputeAtPosition(a, b, -1);
    return {c.response(), c.response() + c.points()};
  }
  RadiationCase c;
};

TEST_F(radiation_totals, PortSoundCountsByThePortsFlag) {
  const std::vector<TComplex> at30 = Alone(30, 0);
  const std::vector<TComplex> onAxis = Alone(0, 0);
  c.design.ComputeTotals(true);
  const auto& position = c.settings().overlaySettings[0];
  for (int i = 0; i < c.points(); i += 9) {
    // The total carries an offset of 1e-32, far below the resolution of these values, so exact
    // comparison works. Where nothing contributes, the offset is all that remains, as in the last
    // check of this test.
    EXPECT_EQ(position.response[i], at30[i] + 1e-32) << i;
    EXPECT_NEAR(c.design.splMag[i], 20 * std::log10(std::abs(onAxis[i] + 1e-32) + 1e-12), 1e-12);
  }
  EXPECT_FALSE(c.element->offAxisDiffract);
  c.element->combineR = false;  // not the element's flag
  c.design.ComputeTotals(true);
  EXPECT_EQ(position.response[9], at30[9] + 1e-32);
  c.source->combineR = false;
  c.design.ComputeTotals(true);
  EXPECT_EQ(position.response[9], TComplex(1e-32, 0));
}

TEST_F(radiation_totals, DiffractionOnlyWhereTheSettingsAllowIt) {
  auto* baffle = static_cast<TBaffleComponent*>(CreateComponent(CT_BAFFLE, &c.design));
  c.design.components.Append(baffle);
  c.design.components.Rebuild();
  c.element->baffleRef = baffle->num;
  c.element->dType = 1;
  // dType 1 does not diffract by itself: offAxisDiffract is still clear here, so this is the
  // undiffracted response that both totals are held against.
  const std::vector<TComplex> free = Alone(30, 0);
  c.settings().enableOffAxisDiffract = false;
  c.design.ComputeTotals(true);
  const auto& position = c.settings().overlaySettings[0];
  EXPECT_EQ(position.response[50], free[50] + 1e-32);
  c.settings().enableOffAxisDiffract = true;
  c.design.ComputeTotals(true);
  EXPECT_NE(position.response[50], free[50] + 1e-32);
  EXPECT_FALSE(c.element->offAxisDiffract);
}

// Runs the same setup with a driver as source, whose response the element keeps in its own array.
class radiation_totals_driver : public radiation_totals {
 protected:
  radiation_totals_driver() : radiation_totals(CT_TSDRIVER) {}
};

// The two consumers look at different flags. The totals follow the element's combineR and ignore
// the driver's, and the polar map does the reverse, so each flag is cleared in turn while the
// other stays set.
TEST_F(radiation_totals_driver, DriverSoundCountsByTheElementsFlagInTotalsAndTheDriversInThePolarMap) {
  const std::vector<TComplex> at30 = Alone(30, 0);
  c.source->combineR = false;
  c.design.ComputeTotals(true);
  EXPECT_EQ(c.settings().overlaySettings[0].response[9], at30[9] + 1e-32);
  std::vector<TComplex> map(c.points(), TComplex(0, 0));
  DesignPolarSources sources(c.design);
  // The callback adds to the map without clearing it. The second Collect can still be compared
  // exactly because the first one added nothing.
  const PolarMapSources::Add add = [&](const TComplex* r) {
    for (int i = 0; i < c.points(); ++i) map[i] += r[i];
  };
  sources.Collect(30, 0, add);
  EXPECT_EQ(map[9], TComplex(0, 0));  // the driver's flag is clear
  c.source->combineR = true;
  c.element->combineR = false;
  sources.Collect(30, 0, add);
  EXPECT_EQ(map[9], at30[9]);
  c.design.ComputeTotals(true);
  EXPECT_EQ(c.settings().overlaySettings[0].response[9], TComplex(1e-32, 0));
}

// A damaged file's seven units radiate as the four the offsets hold.
TEST(radiation_resolve, RealDriverWithSevenUnitsRadiatesFour) {
  AcousticDesign a(20, 20000, 200, true);
  TTSDriverComponent* d = a.Driver({});
  TRadiationComponent* r = a.Radiation(1, d);
  r->ResolveReferences(false);
  ASSERT_EQ(r->source, static_cast<RadiationSource*>(d));
  r->pressure.fill(TComplex(1, 0));
  r->dX = {0.1, 0.2, 0.3, 0.4};
  d->nUnits = 7;
  r->ComputeAtPosition(40, 10, -1);
  // Copied before the second pass, which overwrites positionResponse.
  const std::vector<TComplex> seven(r->positionResponse, r->positionResponse + a.points());
  d->nUnits = 4;
  r->ComputeAtPosition(40, 10, -1);
  for (int i = 0; i < a.points(); ++i) EXPECT_EQ(r->positionResponse[i], seven[i]) << i;
  EXPECT_EQ(d->RadiatingUnits(), 4);
  // The driver derives its radius with kPiRounded, whereas the horn uses kPiExact, so the expected
  // value has to use the matching constant.
  EXPECT_DOUBLE_EQ(d->PistonRadius(), std::sqrt(d->unit().V(TTSSpeaker::kSd) / kPiRounded));
}

// The closed box with its front radiation element on the driver's pin 3:
// in the band above resonance the pressure is in phase with the voltage.
TEST(radiation_polarity, FrontOnPinThreeRadiatesInPhase) {
  AcousticDesign a(20, 20000, 1000, true);
  a.Generator(2.83);
  TTSDriverComponent* d = a.Driver({1, 0, 2, 0, 3, 0});
  SetUnit(d->unit(), {{TTSSpeaker::kRe, 6}, {TTSSpeaker::kLe, 0.0005}, {TTSSpeaker::kBl, 7},
                      {TTSSpeaker::kMmd, 0.020}, {TTSSpeaker::kRms, 1.5}, {TTSSpeaker::kCms, 0.001},
                      {TTSSpeaker::kSd, 0.02}});
  TRadiationComponent* front = a.Radiation(2, d);
  auto* load = a.Element<TBoxLoadComponent>(CT_BOXLOAD, {3, 4});
  load->refNum = d->num;
  auto* box = a.Element<TBoxComponent>(CT_BOX, {4, 0});
  box->current().V.val = 0.020;
  box->current().fill.val = 0;
  box->current().Qb.val = box->current().Ql.val = 100;
  a.Simulate();
  // A singular network has no usable solution, so the phases are not looked at in that case.
  ASSERT_FALSE(a.design.singular);
  int checked = 0;
  for (int i = 0; i < a.points(); ++i) {
    // The window stays clear of the unit's corner frequencies: 1/(2π·√(0.020·0.001)) ≈ 36 Hz for
    // its free-air resonance, which the box raises, and 6/(2π·0.0005) ≈ 1910 Hz for the coil. In
    // between, the phase should lie within 10° of zero.
    if (a.f(i) < 300 || a.f(i) > 400) continue;
    EXPECT_NEAR(std::arg(front->pressure[i]) * 180 / kPiExact, 0, 10) << a.f(i);
    EXPECT_NEAR(front->hPhase[i], std::arg(front->pressure[i]) * 180 / kPiExact, 1e-6);
    ++checked;
  }
  // Guards against a loop that skips all points and passes without checking anything.
  EXPECT_GT(checked, 30);
  EXPECT_EQ(front->hCurveMag->name, d->nickName);
}

}  // namespace
