// Driver parameters read from Praxis, Klippel and CLIO text files and from
// the old binary unit file into a T/S unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/update_codes.h"
#include "core/document/user_file_guard.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_import.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "recording_context.h"
#include "core/support/angles.h"
#include "file_bytes.h"

namespace {

using S = TTSSpeaker;

std::string Fixture(const std::string& name) { return FileBytes(TestDataPath("ts_import/" + name)); }

// A snapshot for before-and-after comparison. The file name, maker and model are appended so that
// a change to one of them shows as well.
std::string UnitText(const TTSSpeaker& unit) {
  std::ostringstream out;
  unit.WriteText(out, false);
  return out.str() + unit.fileName + unit.manufacturer + unit.model;
}

// One import and its traces: the unit stands alone with no driver, and changed holds the parameter
// indices in the order the callback received them.
struct Imported {
  TTSSpeaker unit{nullptr};
  std::vector<int> changed;
  std::vector<ImportSkipped> skipped;
  ImportResult result;
};

// Parsing comes first and does not touch the unit; a refused result returns before applyImport, so
// changed and skipped stay empty.
void Import(Imported& im, ImportKind kind, std::string_view bytes, const std::string& source) {
  im.result = parseImport(kind, bytes);
  if (im.result.refused()) return;
  im.skipped = applyImport(im.unit, kind, im.result, source, [&](int i) { im.changed.push_back(i); });
}

// The indices come out in ascending order, unlike changed, which keeps the order of the calls; the
// two lists can hold the same parameters in a different order.
std::vector<int> FixedParameters(TTSSpeaker& unit) {
  std::vector<int> out;
  for (int i = 0; i < S::kParamCount; ++i) {
    if (unit.P(i).fixed) out.push_back(i);
  }
  return out;
}

TEST(tsimport, PraxisScalesEachValueAndFixesWhatItStored) {
  Imported im;
  Import(im, ImportKind::Praxis, Fixture("praxis_ok.txt"), "/data/meas/praxis_ok.txt");
  ASSERT_FALSE(im.result.refused());
  EXPECT_NEAR(im.unit.V(S::kMms), 0.0123, 1e-15);
  EXPECT_NEAR(im.unit.V(S::kLe), 4.5e-4, 1e-15);
  // The area is worked out from a radius of 0.085 m: π · 0.085² is about 0.0227 m².
  EXPECT_NEAR(im.unit.V(S::kSd), kPiExact * 0.085 * 0.085, 1e-15);
  EXPECT_NEAR(im.unit.V(S::kVas), 0.02, 1e-15);
  EXPECT_DOUBLE_EQ(im.unit.V(S::kFs), 35.2);
  // "um" is the micrometre: 2um and 500um are 2e-6 and 5e-4 m/N.
  EXPECT_NEAR(im.unit.V(S::kCms), 5e-4, 1e-18);
  EXPECT_DOUBLE_EQ(im.unit.V(S::kQts), 0.4);
  EXPECT_EQ(FixedParameters(im.unit), (std::vector<int>{S::kLe, S::kFs, S::kQts, S::kMms, S::kCms, S::kVas,
                                                        S::kSd}));
  // Cms given twice: the later value is stored, the earlier named.
  EXPECT_EQ(im.changed, (std::vector<int>{S::kMms, S::kLe, S::kSd, S::kVas, S::kFs, S::kCms, S::kQts}));
  EXPECT_EQ(NotImportedText(im.skipped), "These values were not imported:\ncms (line 12): given again on line 13");
  // These four read 0 after the import and are not in the fixed list above.
  for (int i : {S::kPmax, S::kXmax, S::kHg, S::kLvc}) EXPECT_EQ(im.unit.V(i), 0.0);
  EXPECT_EQ(im.unit.fileName, "/data/meas/praxis_ok.unt");
  EXPECT_TRUE(im.unit.modified);
}

// Values typed by hand into a Praxis file: a comma is the decimal point,
// a unit may follow the number, and any other text is listed, not cut.
TEST(tsimport, PraxisValuesAreReadWholeWithTheirUnits) {
  Imported im;
  // The values are kept from before the import because the file's qms and qes entries are not
  // numbers and must leave them as they were.
  const double qms = im.unit.V(S::kQms), qes = im.unit.V(S::kQes);
  Import(im, ImportKind::Praxis, Fixture("praxis_typed.txt"), "t.txt");
  ASSERT_FALSE(im.result.refused());
  EXPECT_DOUBLE_EQ(im.unit.V(S::kFs), 35.2);
  EXPECT_DOUBLE_EQ(im.unit.V(S::kRe), 6.2);
  EXPECT_DOUBLE_EQ(im.unit.V(S::kCms), 626e-6);
  EXPECT_DOUBLE_EQ(im.unit.V(S::kLe), 0.45e-3);
  EXPECT_DOUBLE_EQ(im.unit.V(S::kReb), 6.2);
  EXPECT_DOUBLE_EQ(im.unit.V(S::kBl), 7.5);
  EXPECT_EQ(im.unit.V(S::kQms), qms);
  EXPECT_EQ(im.unit.V(S::kQes), qes);
  EXPECT_EQ(NotImportedText(im.skipped), "These values were not imported:\n"
                                         "qms (line 12): not a number: \"3x8\"\n"
                                         "qes (line 13): not a number: \"abc\"");
}

// The suffixes a Praxis value may carry, one token each.
TEST(tsimport, PraxisUnitSuffixes) {
  // Two marks are used in cms: 0 for a token that is refused and listed, and 626 for a number that
  // is read but lies past the limit.
  struct Case {
    const char* token;
    double cms;  // 0: not imported
  };
  // The suffix scales the number: "626um" is 626 · 1e-6, and "0,626mm/n" is 0.626 · 1e-3 with the
  // comma as decimal point. "626umm" and "6.26e" do not match as a whole, so nothing of them is
  // used.
  const Case cases[] = {{"626um", 626e-6}, {"626um/n", 626e-6}, {"0,626mm/n", 0.626e-3},
                        {"0.5m", 0.5e-3},  {"5e-4", 5e-4},      {"626u", 626e-6},
                        {"626x", 0},       {"626umm", 0},       {"6.26e", 0},
                        {"626 um", 626}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    Imported im;
    const double before = im.unit.V(S::kCms);
    Import(im, ImportKind::Praxis, std::string("x\nPraxis\n\n\n\n\nCms = ") + c.token + "\n", "t.txt");
    if (c.cms == 626) {  // the unit after a blank is another token: 626 m/N is past the limit
      EXPECT_EQ(im.unit.V(S::kCms), before);
      continue;
    }
    // A refused token leaves the value from before and adds one entry to the skipped list; an
    // accepted one adds none.
    EXPECT_DOUBLE_EQ(im.unit.V(S::kCms), c.cms == 0 ? before : c.cms);
    EXPECT_EQ(im.skipped.size(), c.cms == 0 ? 1u : 0u);
  }
}

TEST(tsimport, QtsRaisesQesAndQmsBeforeTheDependencyCall) {
  Imported im;
  // Qts is Qes·Qms / (Qes + Qms) and so lies below both. With Qts at 0.5 a Qes of 0.45 is
  // impossible and is raised to 0.505, one percent above; the Qms of 3 already fits and stays.
  im.unit.P(S::kQes).val = 0.45;
  im.unit.P(S::kQms).val = 3;
  // The values are recorded inside the callback, since a look at the unit after the import could
  // not tell whether Qes was raised before the call or after it.
  std::vector<std::pair<double, double>> seen;
  im.result = parsePraxis("x\npraxis\n\n\n\n\nQts = 0.5\n");
  applyImport(im.unit, ImportKind::Praxis, im.result, "p.txt", [&](int i) {
    im.changed.push_back(i);
    seen.push_back({im.unit.V(S::kQes), im.unit.V(S::kQms)});
  });
  EXPECT_EQ(im.changed, std::vector<int>{S::kQts});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0].first, 0.505, 1e-12);
  EXPECT_EQ(seen[0].second, 3.0);
  // Only the value given by the file is fixed; the raised Qes is not.
  EXPECT_EQ(FixedParameters(im.unit), std::vector<int>{S::kQts});
}

TEST(tsimport, ARefusedFileLeavesTheUnitAsItWas) {
  // The two short lines add 9 bytes to a block already at the limit, so the text is just over it.
  const std::string big = "x\npraxis\n" + std::string(kMaxImportTextBytes, ' ');
  struct Case {
    ImportKind kind;
    std::string bytes;
    std::string message;
  };
  // The Klippel text has a zero byte in it, so its length of 10 is given; without it the string
  // would end at that byte and the case would test nothing.
  const Case cases[] = {
      {ImportKind::Praxis, Fixture("praxis_bad.txt"), "This is not a valid Praxis TS parameterfile"},
      {ImportKind::Klippel, std::string("k\nfs = 4\0\n", 10), "Cannot import \"f.txt\": line 2 is not text"},
      {ImportKind::Clio, big, "Cannot import \"f.txt\": the file is larger than 1 MB"},
  };
  for (const Case& c : cases) {
    Imported im;
    const std::string before = UnitText(im.unit);
    Import(im, c.kind, c.bytes, "f.txt");
    ASSERT_TRUE(im.result.refused());
    EXPECT_EQ(ImportRefusalText(im.result, "f.txt"), c.message);
    EXPECT_EQ(UnitText(im.unit), before);
  }
  EXPECT_EQ(ImportCaption(ImportKind::Praxis), "TS parameter import");
}

TEST(tsimport, ClioReadsNamesAndColonSeparatedValues) {
  Imported im;
  Import(im, ImportKind::Clio, Fixture("clio_oneline.txt"), "c/clio_oneline.txt");
  // The blanks after the maker's name are kept as part of it.
  EXPECT_EQ(im.unit.manufacturer, "ACME     ");
  EXPECT_EQ(im.unit.model, "W5");
  EXPECT_DOUBLE_EQ(im.unit.V(S::kFs), 35.2);
  ASSERT_EQ(im.skipped.size(), 1u);
  // One fs line is refused for its "=", yet Fs is 35.2, so a bad line does not undo a good value.
  EXPECT_EQ(NotImportedText(im.skipped), "These values were not imported:\nfs (line 7): not a number: \"=\"");
  EXPECT_DOUBLE_EQ(im.unit.V(S::kSd), 0.0133);  // "d : 130" came first
  EXPECT_NEAR(im.unit.V(S::kLe), 8e-4, 1e-15);
  EXPECT_EQ(im.unit.V(S::kReb), 1e-9);
  EXPECT_EQ(im.unit.V(S::kLeb), 1e-9);
  // Sd is here twice because the diameter and the area are separate keys for one parameter: both
  // are stored in file order, and neither is listed as given again.
  EXPECT_EQ(im.changed, (std::vector<int>{S::kFs, S::kSd, S::kSd, S::kLe}));

  Imported d;
  // With the diameter alone the area follows from it: 130 mm is a radius of 0.065 m, and π ·
  // 0.065² is about 0.0133 m².
  Import(d, ImportKind::Clio, "maker:          MODEL : x\n\n\n\n\nd : 130\n", "c.txt");
  EXPECT_NEAR(d.unit.V(S::kSd), kPiExact * 0.065 * 0.065, 1e-15);
}

TEST(tsimport, ClioNamesOfTwoLinesAndOfShortLines) {
  Imported two;
  Import(two, ImportKind::Clio, Fixture("clio_twoline.txt"), "c.txt");
  EXPECT_EQ(two.unit.manufacturer, "ACME Audio");
  EXPECT_EQ(two.unit.model, "W5 woofer");
  EXPECT_DOUBLE_EQ(two.unit.V(S::kRe), 5.9);
  // A byte-order mark before the names moves no column.
  for (const char* name : {"clio_twoline.txt", "clio_oneline.txt"}) {
    // The same file is imported with and without the three mark bytes; names read by column would
    // shift if the mark were counted.
    Imported plain, marked;
    Import(plain, ImportKind::Clio, Fixture(name), "c.txt");
    Import(marked, ImportKind::Clio, "\xEF\xBB\xBF" + Fixture(name), "c.txt");
    EXPECT_EQ(marked.unit.manufacturer, plain.unit.manufacturer) << name;
    EXPECT_EQ(marked.unit.model, plain.unit.model) << name;
    EXPECT_EQ(marked.changed, plain.changed) << name;
  }
  // A name longer than the unit's field is cut at a character, and named.
  Imported cut;
  // The é takes bytes 99 and 100 of the name. The expected text stops at the 98 letters before it,
  // so the character is dropped whole and not split into an invalid half.
  Import(cut, ImportKind::Clio,
         "Manufacturer:   " + std::string(98, 'a') + "\xC3\xA9z\nModel:          W5\n", "c.txt");
  EXPECT_EQ(cut.unit.manufacturer, std::string(98, 'a'));
  EXPECT_EQ(cut.unit.model, "W5");
  EXPECT_EQ(NotImportedText(cut.skipped),
            "These values were not imported:\nmanufacturer (line 1): longer than its field, " +
                CutTextUsed(std::string(98, 'a')) + " is used");
  // Where the lines are too short to hold a name, both names end up empty.
  for (const char* name : {"clio_short.txt", "clio_short_model.txt"}) {
    Imported im;
    Import(im, ImportKind::Clio, Fixture(name), "c.txt");
    EXPECT_EQ(im.unit.manufacturer, "") << name;
    EXPECT_EQ(im.unit.model, "") << name;
  }
}

TEST(tsimport, KlippelStoresEveryKeyUnscaled) {
  Imported im;
  Import(im, ImportKind::Klippel, Fixture("klippel.txt"), "k.txt");
  // The numbers are expected just as the file gives them, in base units, for instance Le as 0.0004
  // and Sd as 0.0132.
  const std::pair<int, double> expected[] = {
      {S::kFs, 41.5},    {S::kRe, 6.1},      {S::kLe, 0.0004},  {S::kLeb, 0.0002},
      {S::kReb, 3.5},    {S::kQms, 4.2},     {S::kQes, 0.48},   {S::kQts, 0.43},
      {S::kMmd, 0.021},  {S::kMms, 0.0225},  {S::kRms, 1.4},    {S::kCms, 0.00065},
      {S::kBl, 7.8},     {S::kSd, 0.0132},   {S::kVas, 0.0161}, {S::kLambdaS, 0.05}};
  for (const auto& [index, value] : expected) EXPECT_DOUBLE_EQ(im.unit.V(index), value) << index;
  // One callback for each of the 16 entries above, so no key was missed or stored twice.
  EXPECT_EQ(im.changed.size(), 16u);
  EXPECT_TRUE(im.skipped.empty());
}

TEST(tsimport, UnusableValuesAreListedAndTheRestImported) {
  Imported im;
  // Both "nan" and "1e999", which is too large for a double, count as not a number. The -5 is a
  // number but outside the limits of Bl, and is listed under the parameter's name instead of the
  // key. The long run of blanks after the last value must not spoil it.
  const std::string text = "k\nf_s = nan\nr_e = 1e999\nb_0 = -5\nq_ms = 4" + std::string(100000, ' ') + "\n";
  const double fs = im.unit.V(S::kFs);
  Import(im, ImportKind::Klippel, text, "k.txt");
  EXPECT_EQ(im.unit.V(S::kFs), fs);
  EXPECT_EQ(im.unit.V(S::kQms), 4.0);
  EXPECT_EQ(NotImportedText(im.skipped),
            "These values were not imported:\nf_s (line 2): not a number: \"nan\"\n"
            "r_e (line 3): not a number: \"1e999\"\nBl (line 4): outside its limits");
  // Refused values do not fix their parameters, so Qms alone is fixed.
  EXPECT_EQ(FixedParameters(im.unit), std::vector<int>{S::kQms});
}

// A key given again: its last value is stored, the earlier ones named.
TEST(tsimport, AKeyGivenAgainStoresItsLastValueAndNamesTheEarlier) {
  Imported im;
  Import(im, ImportKind::Klippel, "k\nf_s = 30\nqts = 0.3\nr_e = 6\nf_s = 35\nqts = x\nf_s = 40\n", "k.txt");
  EXPECT_EQ(im.unit.V(S::kFs), 40.0);
  EXPECT_EQ(im.unit.V(S::kQts), 0.3);
  EXPECT_EQ(NotImportedText(im.skipped),
            "These values were not imported:\nf_s (line 2): given again on line 7\n"
            "f_s (line 5): given again on line 7\nqts (line 6): not a number: \"x\"");
  EXPECT_EQ(im.changed, (std::vector<int>{S::kQts, S::kRe, S::kFs}));
}

// The old binary layout, filled by offset.
struct OldUnit {
  // The full size is 380 bytes, zeroed first, so each text field filled with a short name ends in
  // zeros.
  std::vector<unsigned char> bytes = std::vector<unsigned char>(380, 0);
  // The low byte is stored first whatever the host's byte order, and a negative value goes in as
  // two's complement: -1 becomes ff ff.
  void i16(std::size_t at, int v) {
    bytes[at] = static_cast<unsigned char>(v & 0xff);
    bytes[at + 1] = static_cast<unsigned char>((v >> 8) & 0xff);
  }
  void f32(std::size_t at, float v) { std::memcpy(&bytes[at], &v, 4); }
  // Slots are 8 bytes wide from offset 220, so slot 15 starts at 340 and the last of the 19 ends
  // at 372, just before the integer at 374.
  void f64(int slot, double v) { std::memcpy(&bytes[220 + 8 * slot], &v, 8); }
  // Builds a file that is accepted. The 100 at the start and the 12345 at the end are both checked
  // on reading; changing either gets the file refused.
  OldUnit() {
    i16(0, 100);
    f32(10, 2.5f);
    f32(14, 0.5f);
    std::memcpy(&bytes[18], "Maker", 5);
    std::memcpy(&bytes[118], "Woofer", 6);
    // The order is that of the slots, not of the unit's parameters: slot 8 is Pmax (50), slot 15
    // Fs (38), slot 16 Bl (7.5) and slot 18 Le (0.0005).
    const double d[19] = {0.02, 0, 0.03, 0.0008, 0, 4, 0.5, 0.44, 50, 0.004, 0.006, 0.012, 0.02, 0.022, 1.2, 38, 7.5, 6.2, 0.0005};
    for (int k = 0; k < 19; ++k) f64(k, d[k]);
    i16(374, 0);
    i16(378, 12345);
  }
  // Built from the byte range, so the zero bytes stay in the string.
  std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

TEST(tsimport, OldBinaryFileFixesAllParametersAndRenamesTheUnit) {
  Imported im;
  OldUnit old;
  Import(im, ImportKind::OldBinary, old.text(), "/d/woofer.unt");
  ASSERT_FALSE(im.result.refused());
  EXPECT_EQ(im.unit.manufacturer, "Maker");
  EXPECT_EQ(im.unit.model, "Woofer");
  EXPECT_EQ(im.unit.V(S::kReb), 2.5);
  EXPECT_EQ(im.unit.V(S::kFs), 38.0);
  EXPECT_EQ(im.unit.V(S::kLe), 0.0005);
  EXPECT_EQ(im.unit.V(S::kPmax), 50.0);
  // All 24 parameters are fixed, though the layout filled here holds only 21 values: 19 doubles
  // and two floats.
  EXPECT_EQ(FixedParameters(im.unit).size(), 24u);
  // This kind stores its values without the callback, so no dependent values are worked out while
  // it is applied.
  EXPECT_TRUE(im.changed.empty());
  EXPECT_EQ(im.unit.fileName, "/d/woofer_r6.unt");

  OldUnit longNames;
  // The 200 letters fill both name fields, 18 to 217, with no zero between them. The maker's name
  // must stop after its own 100 bytes and not run on into the model.
  std::memset(&longNames.bytes[18], 'M', 200);
  Imported named;
  Import(named, ImportKind::OldBinary, longNames.text(), "w.unt");
  EXPECT_EQ(named.unit.manufacturer, std::string(100, 'M'));

  OldUnit nan;
  // Slot 15 is Fs. A binary file has no lines, so the entry names the key alone, and the other
  // values are still imported.
  nan.f64(15, std::nan(""));
  Imported listed;
  Import(listed, ImportKind::OldBinary, nan.text(), "w.unt");
  EXPECT_EQ(NotImportedText(listed.skipped), "These values were not imported:\nfs: not a finite number");
  EXPECT_EQ(listed.unit.V(S::kBl), 7.5);
}

TEST(tsimport, DamagedOldBinaryFilesAreRefused) {
  // Each copy starts valid and gets one fault: a wrong number at the start, a wrong one at the
  // end, a file cut after ten of its doubles, and a value at 374 that is negative or too large.
  std::vector<OldUnit> bad(5);
  bad[0].i16(0, 99);
  bad[1].i16(378, 12344);
  bad[2].bytes.resize(300);
  bad[3].i16(374, -1);
  bad[4].i16(374, 30000);
  for (const OldUnit& old : bad) {
    Imported im;
    const std::string before = UnitText(im.unit);
    Import(im, ImportKind::OldBinary, old.text(), "w.unt");
    ASSERT_TRUE(im.result.refused());
    EXPECT_EQ(ImportRefusalText(im.result, "w.unt"), "This is not a valid Quenor <= 5.25 file");
    EXPECT_EQ(UnitText(im.unit), before);
  }
}

TEST(tsimport, UnitNameFollowsTheSourceWithEitherSeparator) {
  // Only the last extension is replaced, so the ".v1" stays; a name without an extension just gets
  // the suffix added.
  EXPECT_EQ(ImportedUnitName("C:\\meas\\w.v1.txt", ".unt"), "C:\\meas\\w.v1.unt");
  EXPECT_EQ(ImportedUnitName("noext", "_r6.unt"), "noext_r6.unt");
}

TEST(tsimport, TheEditorsImportWritesTheUnitAndResimulates) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  auto* driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
  design.components.Append(driver);
  // Cleared after the driver is added, so that the flag checked below can only come from the
  // import.
  design.modified = false;
  const std::string path = TestDataPath("ts_import/praxis_typed.txt");
  EXPECT_TRUE(ImportUnitFile(*driver, ImportKind::Praxis, path));
  EXPECT_DOUBLE_EQ(driver->unit().V(S::kFs), 35.2);
  EXPECT_EQ(driver->unit().fileName, ImportedUnitName(path, ".unt"));
  EXPECT_TRUE(design.modified);
  // Exactly one request is posted for the whole import, not one for each value.
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_RESIMULATE_GRAPHS});
  ASSERT_EQ(ctx.script().shown.size(), 1u);  // the 3x8 and abc lines
  EXPECT_EQ(ctx.script().shown[0].caption, "TS parameter import");

  // A refused or unreadable file changes nothing and posts nothing.
  ctx.posted.clear();
  const std::string before = UnitText(driver->unit());
  EXPECT_FALSE(ImportUnitFile(*driver, ImportKind::Praxis, TestDataPath("ts_import/praxis_bad.txt")));
  // The path is a directory, so there is no file to read; this fails before any parsing, with the
  // "Cannot open" message.
  EXPECT_FALSE(ImportUnitFile(*driver, ImportKind::Clio, TestDataPath("ts_import")));
  // Searching backwards from position 0 can match only at the start, which makes this a test of
  // the prefix.
  EXPECT_EQ(ctx.script().shown.back().text.rfind("Cannot open \"", 0), 0u);
  EXPECT_EQ(UnitText(driver->unit()), before);
  EXPECT_TRUE(ctx.posted.empty());
}

// Klippel and CLIO take any text; one that gives no value and no name
// leaves the unit and the design as they were.
TEST(tsimport, AnImportThatReadsNothingChangesNothing) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  auto* driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
  design.components.Append(driver);
  // Fixed beforehand because an import that stores values also sets which parameters are fixed;
  // this flag must outlive an import that stores none.
  driver->unit().P(S::kFs).fixed = true;
  design.modified = false;
  const std::string before = UnitText(driver->unit());
  const std::string dir = MakeTestDir("tsimport_nothing");
  struct Case {
    ImportKind kind;
    const char* text;
    const char* message;
  } cases[] = {
      {ImportKind::Klippel, "a letter\nDear reader,\n", ""},
      {ImportKind::Clio, "\n\n\n\n\n\nnothing here\n", ""},
      {ImportKind::Praxis, "x\rPraxis\r\r\r\r\rfs = abc\r",
       "\nThese values were not imported:\nfs (line 7): not a number: \"abc\""},
  };
  int k = 0;
  for (const Case& c : cases) {
    // Each case gets a file of its own, so the path in the message shows which import it came
    // from.
    const std::string path = dir + "/f" + std::to_string(k++) + ".txt";
    std::ofstream(path, std::ios::binary) << c.text;
    // The text is not refused here, yet the result is false, because nothing was stored.
    EXPECT_FALSE(ImportUnitFile(*driver, c.kind, path)) << path;
    EXPECT_EQ(ctx.script().shown.back().text,
              "No parameter was imported from \"" + path + "\"." + std::string(c.message));
  }
  // Checked once after all the cases: a change made by one of them would still show here.
  EXPECT_EQ(UnitText(driver->unit()), before);
  EXPECT_TRUE(driver->unit().P(S::kFs).fixed);
  EXPECT_FALSE(design.modified);
  EXPECT_TRUE(ctx.posted.empty());
}

}  // namespace
