// Operations that tie a design's parts together: removal, rebuild,
// activation and the transfer-function check.
#include <gtest/gtest.h>

#include "core/circuit/admittance_matrices.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/circuit/netlist.h"
#include "core/document/program_values.h"
#include "core/plot/graph_assignment.h"
#include "recording_context.h"

namespace {

// A component of any kind that records what the document asks of it.
class Probe : public TComponentBase {
 public:
  // The log is borrowed and must outlive the probe; without one, nothing is noted. The overrides
  // below pass each call on to the base class, so the design behaves as it does with a plain
  // component.
  Probe(int type, TGenFilter& design, std::vector<std::string>* log = nullptr)
      : TComponentBase(type, 2, 6, &design), log_(log) {}

  void ResolveReferences(bool followChain) override {
    ++resolveCalls;
    TComponentBase::ResolveReferences(followChain);
  }
  void AddToArray(TComponentArray* array) override {
    Note("file");
    TComponentBase::AddToArray(array);
  }
  GridPoint GetPinPos(int pin) override {
    Note("pins");
    return TComponentBase::GetPinPos(pin);
  }
  void LinkMembers() override {
    Note("link");
    TComponentBase::LinkMembers();
  }

  int resolveCalls = 0;

 private:
  // Repeated calls of the same kind in a row are noted once, so the log shows the order of the
  // steps and not how often each one asks: pins, pins, link becomes pins, link.
  void Note(const char* what) {
    if (log_ && (log_->empty() || log_->back() != what)) log_->push_back(what);
  }
  std::vector<std::string>* log_;
};

// Probes write to this same log, so the component calls and the dialog hook end up in one sequence
// that can be compared.
class LoggingContext : public RecordingContext {
 public:
  void rebindSettingsDialog() override { log.push_back("rebindSettings"); }
  std::vector<std::string> log;
};

// Gives the design a fixed highest node number, so node checks can be tested without building a
// network.
class FixedNodes : public TCompNode {
 public:
  explicit FixedNodes(int highest) : highest_(highest) {}
  int GetMaxNode() const override { return highest_; }

 private:
  int highest_;
};

// Numbers and reference are set before the component joins the chain, and the chain is rebuilt
// after each one. A refNum of -1 means no reference. The design holds the component from here on,
// so a test deletes it only after unlinking it.
Probe* Place(TGenFilter& d, int type, int num, int refNum = -1) {
  auto* p = new Probe(type, d);
  p->num = num;
  p->refNum = refNum;
  d.components.Append(p);
  d.components.Rebuild();
  return p;
}

}  // namespace

TEST(GenFilterOps, RemoveAsksAndNoChangesOnlyTheLists) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  Probe* driver = Place(d, CT_TSDRIVER, 1);
  Probe* radiation = Place(d, CT_RADIATION, 2, 1);
  // No answer is queued for the question, and the removal then counts as declined. The reference,
  // the counts and the modified flag must all stay as they were.
  bool confirmed = false;
  EXPECT_FALSE(d.RemoveComponent(driver, true, &confirmed));
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_TRUE(ctx.script().shown[0].isQuestion);
  EXPECT_EQ(ctx.script().shown[0].text, "Do you really want to delete the component(s)");
  EXPECT_EQ(ctx.script().shown[0].caption, "Delete component(s)");
  EXPECT_FALSE(confirmed);
  EXPECT_FALSE(d.modified);
  EXPECT_EQ(d.components.head, driver);
  EXPECT_EQ(radiation->refNum, 1);
  EXPECT_EQ(d.components.count(CL_ALL), 2);
}

TEST(GenFilterOps, RemovingADriverClearsTheReferencesToIt) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  Probe* driver = Place(d, CT_TSDRIVER, 1);
  Probe* radiation = Place(d, CT_RADIATION, 2, 1);
  Probe* boxLoad = Place(d, CT_BOXLOAD, 3, 1);
  Probe* port = Place(d, CT_PORT, 4, 1);  // a port references boxes only
  // The Yes also sets the caller's confirmed flag, which is how one question can cover several
  // removals.
  ctx.script().queue(Prompter::Answer::Yes);
  bool confirmed = false;
  EXPECT_TRUE(d.RemoveComponent(driver, true, &confirmed));
  EXPECT_TRUE(confirmed);
  EXPECT_TRUE(d.modified);
  EXPECT_EQ(radiation->refNum, -1);
  EXPECT_EQ(boxLoad->refNum, -1);
  EXPECT_EQ(radiation->resolveCalls, 1);
  // The port holds the same number 1, but there it means a box, so removing driver 1 must not
  // clear it. References are matched by kind as well as by number.
  EXPECT_EQ(port->refNum, 1);
  EXPECT_EQ(d.components.count(CL_ALL), 3);
  EXPECT_EQ(d.components.head, radiation);

  // The same confirmed flag asks no second time.
  EXPECT_TRUE(d.RemoveComponent(port, true, &confirmed));
  EXPECT_EQ(ctx.script().shown.size(), 1u);
}

TEST(GenFilterOps, RemovingABoxClearsItsPortsAndPassiveRadiators) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  Probe* box = Place(d, CT_BOX, 5);
  Probe* port = Place(d, CT_PORT, 6, 5);
  Probe* abr = Place(d, CT_ABR, 7, 5);
  // This one refers to number 6, the port, and not to the box, so it keeps its reference when the
  // box goes.
  Probe* radiation = Place(d, CT_RADIATION, 8, 6);
  // The flag is true from the start, so the removal goes ahead without a question.
  bool confirmed = true;
  EXPECT_TRUE(d.RemoveComponent(box, true, &confirmed));
  EXPECT_TRUE(ctx.script().shown.empty());
  EXPECT_EQ(port->refNum, -1);
  EXPECT_EQ(abr->refNum, -1);
  EXPECT_EQ(radiation->refNum, 6);
}

TEST(GenFilterOps, RemovingARadiatorShiftsTheOptimizerMarks) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  Place(d, CT_DRIVER, 1);
  Probe* second = Place(d, CT_DRIVER, 2);
  Place(d, CT_DRIVER, 3);
  Probe* resistor = Place(d, CT_RESISTOR, 1);
  ASSERT_EQ(d.components.count(CL_RADIATORS), 3);
  // Marks are kept by the radiator's position. Removing the one at position 1 moves the later
  // marks down by one: 2 goes to 1 and 49 to 48, position 0 stays, and the freed last place
  // becomes false. The design's own radiator flags shift the same way.
  resistor->optToRadiator[0] = true;
  resistor->optToRadiator[2] = true;
  resistor->optToRadiator[49] = true;
  d.radiator[2] = true;
  bool confirmed = true;
  EXPECT_TRUE(d.RemoveComponent(second, true, &confirmed));
  EXPECT_TRUE(resistor->optToRadiator[0]);
  EXPECT_TRUE(resistor->optToRadiator[1]);
  EXPECT_FALSE(resistor->optToRadiator[2]);
  EXPECT_TRUE(resistor->optToRadiator[48]);
  EXPECT_FALSE(resistor->optToRadiator[49]);
  EXPECT_TRUE(d.radiator[1]);
  EXPECT_FALSE(d.radiator[2]);
  EXPECT_EQ(d.components.count(CL_RADIATORS), 2);
}

TEST(GenFilterOps, RemovingWithoutDestroyOnlyUnlinks) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  Probe* a = Place(d, CT_RESISTOR, 1);
  Probe* b = Place(d, CT_RESISTOR, 2);
  // Unlinking destroys nothing and asks nothing, so the confirmed flag may be null. The component
  // then belongs to the caller, which deletes it below.
  EXPECT_TRUE(d.RemoveComponent(a, false, nullptr));
  EXPECT_TRUE(ctx.script().shown.empty());
  EXPECT_EQ(d.components.head, b);
  EXPECT_EQ(d.components.count(CL_ALL), 1);
  delete a;
}

TEST(GenFilterOps, RebuildNetworkRunsItsStepsInOrder) {
  LoggingContext ctx;
  TGenFilter d(ctx, false);
  auto* p = new Probe(CT_WIRE, d, &ctx.log);  // a kind that stamps nothing
  d.components.Append(p);
  d.RebuildNetwork();
  EXPECT_EQ(ctx.log, (std::vector<std::string>{"file", "pins", "link", "rebindSettings"}));
  const TAdmittanceMatrices* first = d.matrices.get();
  ASSERT_NE(first, nullptr);
  // The log is cleared so that the second rebuild is judged on its own; it must work with the
  // matrices of the first one already in place.
  ctx.log.clear();
  d.RebuildNetwork();
  EXPECT_EQ(ctx.log.back(), "rebindSettings");
  EXPECT_NE(d.matrices.get(), nullptr);
}

TEST(GenFilterOps, TransferFunctionNodesMustExist) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  // With 3 as the highest node, 0 to 3 are valid. Each failing check has one bad number only:
  // first 4 in the denominator, then -1 in the numerator after the denominator is made valid
  // again.
  d.nodes = std::make_unique<FixedNodes>(3);
  d.tfNum = {0, 3};
  d.tfDen = {1, 2};
  EXPECT_FALSE(d.IsTransferFunctionInvalid());
  d.tfDen = {0, 4};
  EXPECT_TRUE(d.IsTransferFunctionInvalid());
  d.tfDen = {0, 1};
  d.tfNum = {-1, 1};
  EXPECT_TRUE(d.IsTransferFunctionInvalid());
}

TEST(GenFilterOps, ActivateMakesTheDesignTheShownOne) {
  RecordingContext ctx;
  {
    // The inner scope destroys the design while its modified flag is the active one.
    TGenFilter d(ctx, false);
    d.Activate();
    EXPECT_EQ(ctx.hooks, (std::vector<std::string>{"closeDialog", "becameCurrent"}));
    EXPECT_EQ(GetModifiedFlag(), &d.modified);
    MarkModified();
    EXPECT_TRUE(d.modified);
  }
  // A deleted design leaves no dangling flag behind.
  EXPECT_NE(GetModifiedFlag(), nullptr);
  // Writing through the flag after the design is gone must still reach valid memory.
  MarkModified();
}

TEST(GenFilterOps, NewDesignHasTheDocumentedDefaults) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  EXPECT_TRUE(d.editMode);
  EXPECT_TRUE(d.relativePaths);
  EXPECT_FALSE(d.modified);
  EXPECT_EQ(d.nickName, "New project");
  EXPECT_EQ(d.zMag[999], 1.0);
  EXPECT_EQ(d.splMag[0], 1.0);
  EXPECT_EQ(d.tfMag[500], 1.0);
  EXPECT_EQ(d.zPhase[0], 0.0);
  EXPECT_EQ(d.tfNum, (std::array<int, 2>{0, 1}));
  EXPECT_EQ(d.legend[7], (TRectD{0.1, 0.1, 0.2, 0.2}));
  // The polar plot's legend starts in its empty right half, clear of the
  // level labels on the left.
  EXPECT_EQ(d.legend[GP_POLAR], (TRectD{0.6, 0.1, 0.7, 0.2}));
  EXPECT_EQ(d.callout[15], (TRectD{0.95, 0.01, 0.98, 0.06}));
  EXPECT_EQ(d.setName[0], "Unused 0");
  EXPECT_EQ(d.setName[8], "Unused 8");
  EXPECT_EQ(d.hCurveMag.name, "Total SPL, mag");
  EXPECT_EQ(d.hCurveMag.layer, 4);
  EXPECT_EQ(d.hCurveMag.pen.width, 3);
  EXPECT_EQ(d.zCurvePhase.pen.style, PS_DOT);
  EXPECT_EQ(d.tfCurvePhase.name, "+++,phase");
  EXPECT_EQ(d.tfCurveMag.layer, 3);
  // The curve points at the design's own array instead of a copy, so values computed into the
  // array show up in the curve.
  EXPECT_EQ(d.hCurveGDelay.Values(), d.groupDelay.data());

  // A set built with a parent design starts with settings equal to the parent's.
  TGenFilter set(ctx, true, &d);
  EXPECT_EQ(set.settings, d.settings);
}

TEST(GenFilterOps, DestroyingDesignThenContextIsClean) {
  auto ctx = std::make_unique<RecordingContext>();
  auto d = std::make_unique<TGenFilter>(*ctx, false);
  for (int i = 0; i < 5; ++i) Place(*d, CT_TSDRIVER, i + 1);
  auto set = std::make_unique<TGenFilter>(*ctx, true, d.get());
  Place(*set, CT_RESISTOR, 1);
  // The design takes over the stored set, which was built with a pointer to it, and so both go in
  // the reset below.
  d->PutStoredSet(2, std::move(set));
  // The design was built on a reference to the context, so it has to be destroyed first.
  d.reset();
  EXPECT_TRUE(GetUnlinkOnRelease());
  ctx.reset();
}
