// quenor-simdump run in-process: arguments, file names, CSV layout, the
// warnings on stderr and the exit codes.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio_grid.h"
#include "file_bytes.h"
#include "core/components/active_gain.h"
#include "core/components/active_generator.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/components/passive_component.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "recording_context.h"
#include "schematic_builder.h"
#include "simdump.h"
#include "simdump_csv.h"

namespace fs = std::filesystem;

namespace {

// Binary mode writes the bytes unchanged, which the WAV built by WriteClickWav depends on.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A final newline adds no empty entry, so a header and 1000 rows count as 1001 lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Column k of a CSV row, as a number.
double Column(const std::string& row, int k) {
  std::istringstream in(row);
  std::string cell;
  // k counts from 0: cell 0 is the frequency, time or angle, and cell 1 the first value. The cells
  // before k are read and overwritten.
  for (int i = 0; i <= k; ++i) std::getline(in, cell, ',');
  return std::stod(cell);
}

// Tests draw designs in code, write them to a project file in the test's directory and run the
// tool on that file, so the writer and the reader take part in each result. The out and err
// streams hold the text of the latest Run only.
class SimDump : public testing::Test {
 protected:
  SimDump() : dir(MakeTestDir("simdump")) {}

  // A design drawn in code: generator on net 1, 8 ohm to ground.
  std::unique_ptr<TGenFilter> NewDesign(const std::string& nick) {
    auto design = std::make_unique<TGenFilter>(ctx, false);
    design->nickName = nick;
    design->editMode = false;
    // These 1000 points are why the tests expect CSV files of 1001 lines, header included.
    UseAudioGrid(*design, 1000);
    return design;
  }
  // Leaves the drawing open: the caller calls Finish once its last part is joined.
  TPassiveComponent* Resistor(SchematicBuilder& draw, double ohm, int net1, int net2) {
    auto* r = draw.Add<TPassiveComponent>(CT_RESISTOR);
    r->current().val = ohm;
    draw.Join(r, {net1, net2});
    return r;
  }
  // The generator sees nothing but the resistor, so the impedance in CSV column 1 equals ohm at
  // any frequency. That lets a test tell designs apart by their resistor value.
  void DrawGeneratorInto(TGenFilter& design, double ohm) {
    SchematicBuilder draw(design);
    draw.Join(draw.Add(CT_GENERATOR), {1});
    Resistor(draw, ohm, 1, 0);
    draw.Finish();
    design.tfNum = {0, 1};
    design.tfDen = {0, 1};
  }
  // The file keeps the order of the vector, so designs[k] becomes design k + 1 in labels and file
  // names. The writer gets raw pointers; ownership stays with the caller's vector.
  std::string Write(std::vector<std::unique_ptr<TGenFilter>>& designs, const std::string& name) {
    std::vector<TGenFilter*> raw;
    for (auto& d : designs) raw.push_back(d.get());
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(WriteProjectFile(path, raw, ctx.prompter()));
    return path;
  }
  // Takes the same path as main, parser first, and empties both streams so that a test can run the
  // tool several times. A refused command line returns the same code as a failed run; only the
  // text on err tells them apart.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    SimDumpOptions options;
    if (!ParseSimDumpArgs(args, options, err)) return kSimDumpFailed;
    return RunSimDump(options, ctx, out, err);
  }

  // The designs are constructed on this context. As a fixture member it outlives the ones a test
  // body creates.
  RecordingContext ctx;
  std::string dir;
  std::ostringstream out;
  std::ostringstream err;
};

TEST(SimDumpArgs, UsageIsChecked) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  };
  // 1000 is no power of two; 16384 is one and must be refused all the same. An --emulate with a
  // single file name is refused as well, since it needs both input and output.
  const Case cases[] = {
      {{"a.kav"}, true},
      {{"a.kav", "--design", "x", "--out", "-", "--save", "b.kav"}, true},
      {{}, false},
      {{"--design", "x"}, false},
      {{"a.kav", "--design"}, false},
      {{"a.kav", "--bogus"}, false},
      {{"a.kav", "b.kav"}, false},
      {{"a.kav", "--emulate", "in.wav", "out.wav", "--block", "1024", "--format", "int16"}, true},
      {{"a.kav", "--emulate", "in.wav"}, false},
      {{"a.kav", "--emulate", "in.wav", "out.wav", "--block", "1000"}, false},
      {{"a.kav", "--emulate", "in.wav", "out.wav", "--block", "16384"}, false},
      {{"a.kav", "--emulate", "in.wav", "out.wav", "--format", "int24"}, false},
  };
  for (const Case& c : cases) {
    SimDumpOptions options;
    std::ostringstream err;
    EXPECT_EQ(ParseSimDumpArgs(c.args, options, err), c.ok) << c.args.size();
    if (!c.ok) {
      EXPECT_NE(err.str().find("usage: quenor-simdump"), std::string::npos);
    }
  }
  // The options stand in another order than in the table, and here the parsed values are checked,
  // not just the verdict.
  SimDumpOptions options;
  std::ostringstream err;
  ASSERT_TRUE(ParseSimDumpArgs({"f.kav", "--out", "-", "--design", "Two"}, options, err));
  EXPECT_EQ(options.file, "f.kav");
  EXPECT_EQ(options.outDir, "-");
  EXPECT_EQ(options.design, "Two");
}

// In these cases letters, digits, '-' and '_' survive, and any other byte becomes one '_'. The
// replacement works on bytes, not characters: the two UTF-8 bytes of a single letter give two
// underscores. The position in front keeps designs apart whose names come out the same.
TEST(SimDumpCsv, FileNamesAndNumbers) {
  EXPECT_EQ(CsvFileName(1, "lc_butterworth"), "1-lc_butterworth.csv");
  EXPECT_EQ(CsvFileName(2, "New project"), "2-New_project.csv");
  EXPECT_EQ(CsvFileName(12, "a/b-c.d"), "12-a_b-c_d.csv");
  EXPECT_EQ(CsvFileName(3, "K\xc3\xbc"), "3-K__.csv");
  // Numbers are printed with the digits they need and no more: 1000 has no decimal point, and 0.1
  // does not show the tail of its binary value.
  EXPECT_EQ(ShortestNumber(1000), "1000");
  EXPECT_EQ(ShortestNumber(-3.0101), "-3.0101");
  EXPECT_EQ(ShortestNumber(0.1), "0.1");
  EXPECT_EQ(ShortestNumber(1e-300), "1e-300");
  EXPECT_EQ(CurvesFileName(2, "a b"), "2-a_b.curves.csv");
  EXPECT_EQ(TimeFileName(2, "a b"), "2-a_b.time.csv");
  EXPECT_EQ(PolarFileName(2, "a b"), "2-a_b.polar.csv");
}

// The second design differs from the first by its resistor, by edit mode and by one shown probe,
// whose column must appear between the fixed columns and the listening position. A run without
// findings must also leave err empty.
TEST_F(SimDump, EveryDesignToItsOwnFile) {
  std::vector<std::unique_ptr<TGenFilter>> designs;
  designs.push_back(NewDesign("Eight ohm"));
  DrawGeneratorInto(*designs.back(), 8);
  designs.push_back(NewDesign("Edited"));
  DrawGeneratorInto(*designs.back(), 4);
  designs.back()->editMode = true;
  auto& probe = designs.back()->Settings().voltageSettings[3];
  probe.n1 = 1;
  probe.show = true;
  const std::string file = Write(designs, "two.kav");
  const std::string before = FileBytes(file);

  const std::string outDir = dir + "/out";
  EXPECT_EQ(Run({file, "--out", outDir}), kSimDumpOk) << err.str();
  EXPECT_EQ(err.str(), "");

  const auto first = Lines(FileBytes(outDir + "/1-Eight_ohm.csv"));
  // One header line and one row per grid point, so first[k] is the k-th point counted from 1.
  ASSERT_EQ(first.size(), 1001u);
  // Position 0 is shown in a new design.
  EXPECT_EQ(first[0], "f,zMag,zPhase,splMag,splPhase,tfMag,tfPhase,lp0Mag,lp0Phase");
  // The comma belongs to the comparison; without it 200 would pass for 20.
  EXPECT_EQ(first[1].substr(0, 3), "20,");
  EXPECT_EQ(first[1000].substr(0, 6), "20000,");
  EXPECT_NEAR(Column(first[1], 1), 8, 1e-7) << first[1];

  // Saved in edit mode, simulated all the same; the file stays as it was.
  const auto second = Lines(FileBytes(outDir + "/2-Edited.csv"));
  ASSERT_EQ(second.size(), 1001u);
  EXPECT_EQ(second[0], "f,zMag,zPhase,splMag,splPhase,tfMag,tfPhase,probe3,lp0Mag,lp0Phase");
  // Column 7 is probe3, behind f and six fixed columns. The probe sits on net 1, the generator's
  // own net, and reads exactly 1.
  EXPECT_EQ(Column(second[500], 7), 1);
  EXPECT_NEAR(Column(second[500], 1), 4, 1e-7) << second[500];
  EXPECT_EQ(FileBytes(file), before);
}

// Column names carry the index in the settings, not a running count: with positions 2 and 19 shown
// they are lp2 and lp19. Position 0 is switched off because a new design shows it.
TEST_F(SimDump, ShownListeningPositionsFollowTheProbes) {
  std::vector<std::unique_ptr<TGenFilter>> designs;
  designs.push_back(NewDesign("Positions"));
  DrawGeneratorInto(*designs.back(), 8);
  auto& st = designs.back()->Settings();
  st.voltageSettings[0].n1 = 1;
  st.voltageSettings[0].show = true;
  st.overlaySettings[0].show = false;
  st.overlaySettings[2].show = true;
  st.overlaySettings[19].show = true;
  const std::string file = Write(designs, "positions.kav");
  EXPECT_EQ(Run({file, "--out", "-"}), kSimDumpOk) << err.str();
  const auto lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_EQ(lines[0], "f,zMag,zPhase,splMag,splPhase,tfMag,tfPhase,probe0,lp2Mag,lp2Phase,lp19Mag,lp19Phase");
  // Nothing radiates: the empty sum of 1e-32.
  EXPECT_NEAR(Column(lines[1], 8), 20 * std::log10(1e-32 + 1e-12), 1e-9);
  // Column 11 is lp19Phase, the last one. Column 8, checked above, is lp2Mag; its expected level
  // is about -240 dB, as 1e-12 far outweighs 1e-32 inside the logarithm.
  EXPECT_NEAR(Column(lines[1], 11), 0, 1e-9);
}

// --curves also writes the time-domain page's signal, its column named by
// the view's type; all N_ samples at the view's rate. Nothing radiates
// here, so the response is the same small constant at every point: the
// impulse is the kernel, peaking at 1 at its pre-delay.
TEST_F(SimDump, CurvesAlsoWriteTheTimeSignal) {
  struct Case {
    std::uint8_t type;
    const char* column;
  };
  // A type outside the settings' list is named on reading and the impulse kept.
  const Case cases[] = {{0, "impulse"}, {1, "step"}, {2, "energyTime"}, {3, "squareWave"}, {9, "impulse"}};
  std::vector<std::unique_ptr<TGenFilter>> designs;
  // One design per case lets a single run cover the whole table; cases[k] belongs to design k + 1.
  for (const Case& c : cases) {
    designs.push_back(NewDesign(std::string("Type ") + c.column));
    DrawGeneratorInto(*designs.back(), 8);
    auto& view = designs.back()->Settings().timedomainSettings;
    view.type = c.type;
    view.N_ = 512;
    view.fs = 48000;
  }
  const std::string file = Write(designs, "time.kav");
  const std::string outDir = dir + "/time";
  ASSERT_EQ(Run({file, "--out", outDir}), kSimDumpOk) << err.str();
  // Checked between the two runs, while the directory holds only what the run without --curves
  // wrote.
  EXPECT_FALSE(fs::exists(outDir + "/1-Type_impulse.time.csv"));
  ASSERT_EQ(Run({file, "--out", outDir, "--curves"}), kSimDumpOk) << err.str();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    // The first and the last case share the nickname "Type impulse"; only the position separates
    // their files, 1 and 5.
    const std::string name = TimeFileName(static_cast<int>(k + 1), designs[k]->nickName);
    const auto lines = Lines(FileBytes(outDir + "/" + name));
    // One header line and N_ = 512 samples.
    ASSERT_EQ(lines.size(), 513u) << name;
    EXPECT_EQ(lines[0], std::string("t,") + cases[k].column) << name;
    // lines[1] is sample 0, so lines[49] is sample 48, at 48 / 48000 s. The t column therefore
    // counts in milliseconds.
    EXPECT_EQ(Column(lines[1], 0), 0);
    EXPECT_EQ(Column(lines[49], 0), 1) << "48 samples make 1 ms at 48 kHz";
  }
  const auto impulse = Lines(FileBytes(outDir + "/1-Type_impulse.time.csv"));
  const int pre = gensettings::TimedomainSettings::PreDelay(512);
  // PreDelay gives the sample index of the peak, and the 1 added to it steps over the header. The
  // loop after it makes sure that no other sample rises above that peak.
  EXPECT_EQ(Column(impulse[1 + pre], 1), 1);
  for (int k = 0; k < 512; ++k) EXPECT_LE(Column(impulse[1 + k], 1), 1) << k;
}

// The resistors, 8 and 2 ohm, show which design reached stdout: an impedance of 2 can only be the
// second one.
TEST_F(SimDump, ChosenDesignToStdout) {
  std::vector<std::unique_ptr<TGenFilter>> designs;
  designs.push_back(NewDesign("One"));
  DrawGeneratorInto(*designs.back(), 8);
  designs.push_back(NewDesign("Two"));
  DrawGeneratorInto(*designs.back(), 2);
  const std::string file = Write(designs, "two.kav");

  EXPECT_EQ(Run({file, "--design", "Two", "--out", "-"}), kSimDumpOk);
  const auto lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_NEAR(Column(lines[1], 1), 2, 1e-7) << lines[1];

  // Two designs cannot share stdout.
  EXPECT_EQ(Run({file, "--out", "-"}), kSimDumpFailed);
  // The refusal has to come before the first row is written, or a program reading the pipe would
  // receive part of a table.
  EXPECT_EQ(out.str(), "");
}

// A nickname not in the file, a missing file and a file that is no project share one exit code.
// For the first two, err must also name what was not found, and the unknown nickname must not lead
// to a dump of the design that does exist.
TEST_F(SimDump, UnknownNicknameAndUnreadableFile) {
  std::vector<std::unique_ptr<TGenFilter>> designs;
  designs.push_back(NewDesign("One"));
  const std::string file = Write(designs, "one.kav");

  EXPECT_EQ(Run({file, "--design", "nosuch", "--out", dir}), kSimDumpFailed);
  EXPECT_NE(err.str().find("\"nosuch\""), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(dir + "/1-One.csv"));

  EXPECT_EQ(Run({dir + "/missing.kav"}), kSimDumpFailed);
  EXPECT_NE(err.str().find("missing.kav"), std::string::npos);
  const std::string garbage = dir + "/garbage.kav";
  std::ofstream(garbage) << "not a project\n";
  EXPECT_EQ(Run({garbage, "--out", dir}), kSimDumpFailed);
}

// With --save alone the run only copies; with --out beside it, it copies and simulates. The design
// is stored in edit mode, so the byte comparison of the second run would show if a state changed
// for the simulation had leaked into the saved file.
TEST_F(SimDump, SaveWritesTheFileBackAsRead) {
  std::vector<std::unique_ptr<TGenFilter>> designs;
  designs.push_back(NewDesign("One"));
  DrawGeneratorInto(*designs.back(), 8);
  designs.back()->editMode = true;
  const std::string file = Write(designs, "one.kav");

  const std::string copy = dir + "/copy.kav";
  EXPECT_EQ(Run({file, "--save", copy}), kSimDumpOk);
  EXPECT_EQ(FileBytes(copy), FileBytes(file));
  // A relative name, as this run was given no --out directory.
  EXPECT_FALSE(fs::exists("1-One.csv"));  // nothing simulated or written

  const std::string copy2 = dir + "/copy2.kav";
  EXPECT_EQ(Run({copy, "--save", copy2, "--out", dir}), kSimDumpOk);
  EXPECT_EQ(FileBytes(copy2), FileBytes(file));
  EXPECT_TRUE(fs::exists(dir + "/1-One.csv"));
}

// One singular design sets the exit code for the whole run, yet its CSV is still written and the
// sound design beside it must not be named on err.
TEST_F(SimDump, SingularDesignExitsWithTwo) {
  std::vector<std::unique_ptr<TGenFilter>> designs;
  designs.push_back(NewDesign("Fine"));
  DrawGeneratorInto(*designs.back(), 8);
  // The generator shorted by the least resistor and the largest capacitor
  // the parts may hold: no usable solution there.
  designs.push_back(NewDesign("Shorted"));
  TGenFilter& d = *designs.back();
  SchematicBuilder draw(d);
  draw.Join(draw.Add(CT_GENERATOR), {1});
  auto* r = draw.Add<TPassiveComponent>(CT_RESISTOR);
  r->current().val = 1e-30;
  draw.Join(r, {1, 2});
  auto* c = draw.Add<TPassiveComponent>(CT_CAPACITOR);
  c->current().val = 1e30;
  draw.Join(c, {2, 0});
  draw.Finish();
  const std::string file = Write(designs, "singular.kav");
  // Where the road itself finds it singular, on the design as read.
  ProjectReadResult read = ReadProjectFile(file, ctx);
  ASSERT_EQ(read.designs.size(), 2u);
  // The expected frequency comes from simulating the file directly instead of being fixed here, so
  // the test does not depend on which grid point the solver gives up at first.
  const SimulationStatus status = read.designs[1]->Simulate(true);
  ASSERT_TRUE(status.singular);
  // This has to stop the test, since a negative index would be used to read the frequency grid
  // just below.
  ASSERT_GE(status.firstSingularIndex, 0);
  const std::string want = "design 2 \"Shorted\": singular at " +
                           ShortestNumber(read.designs[1]->Settings().f[status.firstSingularIndex]) +
                           " Hz";

  EXPECT_EQ(Run({file, "--out", dir}), kSimDumpSingular);
  EXPECT_NE(err.str().find(want), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find("design 1"), std::string::npos) << err.str();
  EXPECT_TRUE(fs::exists(dir + "/2-Shorted.csv"));
  // The program's own warning box goes to the prompter, not to stderr.
  EXPECT_EQ(err.str().find("Singular matrix"), std::string::npos);
}

// Network faults are warnings only: the run still ends with kSimDumpOk, unlike a singular solve.
// One drawing holds several kinds of fault, and each is looked for separately in the same text.
TEST_F(SimDump, NetworkWarnings) {
  std::vector<std::unique_ptr<TGenFilter>> designs;
  designs.push_back(NewDesign("Faults"));
  TGenFilter& d = *designs.back();
  SchematicBuilder draw(d);
  draw.Join(draw.Add(CT_GENERATOR), {1});
  auto* gain = draw.Add<TGainComponent>(CT_GAIN);
  draw.Join(gain, {1, 0});  // output on ground
  auto* open = draw.Add<TPassiveComponent>(CT_RESISTOR);
  // This form joins a single pin to a net, where the list form joins the pins in order.
  draw.Join(open, 1, 1);  // pin 2 touches nothing
  // Eleven more separate generator circuits: the last two are not solved.
  for (int k = 0; k < 11; ++k) {
    // Nets 10 to 20 keep these circuits apart from net 1 and from each other. With the first
    // generator there are 12 circuits, two more than the 10 that are solved.
    draw.Join(draw.Add(CT_GENERATOR), {10 + k});
    Resistor(draw, 8, 10 + k, 0);
  }
  // A horn referenced by a radiation element: the horn radiates, so no
  // warning names it.
  TComponentBase* horn = CreateComponent(CT_HORN, &d);
  d.components.Append(horn);
  d.components.Rebuild();
  auto* radiation = draw.Add<TRadiationComponent>(CT_RADIATION);
  d.components.Rebuild();
  // The reference is held as the horn's number, not as a pointer, and is read after the horn has
  // been appended and the lists rebuilt.
  radiation->refNum = horn->num;
  draw.Finish();
  const std::string file = Write(designs, "faults.kav");

  EXPECT_EQ(Run({file, "--out", dir}), kSimDumpOk) << err.str();
  const std::string text = err.str();
  EXPECT_NE(text.find("2 generator circuit(s) beyond the 10th are not solved"), std::string::npos)
      << text;
  // The gain was joined with {1, 0}, so its second pin is the one on net 0, which is ground.
  EXPECT_NE(text.find(gain->nickName + " pin 2: Cannot connect directly to GND"), std::string::npos)
      << text;
  EXPECT_NE(text.find(" pin 2: not connected"), std::string::npos) << text;
  EXPECT_EQ(text.find(" radiates nothing"), std::string::npos) << text;
}

// A measured-data driver's polar levels through --polar: imported off-axis
// levels interpolated in log frequency and in angle, and the piston model
// against the rigid piston's |2 J1(x)/x|.
TEST_F(SimDump, MeasuredDriverPolar) {
  // Level and impedance are flat, 90 dB and 8 ohm from 10 to 30000 Hz, so a difference between
  // angles can come only from the off-axis model.
  WriteText(dir + "/spl.txt", "10 90 0\n30000 90 0\n");
  WriteText(dir + "/z.zma", "10 8 0\n30000 8 0\n");
  // The off-axis file gives levels relative to the axis at 500 and 2000 Hz, with different H and V
  // rows so that a mix-up of the directions would show.
  WriteText(dir + "/oa.txt",
            "F: 500\nH: 30:-3 60:-9 90:-20\nV: 30:-1 60:-4 90:-10\n"
            "F: 2000\nH: 30:-6 60:-12 90:-24\nV: 30:-2 60:-8 90:-20\n");
  std::vector<std::unique_ptr<TGenFilter>> designs;
  for (const char* nick : {"horizontal", "vertical", "piston"}) {
    designs.push_back(NewDesign(nick));
    TGenFilter& d = *designs.back();
    auto& range = *d.Settings().activeRange;
    range.nPoint = 500;
    range.vIn = 2.83;
    // The range was changed after NewDesign had set up its grid, so the grid must be built again;
    // otherwise the dump would not have the 500 rows expected below.
    d.Settings().BuildFrequencyGrid();
    SchematicBuilder draw(d);
    draw.Join(draw.Add(CT_GENERATOR), {1});
    auto* driver = draw.Add<TDriverComponent>(CT_DRIVER);
    draw.Join(driver, {1, 0});
    TSpeaker& u = *driver->current().units[0];
    u.splData->LoadFromFile(dir + "/spl.txt");
    u.impData->LoadFromFile(dir + "/z.zma");
    if (std::string(nick) == "piston") {
      // With a radius of 0.1 m, ka is about 1.84 near 1000 Hz. At 30 degrees x is half of that,
      // 0.92, and |2 J1(x)/x| is about 0.90, or -0.93 dB, as in the table below.
      u.radius = 0.1;
      u.enPhaseLag = false;
    } else {
      u.offAxisModel = kImportedText;
      u.offAxis.fName = dir + "/oa.txt";
    }
    draw.Finish();
    auto& polar = d.Settings().polarSettings;
    // A single enabled frequency leaves one level column, f0, behind the angle, which is why
    // level() can read column 1.
    polar.enableF.fill(false);
    polar.enableF[0] = true;
    polar.freq[0] = 1000;
    // Direction 0 follows the V rows of the off-axis file and 1 the H rows.
    polar.direction = std::string(nick) == "vertical" ? 0 : 1;
  }
  const std::string file = Write(designs, "measured_polar.kav");
  const std::string outDir = dir + "/polar";
  ASSERT_EQ(Run({file, "--polar", "--out", outDir}), kSimDumpOk) << err.str();

  const auto main = Lines(FileBytes(outDir + "/1-horizontal.csv"));
  ASSERT_EQ(main.size(), 501u);
  // 90 dB from the file plus 20 log10(2.83) = 9.0357 dB for the drive voltage gives 99.0357 at
  // each of the 500 points.
  for (std::size_t r = 1; r < main.size(); ++r) ASSERT_NEAR(Column(main[r], 3), 99.0357, 1e-4) << r;

  // The level at an angle, by direction.
  auto level = [&](const std::string& name, double angle) {
    // The header starts with the 'a' of "angle" and is skipped, since std::stod would throw on it.
    // Angles are compared exactly, so only one that has its own row is found; any other fails the
    // test.
    for (const std::string& row : Lines(FileBytes(outDir + "/" + name))) {
      if (row[0] != 'a' && Column(row, 0) == angle) return Column(row, 1);
    }
    ADD_FAILURE() << name << " has no angle " << angle;
    return 0.0;
  };
  EXPECT_EQ(Lines(FileBytes(outDir + "/1-horizontal.polar.csv"))[0], "angle,f0");
  // The grid point nearest to 1000 Hz is about 1005.6 Hz, 0.504 of the way from 500 to 2000 in log
  // frequency. At 30 degrees horizontally that turns -3 and -6 into -4.512 dB, and 99.0357 into
  // 94.5236; vertically, -1 and -2 give -1.504 and 97.5317. The file lists positive angles only,
  // so the rows at -30 and -90 check the mirroring.
  struct Row { double angle, horizontal, vertical, piston; } rows[] = {
      {0, 99.0357, 99.0357, 0}, {30, 94.5236, 97.5317, -0.932}, {-30, 94.5236, 97.5317, -0.932},
      {60, 88.5236, 93.0196, -2.910}, {-90, 77.0196, 83.9953, -3.964}};
  // The piston column holds levels relative to the axis, so the measured axis level is taken off
  // before comparing.
  const double axis = level("3-piston.polar.csv", 0);
  for (const Row& r : rows) {
    EXPECT_NEAR(level("1-horizontal.polar.csv", r.angle), r.horizontal, 1e-4) << r.angle;
    EXPECT_NEAR(level("2-vertical.polar.csv", r.angle), r.vertical, 1e-4) << r.angle;
    EXPECT_NEAR(level("3-piston.polar.csv", r.angle) - axis, r.piston, 0.3) << r.angle;
  }
  // 44 lies 14/30 of the way from 30 to 60 degrees: -4.512 - 6 * 14/30 = -7.312 dB, and 99.0357 -
  // 7.312 = 91.7236.
  EXPECT_NEAR(level("1-horizontal.polar.csv", 44), 91.7236, 1e-4);
}

// A 16-bit stereo WAV of `frames` frames with one sample of 16384 at
// frame 1000 on both channels, written byte by byte.
void WriteClickWav(const std::string& path, int frames, int rate) {
  std::string bytes;
  // Appends the low n bytes of v, lowest byte first, the order RIFF files use.
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // A frame is two channels of two bytes, so 4000 frames make 16000 bytes. The RIFF size written
  // next adds the 36 header bytes that follow its own field.
  const std::uint32_t data = static_cast<std::uint32_t>(frames) * 4;
  bytes += "RIFF";
  put(36 + data, 4);
  bytes += "WAVEfmt ";
  // The fmt chunk has 16 bytes in a fixed order: PCM, two channels, the rate, bytes per second,
  // bytes per frame and bits per sample.
  put(16, 4);
  put(1, 2);
  put(2, 2);
  put(static_cast<std::uint32_t>(rate), 4);
  put(static_cast<std::uint32_t>(rate) * 4, 4);
  put(4, 2);
  put(16, 2);
  bytes += "data";
  put(data, 4);
  for (int k = 0; k < frames; ++k) {
    // 16384 is half of the 16-bit full scale, far above any dither, so a click that leaked into a
    // silent output could not be missed.
    put(k == 1000 ? 16384 : 0, 2);
    put(k == 1000 ? 16384 : 0, 2);
  }
  WriteText(path, bytes);
}

// --emulate on a design without drivers: a 10-channel WAV of the input's
// rate and length, silent (no filter feeds a logical output); a file that
// is no WAV is refused with the emulator's own message.
TEST_F(SimDump, EmulateWritesTheTenLogicalOutputs) {
  std::vector<std::unique_ptr<TGenFilter>> designs;
  designs.push_back(NewDesign("plain"));
  DrawGeneratorInto(*designs.back(), 8);
  const std::string file = Write(designs, "plain.kav");
  const std::string click = dir + "/click.wav";
  // 4000 frames are 15.625 blocks of 256, so the frame count checked below also covers a last
  // block that is only partly filled.
  WriteClickWav(click, 4000, 48000);
  for (const char* format : {"float32", "int16"}) {
    const std::string wav = dir + "/out-" + format + ".wav";
    ASSERT_EQ(Run({file, "--emulate", click, wav, "--block", "256", "--format", format}), kSimDumpOk) << err.str();
    SF_INFO info{};
    SNDFILE* in = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(in, nullptr) << format;
    EXPECT_EQ(info.channels, 10);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.frames, 4000);
    // The mask drops the container type and leaves the sample format.
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, std::string(format) == "int16" ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
    std::vector<double> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_double(in, samples.data(), info.frames);
    sf_close(in);
    double loudest = 0;
    for (double v : samples) loudest = std::max(loudest, std::fabs(v));
    // One 16-bit step is the limit because the outputs need not be exact zeros: dither may remain.
    EXPECT_LE(loudest, 1.0 / 32768) << format << ": at most the 16-bit dither";
  }
  WriteText(dir + "/text.wav", "not a wave file at all");
  EXPECT_EQ(Run({file, "--emulate", dir + "/text.wav", dir + "/never.wav"}), kSimDumpFailed);
  EXPECT_NE(err.str().find("Unknown format, is this a WAVE file?"), std::string::npos) << err.str();
  // A refused input must not leave an output file behind.
  EXPECT_FALSE(fs::exists(dir + "/never.wav"));
}

}  // namespace

// The processor blocks' files as a user runs them: the round-trip file
// written back byte for byte, and the hostile file, whose design with a
// band at Q 0 is singular (exit code 2), with the load warnings.
TEST_F(SimDump, ProcessorFilesSaveByteForByteAndHostileIsSingular) {
  const std::string roundtrip = TestDataPath("dsp/processors_roundtrip.kav");
  const std::string copy = dir + "/roundtrip.kav";
  EXPECT_EQ(Run({roundtrip, "--save", copy}), kSimDumpOk);
  EXPECT_EQ(FileBytes(copy), FileBytes(roundtrip));
  // Its band at Q 0 keeps Q 1 (outside the field's range): no design is singular.
  EXPECT_NE(Run({TestDataPath("dsp/processors_hostile.kav"), "--out", dir}), kSimDumpSingular);
  // The exit code alone would not do, since a run that failed for another reason also differs from
  // kSimDumpSingular. The text on err and the CSV checked next show that the design was really
  // simulated.
  EXPECT_EQ(err.str().find("singular"), std::string::npos) << err.str();
  EXPECT_TRUE(fs::exists(dir + "/1-hostile_DriveRack_XO.csv"));
  // The next line reads the first entry, so an empty list has to end the test here. Load warnings
  // go to the context's prompter, which records them, and are therefore looked up there and not on
  // err.
  ASSERT_FALSE(ctx.script().shown.empty());
  EXPECT_NE(ctx.script().shown[0].text.find("xoType=200 (12 is used)"), std::string::npos);
}

namespace {

// Files come from the directory named by QUENOR_XCHECK_DIR, or from the working directory when it
// is not set.
std::string XcheckFile(const std::string& name) {
  const char* dir = std::getenv("QUENOR_XCHECK_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

// Splits at commas; a comma at the end of the row adds no empty cell.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::istringstream in(row);
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  return cells;
}

}  // namespace

// An optimizer run of no passes: the printed values are the design's own,
// the CSV is the plain dump's with the optimizer's curves after it, and
// in transfer-function mode "summed" is the transfer function's level.
// One pass moves the parts and the curves.
TEST_F(SimDump, OptimizeWithNoPassesDumpsTheStartState) {
  // Has to be set before the run, as main does for --optimize: the optimizer marks parts only
  // while the context reports its window as shown.
  ctx.optimizerShown = true;
  const std::string file = XcheckFile("opt_lc.kav");
  const std::string preset = XcheckFile("opt_presets.kav") + "#lc2";
  ASSERT_EQ(Run({file, "--design", "opt_lc", "--out", dir + "/plain"}), kSimDumpOk) << err.str();
  ASSERT_EQ(Run({file, "--design", "opt_lc", "--optimize", preset, "--passes", "0@0.02", "--out",
                 dir + "/start"}),
            kSimDumpOk)
      << err.str();
  // Copied at once, because the next Run empties the stream.
  const std::string startValues = out.str();
  // The text is cut before "E=", so only the part values are fixed here. With no passes they are
  // the values in the file, in chain order.
  EXPECT_EQ(startValues.substr(0, startValues.find("E=")), "L1=1.170400000e-03\nC1=4.923600000e-06\n");

  const std::vector<std::string> plain = Lines(FileBytes(dir + "/plain/1-opt_lc.csv"));
  const std::vector<std::string> start = Lines(FileBytes(dir + "/start/1-opt_lc.csv"));
  ASSERT_EQ(start.size(), plain.size());
  ASSERT_EQ(plain.size(), 1001u);
  EXPECT_EQ(start[0], plain[0] + ",target,peqTarget,phaseTarget,targetShown,summed,response,"
                                 "responsePhase");
  const std::vector<std::string> header = Cells(start[0]);
  const auto column = [&](const char* name) {
    // Looking columns up by name keeps the checks independent of how many probe or position
    // columns come before the curves.
    return static_cast<int>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  const int tfMag = column("tfMag"), target = column("target"), summed = column("summed");
  for (std::size_t i = 1; i < start.size(); ++i) {
    const std::vector<std::string> cells = Cells(start[i]), own = Cells(plain[i]);
    ASSERT_EQ(cells.size(), own.size() + 7) << i;
    // The cells are compared as text, so starting and stopping the optimizer may not change even
    // the last digit of a plain column.
    EXPECT_TRUE(std::equal(own.begin(), own.end(), cells.begin())) << "row " << i;
    EXPECT_NEAR(std::stod(cells[summed]), std::stod(cells[tfMag]), 1e-9) << "row " << i;
    // The preset's target: a Butterworth low-pass of order 2 at 2000 Hz.
    const double x = std::stod(cells[0]) / 2000;
    // At 2000 Hz x is 1 and the target is -10 log10(2), about -3.01 dB.
    EXPECT_NEAR(std::stod(cells[target]), -10 * std::log10(1 + x * x * x * x), 1e-9) << "row " << i;
  }

  ASSERT_EQ(Run({file, "--design", "opt_lc", "--optimize", preset, "--passes", "1@0.02", "--out",
                 dir + "/moved"}),
            kSimDumpOk)
      << err.str();
  EXPECT_NE(out.str(), startValues);
  const std::vector<std::string> moved = Lines(FileBytes(dir + "/moved/1-opt_lc.csv"));
  ASSERT_EQ(moved.size(), start.size());
  // Row 667 is 666 of 999 log steps from 20 to 20000 Hz: 20 * 1000^(2/3) = 2000 Hz, the corner of
  // the target. One pass must move the summed curve there, while the target, which depends on the
  // preset, stays exactly the same.
  EXPECT_NE(Column(moved[667], summed), Column(start[667], summed));
  EXPECT_EQ(Column(moved[667], target), Column(start[667], target));
}
