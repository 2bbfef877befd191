// Optimizer presets: defaults, the block format, reading back, the list
// rules and damaged files.
#include "tools/optimizer/net_opt_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "core/document/atomic_file.h"
#include "core/document/data_file.h"
#include "recording_context.h"
#include "tools/optimizer/net_opt_presets_file.h"

namespace {

// The whole block as text, so that one comparison of two presets covers every stored field. Fields
// that Save leaves out do not show up in it and need checks of their own.
std::string Saved(NetOptSettings s) {
  std::ostringstream out;
  s.Save(out);
  return out.str();
}

// Counts line ends, so a last line without one is not counted. The tests below build the line
// numbers they expect in warnings from this.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

std::string FileText(const std::string& path) {
  std::string bytes;
  ReadDataFile(path, bytes);
  return bytes;
}

TEST(NetOptSettings, DefaultPresetIsWrittenAsTheGoldenFile) {
  NetOptSettings s;
  // The field is all zeros in a new preset, yet the saved text below carries a release: Save does
  // not write these zeros.
  EXPECT_EQ(s.release, (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(Saved(s), FileText(TestDataPath("tools/presets_golden.kav")));
  const std::string text = Saved(s);
  // Searching backwards from position 0 can only match at the very start, so this checks the
  // beginning of the block, order of lines included.
  EXPECT_EQ(text.rfind("NetOptSettings\n{\n release=6 34 0 20080813\n hp.fc=5.500000000e+01\n"
                       " hp.order=0\n hp.Q=7.070000000e-01\n hp.align=1\n hp.slope=1.200000e+01\n",
                       0),
            0u);
  EXPECT_NE(text.find(" lp.slope=-1.200000e+01\n"), std::string::npos);
  // The name stands on a line of its own, closed by an end mark, and not behind the equals sign
  // like the numbers.
  EXPECT_NE(text.find(" nickName=\nPreset\n <##++--ENDOFSTRING--++##> \n"), std::string::npos);
}

// Every stored field changed from its default, written and read back.
TEST(NetOptSettings, WriteThenReadRestoresEveryStoredField) {
  NetOptSettings s;
  s.netOptTo = NetOptTarget::Impedance;
  s.hp = {.fc = 44, .order = 3, .slope = 9, .Q = 0.5, .enable = false, .align = 2};
  s.lp = {.fc = 3100, .order = 5, .slope = -7, .Q = 0.9, .enable = false, .align = 4};
  // Values that depend on the index make the entries differ, so a mix-up between two of them would
  // show in the comparison.
  for (int k = 0; k < 2; ++k)
    s.peq[k] = {.f = 500.0 + k, .dB = -3.5 + k, .Q = 2.0 + k, .slope = 9.0 + k, .peqType = k * 2, .on = true};
  s.targetFileName = "/data/target curve.txt";
  s.targetEnable = true;
  s.targetZOptPhase = true;
  s.targetZOptPhasePrecedence = 0.37;
  s.slope = -1.25;
  s.level_ = 3.5;
  s.levelLock = true;
  s.incl = {150, 12000};
  s.excl = {900, 1100};
  // The two flags follow different steps so that all four combinations occur: both at 0, neither
  // at 1, only inUse at 2 and only gapInUse at 3.
  for (int k = 0; k < 8; ++k)
    s.xoPoint[k] = {.f_ = 100.0 * (k + 1), .fTol = 0.05 * (k + 1), .gap_ = 3.0 + k, .gapTol = 0.5 + k,
                    .inUse = k % 2 == 0, .gapInUse = k % 3 == 0};
  s.zMin = {3.2, 50, 8000};
  s.box.lockTotalVolume = true;
  s.phase.fileName = "phase.txt";
  s.phase.enableImported = true;
  s.phase.enable_ = true;
  s.phase.fl = 300;
  s.phase.fu = 5000;
  s.phase.delay = 1.5e-4;
  s.phase.precedence = 0.6;
  s.negInterference = true;
  s.stepSizeAuto = true;
  s.liveUpdate = true;
  s.fast = false;
  s.nickName = "Two-way, LR4";
  // This field and the next two are not stored. They get values other than their defaults to show
  // that the file does not bring them back.
  s.targetZOffset = 2;
  s.stepSize = 0.05;
  s.boxTotalVolume = 0.3;
  std::istringstream in(Saved(s));
  std::string header;
  // Load starts behind the header line, so the caller has to take that line off the stream first.
  std::getline(in, header);
  NetOptSettings back;
  EXPECT_TRUE(back.Load(in).empty());
  // The unstored fields come back at their defaults.
  s.targetZOffset = 0;
  s.stepSize = 0.02;
  s.boxTotalVolume = 0.1;
  s.release = kRelease;
  // Equal text proves the stored fields. The unstored ones cannot appear in it, which is why they
  // are checked one by one below.
  EXPECT_EQ(Saved(back), Saved(s));
  EXPECT_TRUE(back.targetZOptPhase);
  EXPECT_DOUBLE_EQ(back.targetZOptPhasePrecedence, 0.37);
  EXPECT_EQ(back.targetZOffset, 0);
  EXPECT_EQ(back.stepSize, 0.02);
  EXPECT_EQ(back.boxTotalVolume, 0.1);
}

TEST(NetOptSettings, ABlockWithoutNetOptToFitsTheDriverOutput) {
  // The text starts inside the block: Load needs neither the header nor the opening line to take
  // in a setting.
  std::istringstream in(" hp.order=2\n}\n");
  NetOptSettings s;
  s.Load(in);
  EXPECT_EQ(s.netOptTo, NetOptTarget::DriverOutput);
  EXPECT_EQ(s.hp.order, 2);
}

TEST(NetOptSettings, ReadingEndsAtTheClosingLineOrTheEndOfTheFile) {
  std::istringstream in(" hp.order=2\n}\n lp.order=3\n");
  NetOptSettings s;
  s.Load(in);
  // The line behind the closing one is left alone, so the order stays at its default of 0.
  EXPECT_EQ(s.lp.order, 0);
  // No closing line and no line end after the last setting; that setting still counts.
  std::istringstream cut(" hp.order=4\n lp.order=3");
  NetOptSettings t;
  t.Load(cut);
  EXPECT_EQ(t.hp.order, 4);
  EXPECT_EQ(t.lp.order, 3);
}

TEST(NetOptSettings, LongNamesAreCutAtACharacterBoundary) {
  std::string name;
  for (int k = 0; k < 30; ++k) name += "\xC3\xA9";  // 60 bytes of two-byte characters
  std::istringstream in(" nickName=\n" + name + "\n <##++--ENDOFSTRING--++##> \n}\n");
  NetOptSettings s;
  s.Load(in);
  // The 60 bytes are cut to 48, which is 24 whole characters. A cut at 49 would leave the first
  // byte of the 25th character on its own.
  EXPECT_EQ(s.nickName.size(), 48u);
  EXPECT_EQ(s.nickName, name.substr(0, 48));
}

TEST(NetOptPresetList, TwoBlocksGiveTwoPresetsWhateverLiesBetween) {
  const std::string block = Saved(NetOptSettings{});
  for (const std::string between : {"", "\n", "junk line\n", "\r\n\r\n"}) {
    NetOptPresetList list;
    std::istringstream in(block + between + block);
    const std::vector<std::string> named = list.Read(in);
    // A new list already holds one default preset. Two blocks give 2 and not 3, so the presets
    // read take its place.
    EXPECT_EQ(list.count(), 2) << between;
    EXPECT_EQ(list.currentIndex(), 0);
    // A save writes the presets alone: a line between them is named.
    const std::string junk =
        "line " + std::to_string(Lines(block) + 1) + " was not read (\"junk line\"): not inside any preset";
    // Empty lines between the blocks are passed over in silence; only a line with text in it is
    // reported.
    EXPECT_EQ(named, between == "junk line\n" ? std::vector<std::string>{junk} : std::vector<std::string>{});
  }
}

// A stray closing line ends its preset early: the preset's lines after it,
// up to its own closing line, are named as the rest of it.
TEST(NetOptPresetList, TheRestOfAPresetAStrayClosingLineEndedIsNamedSo) {
  const std::string block = Saved(NetOptSettings{});
  // After the header, the opening line and the release.
  const std::size_t third = block.find('\n', block.find('\n', block.find('\n') + 1) + 1) + 1;
  NetOptPresetList list;
  std::istringstream in(block.substr(0, third) + "}\n" + block.substr(third) + block);
  const std::vector<std::string> named = list.Read(in);
  // The shortened preset still counts, and the whole block after the leftover lines is read as the
  // second one.
  EXPECT_EQ(list.count(), 2);
  // The first unread line without its line end, as the message quotes it.
  const std::string rest = block.substr(third, block.find('\n', third) - third);
  EXPECT_EQ(named, std::vector<std::string>{"lines 5 to " + std::to_string(Lines(block) + 1) + " were not read (from \"" +
                                            rest + "\"): a closing line before them ended their block early"});
}

TEST(NetOptPresetList, DeleteClonesAndTheNextCurrent) {
  NetOptPresetList list;
  // The last preset cannot be removed, so the list is never left empty and there is a current
  // preset to use.
  EXPECT_FALSE(list.removeCurrent());
  EXPECT_EQ(list.count(), 1);
  list.current().nickName = "A";
  auto b = std::make_unique<NetOptSettings>();
  b->nickName = "B";
  list.append(std::move(b));
  auto c = std::make_unique<NetOptSettings>();
  c->nickName = "C";
  list.append(std::move(c));
  list.select(0);
  // With A gone, the current place passes to B, the preset that followed it.
  EXPECT_TRUE(list.removeCurrent());
  EXPECT_EQ(list.current().nickName, "B");
  list.select(1);
  // The list is now B and C. Removing C at the end leaves none after it, so the current place
  // falls back to B.
  EXPECT_TRUE(list.removeCurrent());
  EXPECT_EQ(list.current().nickName, "B");
  list.current().hp.order = 4;
  // The clone becomes the current preset, and the reference points into the list, so changes made
  // through it are changes to that preset.
  NetOptSettings& clone = list.cloneCurrent();
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(&list.current(), &clone);
  EXPECT_EQ(clone.nickName, "Clone - B");
  EXPECT_EQ(clone.hp.order, 4);
  clone.nickName = std::string(49, 'x');
  // The prefix and 49 characters would come to 57 bytes; the new name has 49, so cloning keeps
  // names within a limit as well.
  EXPECT_EQ(list.cloneCurrent().nickName.size(), 49u);
}

class NetOptPresetsFile : public testing::Test {
 protected:
  RecordingContext ctx;
  std::string dir = MakeTestDir("presets");
};

// Out-of-range values are clamped, a non-finite one keeps its default, and
// one warning names them.
TEST_F(NetOptPresetsFile, HostileValuesAreClampedWithOneWarning) {
  NetOptPresetList list;
  LoadNetOptPresets(TestDataPath("tools/presets_hostile.kav"), list, ctx.script());
  ASSERT_EQ(list.count(), 1);
  const NetOptSettings& s = list.current();
  EXPECT_EQ(s.hp.order, 8);
  EXPECT_EQ(s.lp.align, 0);
  EXPECT_EQ(s.netOptTo, NetOptTarget::Impedance);
  // The default, as the golden text shows it: a value that is not finite has no nearest limit to
  // be clamped to.
  EXPECT_EQ(s.hp.fc, 55);
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].caption, "Optimizer presets");
  for (const char* key : {"hp.order", "lp.align", "netOptTo", "hp.fc"})
    EXPECT_NE(ctx.script().shown[0].text.find(key), std::string::npos) << key;
}

// A frequency of -1, -0, 1e-320 or 1e308, a slope of 1e308 or a minimum
// impedance of 1e308 made the target or the error NaN or infinite: values
// outside the optimizer window's fields keep their defaults and are named.
TEST_F(NetOptPresetsFile, ValuesOutsideTheWindowsFieldsKeepTheirDefaults) {
  // Each case pairs one line of a preset with the text its warning must contain. The last line has
  // no value at all and is looked for with its equals sign.
  struct Case {
    const char* line;
    const char* key;
  } cases[] = {{" lp.fc=-1", "lp.fc"},          {" lp.fc=-0", "lp.fc"},
               {" lp.fc=1e-320", "lp.fc"},      {" lp.fc=1e308", "lp.fc"},
               {" slope=1e308", "slope"},        {" zMin.val=1e308", "zMin.val"},
               {" peq[0].f=0", "peq[0].f"},      {" xoPoint[3].f_=5", "xoPoint[3].f_"},
               {" phase.delay=1", "phase.delay"}, {" incl.fu=1e9", "incl.fu"},
               {" hp.fc=", "hp.fc="}};
  const NetOptSettings defaults;
  for (const auto& c : cases) {
    const std::string path = dir + "/p.kav";
    {
      // The inner block closes the stream, so the text is in the file before the load opens it.
      std::ofstream out(path, std::ios::binary);
      out << "NetOptSettings\n{\n" << c.line << "\n}\n";
    }
    // The context outlives the single case, so earlier warnings are dropped to make the count of 1
    // below refer to this file alone.
    ctx.script().shown.clear();
    NetOptPresetList list;
    LoadNetOptPresets(path, list, ctx.script());
    // Comparing the whole saved text shows that the refused value stayed out and that no other
    // stored field changed with it.
    EXPECT_EQ(Saved(list.current()), Saved(defaults)) << c.line;
    ASSERT_EQ(ctx.script().shown.size(), 1u) << c.line;
    EXPECT_NE(ctx.script().shown[0].text.find(path), std::string::npos);
    EXPECT_NE(ctx.script().shown[0].text.find(c.key), std::string::npos) << c.line;
  }
}

// A file cut inside a preset keeps what came before the cut and says so;
// a whole file says nothing.
TEST_F(NetOptPresetsFile, AFileCutInsideAPresetIsNamed) {
  const std::string path = dir + "/p.kav";
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut" : "whole");
    {
      std::ofstream out(path, std::ios::binary);
      // The cut version stops in the middle of a key, with no equals sign, no line end and no
      // closing line.
      out << "NetOptSettings\n{\n hp.order=4\n" << (cut ? " xoPoint[3].f_" : " lp.order=3\n}\n");
    }
    ctx.script().shown.clear();
    NetOptPresetList list;
    LoadNetOptPresets(path, list, ctx.script());
    EXPECT_EQ(list.current().hp.order, 4);
    if (!cut) {
      EXPECT_TRUE(ctx.script().shown.empty());
      // A whole file shows no warning, so there is no entry for the checks below to read.
      continue;
    }
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    EXPECT_NE(ctx.script().shown[0].text.find(path), std::string::npos);
    EXPECT_NE(ctx.script().shown[0].text.find(NetOptSettings::kEndsEarlyNote), std::string::npos)
        << ctx.script().shown[0].text;
  }
}

// A missing file is no fault; a directory, a FIFO or a file without presets
// is refused in one line each. All leave the default.
TEST_F(NetOptPresetsFile, MissingDirectoryOrFifoLeavesTheDefault) {
  const std::string fifo = dir + "/fifo.kav";
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here. A
  // load that simply opened the path would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string other = dir + "/other.kav";
  // The temporary stream closes at the end of the statement. The line is a valid setting, but
  // without a header it belongs to no preset.
  std::ofstream(other) << "hp.fc=77.7\n";
  for (const std::string& path : {dir + "/none.kav", dir, fifo, other}) {
    NetOptPresetList list;
    LoadNetOptPresets(path, list, ctx.script());
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.current().nickName, "Preset");
  }
  // Four paths give three warnings, since the missing file stays silent. They pile up over the
  // loop and are checked below in the order of loading.
  ASSERT_EQ(ctx.script().shown.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ctx.script().shown[i].caption, "Optimizer presets");
    EXPECT_NE(ctx.script().shown[i].text.find((std::vector<std::string>{dir, fifo, other})[i]), std::string::npos);
  }
}

TEST_F(NetOptPresetsFile, SavedPresetsReadBackAndAFailedSaveWarns) {
  NetOptPresetList list;
  list.current().nickName = "first";
  // Gives the file a second preset, so the reading back covers more than one block.
  list.cloneCurrent();
  const std::string path = dir + "/Quenor_netoptsettings.kav";
  ASSERT_TRUE(SaveNetOptPresets(path, list, ctx.script()));
  NetOptPresetList back;
  LoadNetOptPresets(path, back, ctx.script());
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(back.at(1).nickName, "Clone - first");
  const std::string before = FileText(path);
  SetAtomicWriteFailureForTesting(10);
  // A save that fails part way must leave the earlier file byte for byte as it was.
  EXPECT_FALSE(SaveNetOptPresets(path, list, ctx.script()));
  EXPECT_EQ(FileText(path), before);
  // The count also shows that the good save and the load before it gave no warning.
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text.rfind("Could not save \"", 0), 0u);
  EXPECT_EQ(ctx.script().shown[0].caption, "Optimizer presets");
}

}  // namespace
