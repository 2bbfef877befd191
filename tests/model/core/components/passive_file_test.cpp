// The project-file section of passive parts.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/key_value.h"
#include "passive_test_support.h"

namespace {

using PassivePartsFile = PassivePartsFixture;

// The header every fresh two-label part writes before its body.
std::string Header(int type, int num) {
  // Point 0 is the absolute origin, while the pins and labels are written as offsets from it. A
  // moved part therefore changes only pt[0].
  return " Component " + std::to_string(type) +
         "\n {\n  release=6 34 0 20080813\n  pt[0]=20 20\n  pt[1]=-4 0\n  pt[2]=4 0\n"
         "  pt[T0]=-3 -1\n  pt[T1]=0 -5\n  num=" + std::to_string(num) +
         "\n gname=\n\n <##++--ENDOFSTRING--++##> \n  page=0\n  rot=0\n  optM=0\n";
}

// The section after its " Component N" line, as a reader gets it.
std::string Body(const std::string& saved) { return saved.substr(saved.find('\n') + 1); }

// A measured curve stand-in that records what it was asked to read.
class FakeCurve : public ImpedanceCurveSource {
 public:
  explicit FakeCurve(bool readable) : readable_(readable) {}
  bool LoadFromFile(const std::string& path) override {
    // The path is recorded before the result is returned, so refused reads are counted too.
    loads.push_back(path);
    return readable_;
  }
  void SetFlat() override { ++flattened; }
  // The value depends on the index, so a test can tell which point was asked for: point 10 gives
  // 18 - 1j.
  TComplex At(int i) const override { return {8.0 + i, -1.0}; }
  std::vector<std::string> loads;
  int flattened = 0;

 private:
  bool readable_;
};

// The texts are compared whole, because key order, indentation and number format are all part of
// the file format.
TEST_F(PassivePartsFile, SectionsHoldTheKeysOfTheirKind) {
  TPassiveComponent* r = Add(CT_RESISTOR);
  const std::string values =
      "   val=1.000000000e+00\n   minVal=1.000000000e-03\n   maxVal=1.000000000e+08\n"
      "   tol.enable=0\n   tol.tup=1.000000000e-01\n   tol.tdown=-1.000000000e-01\n";
  EXPECT_EQ(Saved(*r), Header(21, 1) + "  {\n" + values + "  }\n }\n");

  TPassiveComponent* c = Add(CT_CAPACITOR);
  // The CR LF inside the name is written as a plain LF, and the end marker closes the text, so a
  // name may span lines. The resistor above has no nickname and writes no such key.
  c->SetNickName("Tweeter\r\nC");
  c->current().esr = 0.05;
  // The number is 1 again although a resistor was added before: each kind counts its own parts.
  EXPECT_EQ(Saved(*c), Header(23, 1) +
                           "  {\n   nickName=\nTweeter\nC\n   <##++--ENDOFSTRING--++##> \n"
                           "   val=1.000000000e-06\n   minVal=1.000000000e-12\n   maxVal=1.000000000e+01\n"
                           "   tol.enable=0\n   tol.tup=1.000000000e-01\n   tol.tdown=-1.000000000e-01\n"
                           "   esr=5.000000000e-02\n   loss=0.000000000e+00\n  }\n }\n");

  const std::string saved = Saved(*Add(CT_INDUCTOR));
  EXPECT_NE(saved.find("   tol.tdown=-1.000000000e-01\n   ri=0.000000000e+00\n  }\n }\n"),
            std::string::npos) << saved;

  TPassiveComponent* s = Add(CT_SWITCH);
  s->current().swmode = 1;
  // A switch has one label, so its header has no pt[T1] line and the shared helper does not fit.
  const std::string switchHeader =
      " Component 5\n {\n  release=6 34 0 20080813\n  pt[0]=20 20\n  pt[1]=-4 0\n  pt[2]=4 0\n"
      "  pt[T0]=-3 -1\n  num=1\n gname=\n\n <##++--ENDOFSTRING--++##> \n  page=0\n  rot=0\n  optM=0\n";
  EXPECT_EQ(Saved(*s), switchHeader + "  {\n   swmode=1\n  }\n }\n");

  const std::string wire = Saved(*Add(CT_WIRE));
  // A wire has no values of its own but still writes the empty inner braces.
  EXPECT_TRUE(wire.ends_with("  optM=0\n  {\n  }\n }\n")) << wire;
}

TEST_F(PassivePartsFile, FilePartWritesItsFileRelativeToTheProject) {
  design.projectDir = "/home/user/speakers/";
  TPassiveComponent* z = Add(CT_COMPLEXZ);
  z->current().file->fName = "/home/user/speakers/data/woofer.zma";
  z->current().file->scale = 2;
  // The project directory is cut from the front of the path, so
  // /home/user/speakers/data/woofer.zma is stored as data/woofer.zma.
  EXPECT_EQ(Saved(*z), Header(24, 1) +
                           "  {\n   fileName=\ndata/woofer.zma\n   <##++--ENDOFSTRING--++##> \n"
                           "   scale=2.000000000e+00\n  }\n }\n");

  // Read back with Windows separators, into a part with a fake curve.
  TPassiveComponent* back = Add(CT_COMPLEXZ);
  auto fake = std::make_unique<FakeCurve>(true);
  // Taken before the move: the part owns the curve from then on, and this plain pointer stays
  // valid only as long as the part keeps that curve.
  FakeCurve* curve = fake.get();
  back->current().file->data = std::move(fake);
  std::istringstream in(" {\n  num=2\n  {\n   fileName=\ndata\\woofer.zma\n   <##++--ENDOFSTRING--++##> \n"
                        "   scale=3.5\n  }\n }\n");
  back->Load(in);
  // Loading turns the backslash into a slash and puts the project directory in front, so the curve
  // is asked for a full path.
  EXPECT_EQ(back->current().file->fName, "/home/user/speakers/data/woofer.zma");
  EXPECT_EQ(back->current().file->scale, 3.5);
  EXPECT_EQ(curve->loads, std::vector<std::string>{"/home/user/speakers/data/woofer.zma"});
  // This is the curve's own value, 8 + 10 and -1. The scale of 3.5 is not applied at this step.
  EXPECT_EQ(back->FileImpedance(10), TComplex(18, -1));
  EXPECT_TRUE(ctx.missingFiles.empty());

  // A restored set reads the curve again; a part without a file is flat.
  back->StoreValues(1);
  back->RestoreValues(1);
  EXPECT_EQ(curve->loads.size(), 2u);
  // Without a name the reload must call SetFlat and not try to open an empty path, so the number
  // of loads stays at 2.
  back->current().file->fName.clear();
  back->ReloadData();
  EXPECT_EQ(curve->flattened, 1);
  EXPECT_EQ(curve->loads.size(), 2u);
}

TEST_F(PassivePartsFile, UnreadableCurveIsReportedMissing) {
  TPassiveComponent* z = Add(CT_COMPLEXZ);
  z->current().file->data = std::make_unique<FakeCurve>(false);
  std::istringstream in(" {\n  {\n   fileName=\n/data/gone.zma\n   <##++--ENDOFSTRING--++##> \n  }\n }\n");
  z->Load(in);
  // The absolute path is reported just as the file gave it, with no directory put in front.
  EXPECT_EQ(ctx.missingFiles, std::vector<std::string>{"/data/gone.zma"});

  // The measured curve itself: a missing file leaves it flat at 1 + 0j and
  // is reported once, by the part.
  TPassiveComponent* flat = Add(CT_COMPLEXZ);
  std::istringstream again(" {\n  {\n   fileName=\n/data/gone.zma\n   <##++--ENDOFSTRING--++##> \n  }\n }\n");
  flat->Load(again);
  EXPECT_EQ(flat->FileImpedance(0), TComplex(1, 0));
  // One entry from the fake curve and one from the real one. A third would mean that the curve had
  // reported the failure as well as the part.
  EXPECT_EQ(ctx.missingFiles.size(), 2u);
}

TEST_F(PassivePartsFile, WrittenReadAndWrittenAgainIsTheSame) {
  design.projectDir = "/home/user/speakers/";
  TPassiveComponent* parts[] = {Add(CT_SWITCH), Add(CT_WIRE), Add(CT_RESISTOR),
                                Add(CT_INDUCTOR), Add(CT_CAPACITOR), Add(CT_COMPLEXZ)};
  // Every field is set on every kind, even where it has no meaning there. Each section writes only
  // the keys of its kind, so the surplus must not disturb the round trip.
  for (TPassiveComponent* p : parts) {
    p->SetNickName("Part\r\nsecond line");
    p->MoveBy(7, 3);
    p->Rotate();
    p->current().val = 0.1234567891234;  // more digits than the file keeps
    p->current().minVal = 1e-5;
    p->current().maxVal = 3.3e3;
    p->current().tol = {true, 0.05, -0.2, true};
    p->current().ri = 0.35;
    p->current().esr = 0.07;
    p->current().loss = 1.5;
    p->current().swmode = 1;
    if (p->current().file) {
      // This path lies outside the project directory, the case in which no prefix can be cut off.
      p->current().file->fName = "/home/user/other/z.txt";
      p->current().file->scale = 0.75;
    }
  }
  for (TPassiveComponent* p : parts) {
    const std::string first = Saved(*p);
    TPassiveComponent* copy = Read(p->typeId, Body(first));
    // Comparing texts rather than parts allows for the digits lost in the first write; a second
    // write must lose nothing more.
    EXPECT_EQ(Saved(*copy), first);
    EXPECT_EQ(copy->nickName, "Part\r\nsecond line");
    EXPECT_EQ(copy->rot, 1);
    if (p->typeId == CT_CAPACITOR) {
      // The file holds 1.234567891e-01, which is about 2.3e-11 off the value set and so within the
      // tolerance.
      EXPECT_NEAR(copy->current().val, 0.1234567891234, 1e-10);
      EXPECT_EQ(copy->current().loss, 1.5);
      EXPECT_TRUE(copy->current().tol.enable);
      EXPECT_FALSE(copy->current().tol.useUp) << "set by the tolerance analysis, never saved";
    }
    if (p->typeId == CT_SWITCH) {
      // The stored swmode of 1 means 0.001 ohm, hence 1000. The test itself makes no Compute call
      // on the copy.
      EXPECT_EQ(copy->admittance[0], TComplex(1000, 0)) << "computed after reading";
    }
  }
}

TEST_F(PassivePartsFile, MissingKeysKeepTheirDefaults) {
  // The section names only num, val and tol.enable. Every other field must keep what the new part
  // started with, and the next section's line must not disturb it.
  TPassiveComponent* r = Read(CT_RESISTOR, " {\n  num=4\n  {\n   val=8.2\n   tol.enable=1\n  }\n }\n Component 3\n");
  EXPECT_EQ(r->num, 4);
  EXPECT_EQ(r->current().val, 8.2);
  EXPECT_TRUE(r->current().tol.enable);
  EXPECT_EQ(r->current().tol.tup, 0.1);
  EXPECT_EQ(r->current().tol.tdown, -0.1);
  EXPECT_EQ(r->current().maxVal, 1e8);
}

TEST_F(PassivePartsFile, ReadingStopsAtTheSectionEnd) {
  TPassiveComponent* r = Add(CT_RESISTOR);
  std::istringstream in(" {\n  {\n   val=3\n  }\n }\n Component 22\n");
  r->Load(in);
  std::string line;
  // The reader has to stop right after the closing brace. Taking one line more would swallow the
  // next part's header and lose that part.
  ASSERT_TRUE(ReadLine(in, line));
  EXPECT_EQ(line, " Component 22");

  // CR LF lines, and keys of other kinds are not read.
  TPassiveComponent* l = Read(CT_RESISTOR, " {\r\n  {\r\n   val=3\r\n   ri=7\r\n   esr=2\r\n   swmode=1\r\n  }\r\n }\r\n");
  // The value reads correctly despite the trailing CR. The other three keys belong to the
  // inductor, capacitor and switch, so a resistor leaves those fields at 0.
  EXPECT_EQ(l->current().val, 3);
  EXPECT_EQ(l->current().ri, 0);
  EXPECT_EQ(l->current().esr, 0);
  EXPECT_EQ(l->current().swmode, 0);

  // A file cut short ends the section.
  TPassiveComponent* cut = Read(CT_CAPACITOR, " {\n  {\n   val=2e-6\n   esr=0.1");
  // The last line has neither a line end nor closing braces, yet its value counts, and no warning
  // is shown.
  EXPECT_EQ(cut->current().val, 2e-6);
  EXPECT_EQ(cut->current().esr, 0.1);
  EXPECT_TRUE(ctx.script().shown.empty());
}

TEST_F(PassivePartsFile, UnusableValuesTakeTheDefaultWithOneWarning) {
  // 1e999 is too large for a double, so it is refused like the written infinities and the NaN.
  TPassiveComponent* c = Read(CT_CAPACITOR,
                              " {\n  num=2\n  {\n   val=nan\n   maxVal=inf\n   tol.tup=-inf\n"
                              "   esr=0.2\n   loss=1e999\n  }\n }\n");
  EXPECT_EQ(c->current().val, 1e-6);
  EXPECT_EQ(c->current().maxVal, 10);
  EXPECT_EQ(c->current().tol.tup, 0.1);
  // Each key is judged alone: the usable esr between the refused ones is kept.
  EXPECT_EQ(c->current().esr, 0.2);
  EXPECT_EQ(c->current().loss, 0);
  // Four refused keys share a single message. It names the part C2, from num=2, and quotes each
  // key with the text found in the file.
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  const auto& shown = ctx.script().shown[0];
  EXPECT_EQ(shown.caption, "Load component");
  EXPECT_NE(shown.text.find("C2"), std::string::npos) << shown.text;
  for (const char* key : {"val=nan", "maxVal=inf", "tol.tup=-inf", "loss=1e999 (0.000000000e+00 is used)"})
    EXPECT_NE(shown.text.find(key), std::string::npos) << key << " in " << shown.text;

  // The switch state is an index into its pictures: only 0 and 1 are taken.
  for (const char* mode : {"7", "-1", "257"}) {
    // Emptied so that the count below is the number of warnings for this mode alone.
    ctx.script().shown.clear();
    TPassiveComponent* s = Read(CT_SWITCH, std::string(" {\n  {\n   swmode=") + mode + "\n  }\n }\n");
    EXPECT_EQ(s->current().swmode, 0) << mode;
    EXPECT_EQ(ctx.script().shown.size(), 1u) << mode;
  }
  TPassiveComponent* z = Read(CT_COMPLEXZ, " {\n  {\n   scale=nan\n  }\n }\n");
  // The scale is checked for NaN like the other numbers and falls back to 1.
  EXPECT_EQ(z->current().file->scale, 1.0);
}

}  // namespace
