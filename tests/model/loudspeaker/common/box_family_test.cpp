/*
 * Exercises the enclosure, driver, box load and radiation components on a design that starts
 * empty, without a full simulation. Tests add parts through the fixture, set fields directly, then
 * call a single step such as Compute, ResolveReferences, Save or FillGrid and check its result.
 * Links between parts are held as numbers, and ResolveReferences turns them into pointers into the
 * target's arrays, so a changed refNum is followed by that call. The text tests save a component,
 * sometimes alter the text, and load it into a fresh one. Warnings and editor requests are read
 * back from the shared recording context.
 */
#include <cmath>
#include <sstream>

#include "../acoustic_fixture.h"
#include "core/components/component_array.h"
#include "core/document/key_value.h"
#include "recording_canvas.h"
#include "core/support/angles.h"

namespace {

class BoxFamily : public PartsTest {
 protected:
  std::string Saved(TComponentBase& c) {
    std::ostringstream out;
    c.Save(out);
    return out.str();
  }
  // A fresh component of the type read from the text (its header line
  // consumed first).
  std::unique_ptr<TComponentBase> Read(int type, const std::string& text) {
    std::istringstream in(text);
    std::string header;
    ReadLine(in, header);
    // The copy is created against the design but not appended to its component list, so the
    // unique_ptr is its owner.
    std::unique_ptr<TComponentBase> c(CreateComponent(type, &design));
    c->Load(in);
    return c;
  }
};

TEST_F(BoxFamily, BoxImpedanceIsTheLossyCompliance) {
  auto* box = Add<TBoxComponent>(CT_BOX);
  box->current().V.val = 0.050;
  const TComplex s[1] = {TComplex(0, 2 * kPiExact * 100)};
  // The point count matches the single frequency in s, 100 Hz.
  SetFreqPointCount(1);
  box->Compute(s);
  EXPECT_NEAR(std::abs(box->Z[0]), 4520.452, 1e-3);
  // A lossless compliance would sit at -90 degrees. The 1.146 degrees short of that are the
  // losses: a real part of about 4520.452 * 0.020 = 90.4.
  EXPECT_NEAR(std::arg(box->Z[0]) * 180 / kPiExact, -88.854, 1e-3);
  const double c0 = box->Compliance();
  // Compliance follows fill directly, with no Compute in between; c0 was taken first so that the
  // ratio isolates the effect of fill, 20 percent more compliance at 1.
  box->current().fill.val = 1;
  EXPECT_NEAR(box->Compliance() / c0, 1.2, 1e-12);
}

TEST_F(BoxFamily, BoxLoadFollowsItsDriverAndFallsBackToOneOhm) {
  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  auto* load = Add<TBoxLoadComponent>(CT_BOXLOAD);
  load->ResolveReferences(false);
  EXPECT_EQ(load->loadArray, load->ownLoad.data());
  // An index other than 0 shows that the fallback of 1 + 0j is filled in along the array, not just
  // at its first point.
  EXPECT_EQ(load->loadArray[5], TComplex(1, 0));
  load->refNum = driver->num;
  load->ResolveReferences(false);
  // Pointer equality proves that the load shares the driver's Zair storage instead of copying it,
  // which is why the link has to be dropped once the driver is removed.
  EXPECT_EQ(load->loadArray, driver->Zair.data());
  bool confirmed = true;
  design.RemoveComponent(driver, true, &confirmed);
  design.components.Rebuild();
  load->ResolveReferences(false);
  EXPECT_EQ(load->refNum, -1);
  EXPECT_EQ(load->loadArray, load->ownLoad.data());
}

TEST_F(BoxFamily, GridRowsStepTheListedParameters) {
  auto* port = Add<TPortComponent>(CT_PORT);
  std::vector<ParamRow> rows;
  port->FillGrid(rows, true);
  ASSERT_EQ(rows.size(), 3u);  // the header, length and radius
  EXPECT_EQ(rows[0].name, "Port 1");
  // With a header, row 0 is the title and parameters start at row 1, so a key on row 0 changes
  // nothing and reports false.
  EXPECT_FALSE(port->GridKeyDown(0, TBoxComponentBase::kKeyRight, true));
  const double radius = port->current().radius.val;
  EXPECT_TRUE(port->GridKeyDown(2, TBoxComponentBase::kKeyRight, true));
  // One press of the right key multiplies the value by 1.05.
  EXPECT_NEAR(port->current().radius.val, radius * 1.05, 1e-15);
  EXPECT_FALSE(port->GridKeyDown(2, 40, true));
  EXPECT_FALSE(port->EditValue(7, 0, 0, false));
  EXPECT_TRUE(port->EditValue(1, 0, 0, false));

  auto* box = Add<TBoxComponent>(CT_BOX);
  // The grid shows V times 1000: 0.0005 appears as 0.50000 with five decimals, 0.05 as 50.0000
  // with four.
  box->current().V.val = 0.0005;
  std::vector<ParamRow> plain;
  box->FillGrid(plain, false);
  ASSERT_EQ(plain.size(), 4u);
  EXPECT_EQ(plain[0].value, "0.50000");  // the small format below 1 ml
  box->current().V.val = 0.05;
  plain.clear();
  box->FillGrid(plain, false);
  EXPECT_EQ(plain[0].value, "50.0000");
}

// A port of a bandpass card shows its first three parameters; the file
// still holds all four.
TEST_F(BoxFamily, VisibleParameterCountLimitsWhatIsShownNotWhatIsWritten) {
  auto* port = Add<TPortComponent>(CT_PORT);
  // Turning on both flags for all four parameters leaves visibleParamCount as the one thing that
  // can hide a parameter.
  for (TComp* p : port->Parameters()) {
    p->showInLabel = true;
    p->showInGrid = true;
  }
  port->visibleParamCount = 3;
  EXPECT_EQ(port->ShownParamCount(), 3);
  EXPECT_EQ(port->Parameters().size(), 4u);

  std::vector<ParamRow> plain, headed;
  port->FillGrid(plain, false);
  port->FillGrid(headed, true);
  EXPECT_EQ(plain.size(), 3u);
  EXPECT_EQ(headed.size(), 4u);  // the header and three parameters
  // Without a header the row is the parameter index, so row 3 is the hidden fourth parameter and
  // is refused, while row 2 is the third and still steps.
  EXPECT_FALSE(port->GridKeyDown(3, TBoxComponentBase::kKeyRight, false));
  EXPECT_TRUE(port->GridKeyDown(2, TBoxComponentBase::kKeyRight, false));
  // The reference text is saved with the limit lifted to -1, then the limit is put back. It is
  // taken after the key step above, so both texts carry the same stepped value.
  const std::string allWritten = [&] {
    const int shown = port->visibleParamCount;
    port->visibleParamCount = -1;
    std::string text = Saved(*port);
    port->visibleParamCount = shown;
    return text;
  }();

  std::vector<std::string> lines;
  port->DescribeParams(lines, false);
  EXPECT_EQ(lines.size(), 3u);

  RecordingCanvas canvas;
  port->DrawLabels(canvas, false);
  int names = 0;
  for (const auto& call : canvas.calls) {
    if (call.op != "text") continue;
    EXPECT_NE(call.text, "Fb");
    // Each matching label adds one, so a total of 3 means that the three visible names were drawn
    // without repeats.
    names += call.text == "length" || call.text == "radius" || call.text == "area";
  }
  EXPECT_EQ(names, 3);

  const std::string written = Saved(*port);
  EXPECT_NE(written.find("   Fb.val="), std::string::npos);
  EXPECT_EQ(written, allWritten);
  // A count above the list shows the whole list.
  port->visibleParamCount = 9;
  EXPECT_EQ(port->ShownParamCount(), 4);
}

// The radiation element answers a click only on itself and on the current
// page, like the other kinds of the family.
TEST_F(BoxFamily, RadiationElementTakesOnlyClicksOnItself) {
  auto* rad = Add<TRadiationComponent>(CT_RADIATION);
  const GridRect b = rad->bounds;
  const int x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
  EXPECT_FALSE(rad->Click(b.right + 10, y));
  EXPECT_FALSE(rad->Edit(x, b.bottom + 10));
  EXPECT_TRUE(ctx.editorRequests.empty());
  rad->Edit(x, y);
  ASSERT_EQ(ctx.editorRequests.size(), 1u);
  EXPECT_EQ(ctx.editorRequests.back().action, AppContext::EditAction::Edit);
  // The element stays on its own page while the design shows another, so the same point that was
  // accepted before is now refused and no new request is recorded.
  design.page = 1;
  EXPECT_FALSE(rad->Click(x, y));
  EXPECT_EQ(ctx.editorRequests.size(), 1u);
}

TEST_F(BoxFamily, RotateSwapsTheExtents) {
  auto* box = Add<TBoxComponent>(CT_BOX);
  auto* port = Add<TPortComponent>(CT_PORT);
  EXPECT_EQ(box->bounds.right - box->bounds.left, 4 * 6);
  EXPECT_EQ(port->bounds.right - port->bounds.left, 6 * 6);
  box->Rotate();
  EXPECT_EQ(box->rot, 1);
  EXPECT_EQ(box->bounds.bottom - box->bounds.top, 4 * 6);
  // The box is 24 by 24, so its turn shows only in rot; the port's 36 has to move from width to
  // height.
  EXPECT_EQ(box->bounds.right - box->bounds.left, 4 * 6);
  port->Rotate();
  EXPECT_EQ(port->bounds.bottom - port->bounds.top, 6 * 6);
  port->Rotate();
  // The port has two orientations here: a second turn brings rot back to 0.
  EXPECT_EQ(port->rot, 0);
}

// Every kind reads back what it wrote, byte for byte.
TEST_F(BoxFamily, WrittenReadAndWrittenAgainIsTheSame) {
  auto* box = Add<TBoxComponent>(CT_BOX);
  box->current().V.val = 0.0123;
  box->lockSumVolume = true;
  auto* port = Add<TPortComponent>(CT_PORT);
  port->refNum = box->num;
  port->current().nUnits = 2;
  port->combineR = false;
  auto* abr = Add<TABRComponent>(CT_ABR);
  abr->current().xmax = 12;
  auto* rad = Add<TRadiationComponent>(CT_RADIATION);
  rad->refNum = port->num;
  rad->dX = {0.1, 0.2, 0.3, 0.4};
  rad->dType = 2;
  rad->combineR = false;
  auto* load = Add<TBoxLoadComponent>(CT_BOXLOAD);
  load->showRef = true;
  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  driver->nUnits = 2;
  driver->indSim = 1;
  // A field that is written but not loaded would keep its default in the copy and differ in the
  // second text, hence the altered values above.
  for (TComponentBase* c : std::initializer_list<TComponentBase*>{box, port, abr, rad, load, driver}) {
    const std::string first = Saved(*c);
    auto copy = Read(c->typeId, first);
    EXPECT_EQ(Saved(*copy), first) << c->typeId;
  }
  // combineR survives the round trip; an older block without it reads set.
  std::string text = Saved(*rad);
  EXPECT_FALSE(Read(CT_RADIATION, text)->combineR);
  // The erased line is 15 characters: four spaces, ten for combineR=0 and the newline.
  text.erase(text.find("    combineR=0\n"), 15);
  EXPECT_TRUE(Read(CT_RADIATION, text)->combineR);
  // The driver's block holds no parameter lines.
  EXPECT_EQ(Saved(*driver).find("Re.val"), std::string::npos);
  EXPECT_NE(Saved(*box).find("   V.val="), std::string::npos);
}

TEST_F(BoxFamily, HostileValuesAreReplacedWithOneWarning) {
  auto* abr = Add<TABRComponent>(CT_ABR);
  std::string text = Saved(*abr);
  text.replace(text.find("    nUnits=1"), 12, "    nUnits=-1");
  // Puts a 0 and a space before the saved number, so that xmax=12, say, would become xmax=0 12 and
  // read as 0.
  text.replace(text.find("    xmax="), 9, "    xmax=0 ");
  auto copy = Read(CT_ABR, text);
  auto* read = static_cast<TABRComponent*>(copy.get());
  EXPECT_EQ(read->current().nUnits, 1);
  EXPECT_EQ(read->current().xmax, 100);
  // Two bad values in one block give a single warning. The count is checked before the port and
  // driver loads below, which could add their own.
  EXPECT_EQ(ctx.script().countCaption("Load component"), 1);

  auto* port = Add<TPortComponent>(CT_PORT);
  std::string portText = Saved(*port);
  portText.replace(portText.find("    nUnits=1"), 12, "    nUnits=0");
  auto portCopy = Read(CT_PORT, portText);
  EXPECT_EQ(static_cast<TPortComponent*>(portCopy.get())->current().nUnits, 1);

  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  std::string drv = Saved(*driver);
  drv.replace(drv.find("    nUnits=1"), 12, "    nUnits=7");
  drv.replace(drv.find("    config=0"), 12, "    config=2");
  drv.replace(drv.find("    dIndex=0"), 12, "    dIndex=9");
  auto drvCopy = Read(CT_TSDRIVER, drv);
  auto* d = static_cast<TTSDriverComponent*>(drvCopy.get());
  // Too many units are cut to the upper limit, 7 to 4, whereas the out-of-range dIndex falls back
  // to 0.
  EXPECT_EQ(d->nUnits, 4);
  EXPECT_EQ(d->config, 2);  // 2-2 with the clamped four units
  EXPECT_EQ(d->dIndex, 0);
}

TEST_F(BoxFamily, RadiationElementTakesItsTargetsRadiationImpedance) {
  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  auto* port = Add<TPortComponent>(CT_PORT);
  auto* abr = Add<TABRComponent>(CT_ABR);
  auto* rad = Add<TRadiationComponent>(CT_RADIATION);
  const std::pair<TComponentBase*, const TComplex*> cases[] = {
      {driver, driver->Zrad.data()}, {port, port->ZradPort.data()}, {abr, abr->ZradABR.data()}};
  for (auto [target, z] : cases) {
    rad->refNum = target->num;
    rad->ResolveReferences(false);
    EXPECT_EQ(rad->refComponent, target);
    // The element points at the target's own array, and which array that is depends on the
    // target's kind.
    EXPECT_EQ(rad->radImpedance, z);
  }
  rad->refNum = 999;
  rad->ResolveReferences(false);
  // No component has number 999, so the reference is reset to -1 and the impedance falls back to
  // the element's own unity array.
  EXPECT_EQ(rad->refNum, -1);
  EXPECT_EQ(rad->radImpedance, rad->unityImpedance.data());
  // Releasing the referenced element unlinks the radiation element.
  rad->refNum = port->num;
  rad->ResolveReferences(false);
  // ReleaseData must clear the link by itself: no ResolveReferences follows, and radImpedance had
  // been pointing into the port's array.
  port->ReleaseData();
  EXPECT_EQ(rad->refNum, -1);
  EXPECT_EQ(rad->refComponent, nullptr);
}

TEST_F(BoxFamily, PastedReferencesMoveWithTheirCopies) {
  auto* load = Add<TBoxLoadComponent>(CT_BOXLOAD);
  auto* rad = Add<TRadiationComponent>(CT_RADIATION);
  load->loadedNum = 3;
  load->refNum = -1;
  rad->loadedNum = 5;
  rad->refNum = 4;
  std::vector<TRefPair> pairs;
  // One call on the load gathers the pairs for both components, and one RemapReferences call later
  // updates both.
  load->CollectReferences(pairs);
  ASSERT_EQ(pairs.size(), 2u);
  load->num = 13;
  rad->num = 15;
  int count = 0;
  load->RemapReferences(&count, pairs);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(load->refNum, -1);
  // Both copies moved up by 10, 3 to 13 and 5 to 15, and the reference to 4 moves with them to 14.
  // The load's -1 means no target and stays, though it is included in the count of 2.
  EXPECT_EQ(rad->refNum, 14);
}

}  // namespace
