// The snapshot store: grid, resampling, groups, ranges and its file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "shell/snapshot_store.h"
#include "recording_context.h"
#include "test_environment.h"

namespace {

// Checks the snapshot store from the outside: curves go in, are resampled onto the store's own
// frequency grid, get an axis range per group, and come back from text or from disk. The in-memory
// tests add flat curves with Add, then pass the text from Saved through Read into a second store
// and compare the two. The later tests use real files, where a store that was read in part, or
// with replaced values, must not overwrite its file until its content changes. Fields are set
// directly, so UpdateCurves has to run before ranges or drawn values are looked at.
constexpr int kN = SnapshotStore::kPoints;

// A curve over the first n points of a 20 Hz..20 kHz log grid.
struct Source {
  std::vector<double> f, v;
  // n must be at least 2, since n = 1 divides 0 by 0. With n = 100 the last point is 20 *
  // 1000^(99/99) = 20000 Hz, and the values rise from 80 to 80.99, so the two ends can be told
  // apart.
  explicit Source(int n) {
    for (int i = 0; i < n; ++i) {
      f.push_back(20.0 * std::pow(1000.0, i / (n - 1.0)));
      v.push_back(80.0 + i * 0.01);
    }
  }
};

// Makes a flat curve, so resampling between equal values cannot shift the level and tests can
// expect exact numbers. Returns null when the store refuses the item, which the capacity test
// relies on.
SnapshotItem* Add(SnapshotStore& s, int kind, const std::string& name, double level = 80) {
  Source src(200);
  for (double& x : src.v) x = level;
  SnapshotItem* item = s.AddItem(src.v.data(), src.f.data(), 200, 1, kind);
  if (item) {
    item->nickName = name;
    item->UpdateDisplay();
  }
  return item;
}

std::string Saved(const SnapshotStore& s) {
  std::ostringstream out;
  s.Save(out);
  return out.str();
}

// Load expects a stream whose title line has already been taken, so the first line is read and
// dropped here without being looked at.
SnapshotReadReport Read(SnapshotStore& s, const std::string& text) {
  std::istringstream in(text);
  std::string first;
  std::getline(in, first);
  return s.Load(in);
}

}  // namespace

TEST(snapshot_store, DefaultsAndTheFixedGrid) {
  SnapshotStore s;
  EXPECT_DOUBLE_EQ(s.F[0], 1.0);
  EXPECT_NEAR(s.F[kN - 1], 50000.0, 1e-9);
  // Point i lies at 50000^(i/999), evenly spaced in the logarithm from 1 Hz to 50 kHz; point 500
  // is about 224.8 Hz.
  EXPECT_NEAR(s.F[500], std::pow(10.0, 500 * std::log10(50000.0) / 999), 1e-12);
  EXPECT_EQ(s.fLow, 20);
  EXPECT_EQ(s.fHigh, 20000);
  EXPECT_EQ(s.maxZ, 30);
  EXPECT_EQ(s.minGd, -1);
  EXPECT_EQ(s.splRange, 30);
  // The position in this list is the kind number the tests pass to AddItem: 0 is in dB, 2 in ohm,
  // 5 in ms, 6 in mm.
  const std::vector<std::string> units = {"dB", "deg", "ohm", "deg", "dB", "ms", "mm", "m/s"};
  for (int k = 0; k < SnapshotStore::kGroups; ++k) EXPECT_EQ(s.groups[k].curves.unit, units[k]);
}

TEST(snapshot_store, ACurveFrom20HzIsHeldBelowAndAboveItsRange) {
  SnapshotStore s;
  Source src(100);
  SnapshotItem* item = s.AddItem(src.v.data(), src.f.data(), 100, 1, 0);
  ASSERT_NE(item, nullptr);
  // The grid starts at 1 Hz, so points 0 to 276 lie below the source's first frequency and take
  // its first value unchanged, with no extrapolation.
  for (int j = 0; j < kN && s.F[j] < 20; ++j) EXPECT_EQ(item->data[j], src.v.front()) << j;
  // Points 915 to 999 lie above 20 kHz. The loop needs no lower bound because F[0] is 1 and ends
  // it at the latest.
  for (int j = kN - 1; s.F[j] > 20000; --j) EXPECT_EQ(item->data[j], src.v.back()) << j;
  EXPECT_EQ(item->curve.nPoints, kN);
  EXPECT_EQ(item->curve.step, 1);
  EXPECT_EQ(item->curve.layer, 2);
  EXPECT_EQ(item->curve.pen.width, 1);
}

TEST(snapshot_store, NothingIsTakenWithoutAUsablePointOrRoom) {
  SnapshotStore s;
  // None of these frequencies has a logarithm that could place it on the grid, so no usable point
  // is left.
  const double f[] = {0, -1, NAN};
  const double v[] = {1, 2, 3};
  EXPECT_EQ(s.AddItem(v, f, 3, 1, 0), nullptr);
  EXPECT_EQ(s.AddItem(v, f, 0, 1, 0), nullptr);
  EXPECT_EQ(s.AddItem(v, f, 3, 1, 8), nullptr);
  for (int i = 0; i < SnapshotGroup::kMaxItems; ++i) ASSERT_NE(Add(s, 2, "z"), nullptr);
  // The group already holds 99 items; the next one is refused with null and nothing older is
  // pushed out.
  EXPECT_EQ(Add(s, 2, "one too many"), nullptr);
  EXPECT_EQ(s.groups[2].count(), 99);
}

TEST(snapshot_store, RemoveItemIgnoresBadIndices) {
  SnapshotStore s;
  s.groups[0].RemoveItem(0);
  Add(s, 0, "a");
  Add(s, 0, "b");
  s.groups[0].RemoveItem(-1);
  // Index 2 equals the count, one past the last item.
  s.groups[0].RemoveItem(2);
  EXPECT_EQ(s.groups[0].count(), 2);
  s.groups[0].RemoveItem(0);
  ASSERT_EQ(s.groups[0].count(), 1);
  EXPECT_EQ(s.groups[0].items[0]->nickName, "b");
}

TEST(snapshot_store, RangesFollowTheKind) {
  SnapshotStore s;
  s.headroom = 3;
  s.splRange = 40;
  SnapshotItem* a = Add(s, 0, "a", 90);
  a->data[s.F.size() - 1] = 500;  // above fHigh: outside the autoscale window
  a->data[0] = -500;               // below fLow
  Add(s, 0, "b", 70);
  s.groups[0].UpdateCurves(s);
  EXPECT_EQ(s.groups[0].curves.Count(), 2);
  // The highest value between fLow and fHigh is 90, plus headroom 3 gives 93; the lower end is 93
  // - splRange = 53. If the 500 at 50 kHz counted, the top would be 503.
  EXPECT_DOUBLE_EQ(s.groups[0].curves.yMax, 93);
  EXPECT_DOUBLE_EQ(s.groups[0].curves.yMin, 53);
  // A hidden item stays in the group but is left out of the drawn curves, which change only when
  // UpdateCurves runs again.
  a->show = false;
  s.groups[0].UpdateCurves(s);
  EXPECT_EQ(s.groups[0].curves.Count(), 1);

  struct Case {
    int kind;
    double yMin, yMax;
  };
  // These groups are empty, so their limits cannot come from curves: kind 2 shows minZ to maxZ,
  // kind 5 minGd to maxGd, and the two phase kinds show fixed spans.
  for (const Case& c : {Case{1, -180, 180}, Case{2, 0, 30}, Case{3, -90, 90}, Case{5, -1, 10}}) {
    s.groups[c.kind].UpdateCurves(s);
    EXPECT_EQ(s.groups[c.kind].curves.yMin, c.yMin) << c.kind;
    EXPECT_EQ(s.groups[c.kind].curves.yMax, c.yMax) << c.kind;
  }
  // An offset moves the drawn curve, not the data.
  SnapshotItem* e = Add(s, 6, "x", 2);
  e->offset = 1.5;
  s.groups[6].UpdateCurves(s);
  EXPECT_DOUBLE_EQ(e->display[10], 3.5);
  EXPECT_DOUBLE_EQ(e->data[10], 2);
}

TEST(snapshot_store, SaveAndReadBackKeepItemsPensOffsetsAndTexts) {
  SnapshotStore s;
  // Values other than the defaults, so that a setting the reader skipped would show up in the
  // second store.
  s.fLow = 30;
  s.maxZ = 50;
  s.headroom = 4;
  SnapshotItem* a = Add(s, 0, "Woofer\r\nline two");
  a->author = "Me";
  a->description = "first\r\nsecond";
  a->fileName = "/p/x.kav";
  a->offset = -2.5;
  a->show = false;
  a->data[123] = 1.0 / 3.0;
  Add(s, 7, "port");
  const std::string text = Saved(s);
  // A search backwards from position 0 can match only at 0, so this tests how the text begins.
  EXPECT_EQ(text.rfind("SnapShot\n{\n release=6 34 0 20080813\n fLow=3.000000000e+01\n", 0), 0u);
  EXPECT_NE(text.find(" <##++--ENDOFDATA--++##> \n SnapShotGroup\n {\n  release=6 34 0 20080813\n  N=1\n"),
            std::string::npos);

  SnapshotStore t;
  const SnapshotReadReport report = Read(t, text);
  EXPECT_TRUE(report.dropped.empty());
  EXPECT_EQ(t.fLow, 30);
  EXPECT_EQ(t.maxZ, 50);
  // Headroom is not kept in the file: 4 was set before saving, and the new store still has its 0.
  EXPECT_EQ(t.headroom, 0);
  ASSERT_EQ(t.groups[0].count(), 1);
  ASSERT_EQ(t.groups[7].count(), 1);
  const SnapshotItem& b = *t.groups[0].items[0];
  EXPECT_EQ(b.nickName, a->nickName);
  EXPECT_EQ(b.author, "Me");
  EXPECT_EQ(b.description, a->description);
  EXPECT_EQ(b.fileName, a->fileName);
  EXPECT_EQ(b.offset, -2.5);
  EXPECT_FALSE(b.show);
  EXPECT_EQ(b.curve.pen, a->curve.pen);
  // One third has no finite decimal form, so the value comes back from text only to within
  // rounding.
  EXPECT_NEAR(b.data[123], 1.0 / 3.0, 1e-9);
  // Writing the read store again must give the same text, which also covers saved fields not
  // compared one by one above.
  EXPECT_EQ(Saved(t), text);
}

TEST(snapshot_store, DamagedFilesAreReadInPartAndReported) {
  SnapshotStore s;
  for (int i = 0; i < 3; ++i) Add(s, 1, "p" + std::to_string(i));
  const std::string good = Saved(s);

  struct Case {
    std::string name;
    std::string text;
    int items;
    std::size_t reports;
  };
  // Keeps the text up to 40 characters past the start of occurrence skip + 1 of the marker. For
  // the second item that ends long before its data, so one whole item remains and one is reported.
  auto cut = [&](const std::string& marker, int skip) {
    std::size_t at = 0;
    for (int i = 0; i <= skip; ++i) at = good.find(marker, at + 1);
    return good.substr(0, at + 40);
  };
  std::string shortData = good;
  {
    const std::size_t start = shortData.find("   data=\n");
    const std::size_t line = shortData.find('\n', start + 9);
    // "   data=\n" is 9 characters long, so the erased part is the first value with its line
    // break.
    shortData.erase(start + 9, line - (start + 9) + 1);  // 999 values in the first item
  }
  std::string longData = good;
  // The three leading spaces pick the end of an item's data. The item then has 1002 values; the
  // surplus is ignored and nothing is reported.
  longData.insert(longData.find("   <##++--ENDOFDATA") , "7\n8\n");
  std::string wrongN = good;
  // The item blocks found decide the count, not N: three are read although 77 are announced.
  wrongN.replace(wrongN.find("  N=3"), 5, "  N=77");
  const std::vector<Case> cases = {
      {"cut inside the second item", cut("  SnapShotItem", 1), 1, 1},
      {"fewer than 1000 values", shortData, 2, 1},
      {"more than 1000 values", longData, 3, 0},
      {"N disagrees", wrongN, 3, 0},
      {"no groups", "SnapShot\n{\n fLow=2\n fHigh=1e9\n minZ=50\n maxZ=20\n}\n", 0, 0},
  };
  for (const Case& c : cases) {
    SnapshotStore t;
    Add(t, 1, "kept unless replaced");
    const SnapshotReadReport r = Read(t, c.text);
    EXPECT_EQ(r.dropped.size(), c.reports) << c.name;
    if (c.name == "no groups") {
      // Named as the file holds them, with what is used.
      EXPECT_EQ(r.replaced, (std::vector<std::string>{"fLow=2 (5.000000000e+00 is used)",
                                                      "fHigh=1e9 (5.000000000e+04 is used)",
                                                      "maxZ=20 (5.100000000e+01 is used)"}));
      // A file without groups leaves the items already in the store alone.
      EXPECT_EQ(t.groups[1].count(), 1);
      // Values out of range move to the nearest limit: 2 rises to 5, and 1e9 falls to 50000, the
      // top of the grid.
      EXPECT_EQ(t.fLow, 5);
      EXPECT_EQ(t.fHigh, 50000);
      EXPECT_EQ(t.minZ, 50);
      // maxZ has to be at least 1 above minZ, so 20 becomes 50 + 1. minZ itself is kept and not
      // reported.
      EXPECT_EQ(t.maxZ, 51);
    } else {
      EXPECT_EQ(t.groups[1].count(), c.items) << c.name;
    }
  }
}

TEST(snapshot_store, AGroupKeepsAtMost99ItemsAndTextsFitTheirFields) {
  std::ostringstream text;
  text << "SnapShot\n{\n SnapShotGroup\n {\n  N=150\n";
  for (int i = 0; i < 120; ++i) {
    text << "  SnapShotItem\n  {\n   nickName=\n" << std::string(80, 'n') << "\n   <##++--ENDOFSTRING--++##> \n"
         << "   description=\n" << std::string(300, 'd') << "\n   <##++--ENDOFSTRING--++##> \n   data=\n";
    // A full set of values, so that no block is dropped for being short and only the limit of 99
    // counts.
    for (int j = 0; j < kN; ++j) text << j << '\n';
    text << "   <##++--ENDOFDATA--++##> \n  }\n";
  }
  text << " }\n}\n";
  SnapshotStore s;
  const SnapshotReadReport r = Read(s, text.str());
  ASSERT_EQ(s.groups[0].count(), 99);
  // Each block beyond the limit is reported by itself: 120 - 99 = 21. Cutting the long texts to 49
  // and 199 characters adds nothing to this list.
  EXPECT_EQ(r.dropped.size(), 21u);
  EXPECT_EQ(s.groups[0].items[0]->nickName.size(), 49u);
  EXPECT_EQ(s.groups[0].items[0]->description.size(), 199u);
}

TEST(snapshot_store, FilesAreCheckedAndWrittenWhole) {
  SnapshotStore s;
  Add(s, 4, "xfer");
  const std::string path = TestOutputPath("store.snp");
  ASSERT_TRUE(SaveSnapshotFile(s, path).ok);
  SnapshotStore t;
  EXPECT_EQ(LoadSnapshotFile(t, path).result, SnapshotOpen::Read);
  EXPECT_EQ(t.groups[4].count(), 1);

  const std::string other = TestOutputPath("other.snp");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load.
  std::ofstream(other) << "GenFilter\n{\n}\n";
  EXPECT_EQ(LoadSnapshotFile(t, other).result, SnapshotOpen::NotASnapshot);
  // A directory and a device that never ends are refused at opening, before any reading.
  EXPECT_EQ(LoadSnapshotFile(t, TestOutputDir()).result, SnapshotOpen::CannotOpen);
  EXPECT_EQ(LoadSnapshotFile(t, "/dev/zero").result, SnapshotOpen::CannotOpen);
  // The three failed loads left the earlier content in place.
  EXPECT_EQ(t.groups[4].count(), 1);
}

namespace {

}  // namespace

// The per-user store of one group of 101 items: the reader keeps 99, and
// writing those back at exit would lose two. The file stays as it was
// until a snapshot changes, and is then kept aside.
TEST(snapshot_store, AStoreReadInPartIsLeftAsItWasUntilASnapshotChanges) {
  SnapshotStore full;
  for (int i = 0; i < SnapshotGroup::kMaxItems; ++i) Add(full, 0, "item " + std::to_string(i));
  std::string text = Saved(full);
  // Two more item blocks, copies of the last one, in the first group.
  const std::size_t last = text.rfind("  SnapShotItem", text.find(" SnapShotGroup", text.find(" SnapShotGroup") + 1));
  // The backward search from the second group's title found the last item of the first group; its
  // block ends with the 4 characters of the closing brace line.
  const std::size_t end = text.find("  }\n", last) + 4;
  const std::string item = text.substr(last, end - last);
  // Makes 99 + 2 = 101 blocks.
  text.insert(end, item + item);
  const std::string path = TestOutputPath("Quenor_snapshot.kav");
  std::ofstream(path, std::ios::binary) << text;

  SnapshotStore store;
  const std::string warning = LoadSnapshotStoreFile(store, path);
  EXPECT_EQ(store.groups[0].count(), 99);
  EXPECT_NE(warning.find(path), std::string::npos) << warning;
  EXPECT_NE(warning.find("only in part"), std::string::npos) << warning;
  EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;

  // Exit without a change: nothing written.
  ASSERT_TRUE(SaveSnapshotFile(store, path).ok);
  // Compared inside EXPECT_TRUE so that a failure does not print both files, which hold some
  // hundred thousand values.
  EXPECT_TRUE(FileBytes(path) == text);
  EXPECT_FALSE(std::filesystem::exists(path + ".bad"));

  // A snapshot removed: the store is written, the old file kept aside.
  store.groups[0].RemoveItem(0);
  ASSERT_TRUE(SaveSnapshotFile(store, path).ok);
  EXPECT_TRUE(FileBytes(path + ".bad") == text);
  SnapshotStore again;
  EXPECT_EQ(LoadSnapshotStoreFile(again, path), "");
  // One of the 99 items read was removed. The two surplus blocks survive only in the .bad file.
  EXPECT_EQ(again.groups[0].count(), 98);
}

// Display settings that are no numbers were replaced without a word and
// the store written back at exit: they are named as every per-user file
// names what it replaced, and the store is left as it was until what it
// holds changes; it is then kept aside first.
TEST(snapshot_store, RangesThatAreNoNumbersAreNamed) {
  const std::string path = TestOutputPath("Quenor_snapshot.kav");
  // Clears a copy left by an earlier test or run, so the one compared below can only come from
  // this test. Removing a file that does not exist is no error.
  std::filesystem::remove(path + ".bad");
  std::filesystem::copy_file(TestDataPath("shell/snapshot_nan_ranges.snp"), path,
                             std::filesystem::copy_options::overwrite_existing);
  const std::string held = FileBytes(path);
  SnapshotStore store;
  EXPECT_EQ(LoadSnapshotStoreFile(store, path),
            "The file \"" + path +
                "\" holds values that cannot be used: minZ=nan (0.000000000e+00 is used), maxZ=inf (3.000000000e+01 "
                "is used), minGd=-inf (-1.000000000e+00 is used).\nThe file is left as it was until what it holds is changed; "
                "it is then kept as \"" + path + ".bad\".");
  // A value that is no finite number falls back to the default, unlike one out of range, which
  // moves to the nearest limit.
  EXPECT_EQ(store.minZ, 0);
  EXPECT_EQ(store.maxZ, 30);
  EXPECT_EQ(store.minGd, -1);
  EXPECT_EQ(store.maxGd, 10);
  // At exit without a change: left as it was.
  ASSERT_TRUE(SaveSnapshotFile(store, path).ok);
  EXPECT_TRUE(FileBytes(path) == held);
  // Changed, it is written with the values used and reads back without a word.
  store.maxGd = 20;
  ASSERT_TRUE(SaveSnapshotFile(store, path).ok);
  EXPECT_TRUE(FileBytes(path + ".bad") == held);
  SnapshotStore again;
  EXPECT_EQ(LoadSnapshotStoreFile(again, path), "");
}

// Every state the window's fields and rules leave reads back as it was
// written, without a word.
TEST(snapshot_store, WhatTheWindowCanSetReadsBackUnchanged) {
  struct State {
    double fLow, fHigh, minZ, maxZ, minGd, maxGd, splRange;
  } states[] = {
      {5, 105, 0, 1, -100, 0.1, 1},
      {2000, 50000, 10000, 10001, -0.1, 1000, 100},
      {20, 20000, 0, 30, -1, 10, 30},
      // Kept exactly apart by a clamp, in digits the file rounds: read back
      // a hair closer than the span, they are still what was written.
      {1234.56789012345, 1234.56789012345 + 100, 31.454964, 31.454964 + 1, -1, 10, 30},
      {7.77777777777, 7.77777777777 + 100, 9999.12345678901, 9999.12345678901 + 1, -1, 10, 30},
  };
  for (const State& st : states) {
    SnapshotStore s;
    s.fLow = st.fLow, s.fHigh = st.fHigh, s.minZ = st.minZ, s.maxZ = st.maxZ;
    s.minGd = st.minGd, s.maxGd = st.maxGd, s.splRange = st.splRange;
    SnapshotStore t;
    const SnapshotReadReport r = Read(t, Saved(s));
    // The message is evaluated only when the check fails, so element 0 is not touched while the
    // list is empty.
    EXPECT_TRUE(r.replaced.empty()) << r.replaced[0];
    // Texts are compared, not fields, since the file keeps ten digits: 1234.56789012345 is written
    // as 1.234567890e+03, and the field read back differs slightly from the one set.
    EXPECT_EQ(Saved(t), Saved(s));
  }
}
