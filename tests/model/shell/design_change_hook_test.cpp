// Every change of the current design tells the windows first, before the
// audio stream pauses, so that the optimizer and the tolerance run stop.
#include "shell_test_support.h"

namespace {

// Each change adds one notice, right before its "pause".
void ExpectNoticeBeforePause(const RecordingShellHooks& hooks, std::size_t before) {
  ASSERT_EQ(hooks.changingAt.size(), before + 1);
  const std::size_t at = hooks.changingAt.back();
  ASSERT_LT(at, hooks.calls.size());
  EXPECT_EQ(hooks.calls[at], "pause");
}

TEST_F(SessionTest, EveryChangeOfTheCurrentDesignIsAnnounced) {
  std::size_t before = hooks.changingAt.size();
  session.New();
  ExpectNoticeBeforePause(hooks, before);
  before = hooks.changingAt.size();
  ASSERT_TRUE(session.Open(ShellData("series_rc.kav")));
  ExpectNoticeBeforePause(hooks, before);
  before = hooks.changingAt.size();
  session.SelectDesign(2);
  ExpectNoticeBeforePause(hooks, before);
  before = hooks.changingAt.size();
  session.SelectDesign(session.Count() - 1);
  session.Clone();
  EXPECT_EQ(hooks.changingAt.size(), before + 2);
  before = hooks.changingAt.size();
  ASSERT_TRUE(session.CloseCurrent());
  ExpectNoticeBeforePause(hooks, before);
}

}  // namespace
