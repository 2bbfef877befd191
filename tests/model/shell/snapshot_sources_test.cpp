// The snapshot window's sources and the "Snap" step on the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/project_file.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "part_appender.h"
#include "recording_context.h"
#include "shell/snapshot_sources.h"
#include "shell/snapshot_store.h"

namespace {

// Stands in for a finished tolerance analysis with 200 points from 20 Hz to 20 kHz, evenly spaced
// on a logarithmic scale. The one value array, rising from 80 to 81.99, serves as both sound
// pressure and impedance.
class FakeTolerance : public ToleranceCurves {
 public:
  FakeTolerance() {
    for (int i = 0; i < 200; ++i) {
      f[static_cast<std::size_t>(i)] = 20 * std::pow(1000.0, i / 199.0);
      v[static_cast<std::size_t>(i)] = 80 + i * 0.01;
    }
  }
  int count() const override { return points; }
  const TGenFilter* design() const override { return of; }
  const double* frequencies() const override { return f.data(); }
  std::string name(int which) const override { return which == 0 ? "Nominal" : "Other"; }
  const double* spl(int) const override { return v.data(); }
  const double* impedance(int) const override { return v.data(); }
  // Setting this to 0 makes the analysis look as if it had no curves yet.
  int points = 200;
  const TGenFilter* of = nullptr;  // the design the curves are of
  std::array<double, 200> f{}, v{};
};

// A measurement tool whose window is open but which supplies no curve of its own, to test that an
// open window alone is not enough for a snapshot.
class MeasurementWindowOpen : public MeasurementTool {
 public:
  bool windowExists() const override { return true; }
};

class snapshot_sources : public testing::Test {
 protected:
  TComponentBase* Add(int type, const char* nick) { return parts.Add(type, nick); }
  // The order of adding fixes the order of the sources the tests expect. Rad3 refers to no part
  // and must not appear among them.
  void BuildChain() {
    Add(CT_GENERATOR, "V1");
    Add(CT_DRIVER, "M1");
    TComponentBase* t1 = Add(CT_TSDRIVER, "T1");
    auto* rad1 = static_cast<TRadiationComponent*>(Add(CT_RADIATION, "Rad1"));
    TComponentBase* port = Add(CT_PORT, "Port1");
    auto* rad2 = static_cast<TRadiationComponent*>(Add(CT_RADIATION, "Rad2"));
    Add(CT_RADIATION, "Rad3");  // refers to nothing
    rad1->refNum = t1->num;
    rad2->refNum = port->num;
    // The numbers in refNum are turned into links only when the elements resolve them, and the
    // second rebuild makes the lists with these links in place.
    design.components.Rebuild();
    rad1->ResolveOwnReference();
    rad2->ResolveOwnReference();
    design.components.Rebuild();
  }
  std::vector<std::string> Texts(int kind) {
    std::vector<std::string> out;
    for (const SnapshotSource& s : SnapshotSources(design, kind)) out.push_back(s.text);
    return out;
  }
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  PartAppender parts{design};
  SnapshotStore store;
};

}  // namespace

TEST_F(snapshot_sources, ListsByKind) {
  BuildChain();
  // The tolerance and measurement entries are listed whether or not such curves exist, since the
  // list is made from the design and the kind alone. Taking the snapshot is where a missing curve
  // is found out. The positions matter further down: the nominal tolerance curve is entry 5 and
  // the measurement entry 8.
  EXPECT_EQ(Texts(kSnapSplMag),
            (std::vector<std::string>{"Combined", "Reference", "M1", "T1:Rad1", "Port1", "Tol. analysis (nominal)",
                                      "Tol. analysis (max)", "Tol. analysis (min)", "Ombrix SPL (mag)"}));
  EXPECT_EQ(Texts(kSnapAirSpeed), (std::vector<std::string>{"Port1"}));
  EXPECT_EQ(Texts(kSnapConeExcursion), (std::vector<std::string>{"T1"}));
  EXPECT_EQ(Texts(kSnapGroupDelay), (std::vector<std::string>{"Combined", "M1", "T1:Rad1", "Port1"}));
  EXPECT_EQ(Texts(kSnapTransfer).front(), "Node difference");
  EXPECT_EQ(Texts(kSnapTransfer).back(), "Ombrix Xfer (mag)");

  TGenFilter bare(ctx, false);
  EXPECT_TRUE(SnapshotSources(bare, kSnapConeExcursion).empty());
  // With no sources there is no entry 0 to take, so the result is null and the group stays empty.
  EXPECT_EQ(TakeSnapshot(store, bare, kSnapConeExcursion, 0, {}, nullptr, nullptr), nullptr);
  EXPECT_EQ(store.groups[kSnapConeExcursion].count(), 0);
}

// The excursion sources are the parts the excursion check list shows: a
// Klippel element's cone curve was left out of the snapshots.
// Grouped or not, the same sources.
TEST_F(snapshot_sources, EveryPartWithAConeCurveIsAnExcursionSource) {
  Add(CT_TSDRIVER, "T1");
  Add(CT_ABR, "P1");
  Add(CT_KLIPPEL, "K1");
  Add(CT_PORT, "Port1");
  design.components.Rebuild();
  EXPECT_EQ(Texts(kSnapConeExcursion), (std::vector<std::string>{"T1", "P1", "K1"}));
  EXPECT_EQ(Texts(kSnapAirSpeed), (std::vector<std::string>{"Port1"}));

  TGenFilter grouped(ctx, false);
  TComponentGroup* group = TComponentGroup::Create(&grouped);
  ASSERT_NE(group, nullptr);
  // The parts are put into the group's list and only the group is added to the design, so the
  // rebuild has to reach the members through the group for them to become sources.
  TComponentLList& members = group->AddList();
  for (const auto& [type, nick] : {std::pair{CT_TSDRIVER, "T1"}, {CT_ABR, "P1"}, {CT_KLIPPEL, "K1"}, {CT_PORT, "Port1"}}) {
    TComponentBase* part = CreateComponent(type, &grouped);
    part->SetNickName(nick);
    members.Append(part);
  }
  grouped.components.Append(group);
  grouped.components.Rebuild();
  std::vector<std::string> cone;
  for (const SnapshotSource& source : SnapshotSources(grouped, kSnapConeExcursion)) cone.push_back(source.text);
  EXPECT_EQ(cone, Texts(kSnapConeExcursion));
}

TEST_F(snapshot_sources, ToleranceAndMeasurementEntries) {
  BuildChain();
  FakeTolerance tolerance;
  tolerance.of = &design;
  const SnapshotTexts texts{"Ann", "Window text"};
  SnapshotItem* item = TakeSnapshot(store, design, kSnapSplMag, 5, texts, &tolerance, nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->nickName, "Tol. analysis Nominal");
  EXPECT_EQ(item->fileName, "---");
  EXPECT_EQ(item->author, "Ann");
  EXPECT_EQ(item->description, "Window text");
  EXPECT_EQ(item->curve.name, "Tol. analysis Nominal");
  // The design's grid starts at 1 Hz and the tolerance curve at 20 Hz, so the first points take
  // the curve's first value.
  EXPECT_DOUBLE_EQ(item->data[0], 80);  // held below 20 Hz
  // The choice is remembered in the store, where the window can find it again.
  EXPECT_EQ(store.chosenKind, kSnapSplMag);
  EXPECT_EQ(store.chosenEntry, 5);

  // Impedance: the curve's name alone.
  const int nominal = static_cast<int>(Texts(kSnapImpedanceMag).size()) - 4;
  item = TakeSnapshot(store, design, kSnapImpedanceMag, nominal, texts, &tolerance, nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->nickName, "Nominal");

  // An analysis without points, no analysis at all, an open measurement window without a curve and
  // no tool each give null.
  tolerance.points = 0;
  EXPECT_EQ(TakeSnapshot(store, design, kSnapSplMag, 5, texts, &tolerance, nullptr), nullptr);
  EXPECT_EQ(TakeSnapshot(store, design, kSnapSplMag, 5, texts, nullptr, nullptr), nullptr);
  MeasurementWindowOpen tool;
  EXPECT_EQ(TakeSnapshot(store, design, kSnapSplMag, 8, texts, nullptr, &tool), nullptr);
  EXPECT_EQ(TakeSnapshot(store, design, kSnapSplMag, 8, texts, nullptr, nullptr), nullptr);
  // The group still holds just the first snapshot, which shows that the failed attempts left no
  // empty item behind.
  EXPECT_EQ(store.groups[kSnapSplMag].count(), 1);
  EXPECT_EQ(TakeSnapshot(store, design, kSnapSplMag, 99, texts, nullptr, nullptr), nullptr);
}

// A driver's entry freezes the curve its page draws: on the SPL pages its
// radiation element's, on the group-delay page the driver's own.
TEST_F(snapshot_sources, ADriverEntryTakesTheCurveItsPageDraws) {
  BuildChain();
  TComponentBase* driver = nullptr;
  TComponentBase* element = nullptr;
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    if (c->nickName == "T1") driver = c;
    if (c->nickName == "Rad1") element = c;
  }
  ASSERT_TRUE(driver && element);
  const int n = static_cast<int>(design.settings->f.size());
  const struct {
    int kind;
    double* values;
    // Three different levels make a curve taken from the wrong part or the wrong page show up in
    // the values.
    double level;
  } rows[] = {{kSnapSplMag, element->hMag, 83}, {kSnapSplPhase, element->hPhase, -45},
              {kSnapGroupDelay, driver->hGDelay, 0.5}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    ASSERT_NE(row.values, nullptr);
    // A constant curve reads the same at whatever frequency it is sampled, so both ends of the
    // snapshot can be compared exactly.
    std::fill(row.values, row.values + n, row.level);
    const std::vector<std::string> texts = Texts(row.kind);
    // The position is looked up for each kind because it differs: the group-delay list has no
    // "Reference", so the driver stands at 2 there and at 3 on the magnitude page.
    const auto at = std::find(texts.begin(), texts.end(), "T1:Rad1");
    ASSERT_NE(at, texts.end());
    SnapshotItem* item =
        TakeSnapshot(store, design, row.kind, static_cast<int>(at - texts.begin()), {}, nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_DOUBLE_EQ(item->data.front(), row.level);
    EXPECT_DOUBLE_EQ(item->data.back(), row.level);
  }
}

TEST_F(snapshot_sources, AFullGroupTakesNothing) {
  BuildChain();
  for (int i = 0; i < SnapshotGroup::kMaxItems; ++i) {
    ASSERT_NE(TakeSnapshot(store, design, kSnapSplMag, 0, {}, nullptr, nullptr), nullptr) << i;
  }
  const std::string last = store.groups[0].items.back()->nickName;
  // A full group refuses the new snapshot; it neither grows nor replaces its last item.
  EXPECT_EQ(TakeSnapshot(store, design, kSnapSplMag, 0, {}, nullptr, nullptr), nullptr);
  EXPECT_EQ(store.groups[0].count(), SnapshotGroup::kMaxItems);
  EXPECT_EQ(store.groups[0].items.back()->nickName, last);
}

TEST_F(snapshot_sources, SeriesRcImpedanceOfTheGenerator) {
  ProjectReadResult read = ReadProjectFile(TestDataPath("shell/series_rc.kav"), ctx);
  ASSERT_EQ(read.designs.size(), 1u);
  // The design belongs to the read result, which must therefore live as long as this reference is
  // used.
  TGenFilter& rc = *read.designs[0];
  const std::vector<SnapshotSource> sources = SnapshotSources(rc, kSnapImpedanceMag);
  int generator = -1;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // The first entry that stands for a component is taken as the generator; entries such as
    // "Combined" are of another type. If there is none, -1 remains and the assert below stops the
    // test.
    if (sources[i].type == SnapshotSource::Type::Component && generator < 0) generator = static_cast<int>(i);
  }
  ASSERT_GE(generator, 0);
  SnapshotItem* item = TakeSnapshot(store, rc, kSnapImpedanceMag, generator, {}, nullptr, nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->nickName, rc.nickName);
  // The tolerance is relative to the expected value, which must be positive for the comparison to
  // work.
  const auto near = [](double value, double expected) { return std::fabs(value - expected) <= 1e-9 * expected; };
  EXPECT_PRED2(near, item->data[300], 617.745089368);
  EXPECT_PRED2(near, item->data[638], 17.784016532);
  // The impedance of a resistor and capacitor in series keeps falling as the frequency rises, so
  // equal values from point 915 on mean that the curve's last value is held to the end of the
  // grid.
  for (int j = 915; j < 1000; ++j) EXPECT_PRED2(near, item->data[static_cast<std::size_t>(j)], 8.039481165) << j;
}
