/*
 * Checks how clicks and edits on parts travel from the model to the program when no window exists.
 * The tests put parts into a design through Add, mostly call them at the middle of their bounds,
 * and then read what RecordingContext noted: editor requests, posted numbers and destroyed parts.
 * The kinds in the routing test ask for an editor, whereas the switch changes its own state and
 * asks for none.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/components/passive_component.h"
#include "recording_context.h"

namespace {

// Simulate-mode clicks route to the UI hooks with the mouse point and the
// part's bounds; headless they open nothing but the model work still runs.
class gui_componentui_headless : public testing::Test {
 protected:
  // Rebuild follows Append so that the design's lists take in the new part. The part then belongs
  // to the design, so a test must unlink it before deleting it.
  TComponentBase* Add(int typeId) {
    TComponentBase* c = CreateComponent(typeId, &design);
    design.components.Append(c);
    design.components.Rebuild();
    return c;
  }
  static GridPoint Inside(const TComponentBase& c) {
    return {(c.bounds.left + c.bounds.right) / 2, (c.bounds.top + c.bounds.bottom) / 2};
  }

  // Declared before design, so it is built first and destroyed last; design is constructed from
  // it.
  RecordingContext ctx;
  TGenFilter design{ctx, false};
};

TEST_F(gui_componentui_headless, ClickInsideBoundsOnTheCurrentPageReachesTheHook) {
  TComponentBase* r = Add(CT_RESISTOR);
  const GridPoint p = Inside(*r);
  EXPECT_TRUE(r->Click(p.x, p.y));
  ASSERT_EQ(ctx.editorRequests.size(), 1u);
  const auto& req = ctx.editorRequests[0];
  EXPECT_EQ(req.component, r);
  EXPECT_EQ(req.action, AppContext::EditAction::Click);
  EXPECT_EQ(req.x, p.x);
  EXPECT_EQ(req.y, p.y);
  EXPECT_EQ(req.bounds.left, r->bounds.left);
  EXPECT_EQ(req.bounds.bottom, r->bounds.bottom);
}

TEST_F(gui_componentui_headless, OutsideOrOnAnotherPageNothingHappens) {
  TComponentBase* r = Add(CT_RESISTOR);
  EXPECT_FALSE(r->Click(r->bounds.right + 5, r->bounds.bottom + 5));
  // From here on the point lies inside the bounds, so the page alone makes both calls return
  // false.
  r->page = design.page + 1;
  const GridPoint p = Inside(*r);
  EXPECT_FALSE(r->Click(p.x, p.y));
  EXPECT_FALSE(r->Edit(p.x, p.y));
  EXPECT_TRUE(ctx.editorRequests.empty());
}

TEST_F(gui_componentui_headless, EveryKindRoutesItsClicks) {
  for (int type : {CT_USERNOTE, CT_CONNECTOR, CT_RESISTOR, CT_INDUCTOR, CT_CAPACITOR, CT_COMPLEXZ,
                   CT_TRAFO, CT_TRAFO3, CT_GENERATOR, CT_OPAMP, CT_DELAY, CT_GAIN}) {
    SCOPED_TRACE(type);
    // Requests of the previous kind would otherwise count towards the two expected below.
    ctx.editorRequests.clear();
    TComponentBase* c = Add(type);
    const GridPoint p = Inside(*c);
    EXPECT_TRUE(c->Click(p.x, p.y));
    EXPECT_TRUE(c->Edit(p.x, p.y));
    ASSERT_EQ(ctx.editorRequests.size(), 2u);
    EXPECT_EQ(ctx.editorRequests[1].action, AppContext::EditAction::Edit);
  }
}

TEST_F(gui_componentui_headless, SwitchTogglesWithoutAnyWindow) {
  auto* sw = dynamic_cast<TPassiveComponent*>(Add(CT_SWITCH));
  ASSERT_NE(sw, nullptr);
  design.modified = false;
  const int before = sw->values[0].swmode;
  const GridPoint p = Inside(*sw);
  EXPECT_TRUE(sw->Edit(p.x, p.y));
  EXPECT_NE(sw->values[0].swmode, before);
  EXPECT_FALSE(design.modified);  // a right click is no edit of the design
  EXPECT_TRUE(sw->Click(p.x, p.y));
  EXPECT_EQ(sw->values[0].swmode, before);
  EXPECT_TRUE(design.modified);
  EXPECT_EQ(ctx.posted, (std::vector<int>{26, 26}));
  EXPECT_TRUE(ctx.editorRequests.empty());
}

TEST_F(gui_componentui_headless, GridValueEditMarksTheDesign) {
  TComponentBase* r = Add(CT_RESISTOR);
  design.modified = false;
  EXPECT_TRUE(r->EditValue(0, 10, 10, true));
  EXPECT_TRUE(design.modified);
  // A switch refuses the same value edit that the resistor takes.
  EXPECT_FALSE(Add(CT_SWITCH)->EditValue(0, 10, 10, true));
}

TEST_F(gui_componentui_headless, DestructionIsAnnounced) {
  TComponentBase* r = Add(CT_RESISTOR);
  // Once unlinked, the part is the test's to delete; afterwards r serves only as an address to
  // compare.
  ASSERT_TRUE(design.components.Unlink(r));
  design.components.Rebuild();
  delete r;
  ASSERT_EQ(ctx.destroyed.size(), 1u);
  EXPECT_EQ(ctx.destroyed[0], r);
}

}  // namespace
