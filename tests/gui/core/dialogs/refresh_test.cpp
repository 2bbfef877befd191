/*
 * Guards against dialogs that write back what they merely display. One part of each listed kind is
 * saved to text, opened, refreshed and closed, then saved again, and the two texts must match.
 */
#include <sstream>

#include "core/components/active_delay.h"
#include "core/components/active_gain.h"
#include "core/components/passive_component.h"
#include "dialog_fixture.h"

namespace {

class gui_dlg_refresh : public DialogFixture {};

// The saved text stands for the part's state, so a change to something Save does not write goes
// unnoticed here.
std::string Saved(TComponentBase& c) {
  std::ostringstream out;
  c.Save(out);
  return out.str();
}

// Opening a dialog and the optimizer's refresh only show: the parts save the
// same bytes, the design stays unmodified and nothing is posted.
TEST_F(gui_dlg_refresh, OpeningAndRefreshingLeaveTheDesignBitIdentical) {
  // The order in which the parts are added matters: the casts below pick the inductor at 1, the
  // capacitor at 2, the delay at 7 and the gain at 8.
  std::vector<TComponentBase*> parts;
  for (int type : {CT_RESISTOR, CT_INDUCTOR, CT_CAPACITOR, CT_TRAFO, CT_TRAFO3, CT_GENERATOR,
                   CT_OPAMP, CT_DELAY, CT_GAIN})
    parts.push_back(Add(type));
  auto* l = dynamic_cast<TPassiveComponent*>(parts[1]);
  l->current().ri = 0.37;
  auto* c = dynamic_cast<TPassiveComponent*>(parts[2]);
  // Many digits on purpose-sized values matter here: a dialog storing its rounded text, say 0.123,
  // would change the saved bytes.
  c->current().esr = 0.123456789;
  c->current().loss = 1.5;
  dynamic_cast<TDelayComponent*>(parts[7])->values[0].delay = 1e-3;
  dynamic_cast<TGainComponent*>(parts[8])->values[0].re.val = 0.3;
  std::vector<std::string> before;
  for (TComponentBase* p : parts) before.push_back(Saved(*p));
  design->modified = false;
  ctx.posted.clear();

  for (TComponentBase* p : parts) {
    SCOPED_TRACE(p->typeId);
    const QPoint at = Inside(*p);
    ASSERT_TRUE(p->Edit(at.x(), at.y()));
    ASSERT_NE(ComponentUi().active(), nullptr);
    ComponentUi().postToActive(UPD_DIALOG_VALUES);
    Settle();
  }
  // Closed before comparing, so that anything a dialog writes on closing is caught as well.
  CloseAll();
  for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(Saved(*parts[i]), before[i]);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
}

}  // namespace
