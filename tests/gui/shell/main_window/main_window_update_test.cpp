// Update codes posted to the main window run through the dispatcher under
// the wait cursor.
#include <QApplication>
#include <QLabel>

#include <cmath>
#include <complex>

#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "core/update_event.h"
#include "main_window_support.h"
#include "shell/graph/graph_host.h"
#include "core/support/angles.h"

namespace {

// Posts update codes to the window and checks what each one causes: a new solution, a redraw or
// just a label change. Post only queues an event, so results and refresh counts are read after
// Deliver(). SeriesRc supplies the expected impedance for the opened design, 8 ohms in series with
// 10 microfarads.
std::complex<double> SeriesRc(double f) {
  const std::complex<double> z = 8.0 + 1.0 / std::complex<double>(0, 2 * kPiExact * f * 10e-6);
  // The totals add 1e-9 S to every admittance sum.
  return 1.0 / (1.0 / z + 1e-9);
}

class MainWindowUpdateTest : public MainWindowTest {
 protected:
  void OpenSeriesRc() {
    Start();
    prompter.openPaths.push_back(ShellData("series_rc.kav"));
    window->action("Open...")->trigger();
    Deliver();
  }
  // The event is made with new because postEvent takes ownership and deletes it after delivery.
  void Post(int code) { QCoreApplication::postEvent(window.get(), new UpdateEvent(code)); }
  // Zeroed results tell a fresh solution from one left over by the opening.
  void ClearResults() {
    current().zMag.fill(0);
    current().zPhase.fill(0);
  }
};

TEST_F(MainWindowUpdateTest, Code27SolvesAndRedrawsCode2OnlyRedraws) {
  OpenSeriesRc();
  ASSERT_FALSE(current().editMode);
  const int points = current().settings->activeRange->nPoint;
  // Asserted, as points bounds the loop over the result arrays.
  ASSERT_EQ(points, 200);
  ClearResults();
  const int refreshes = window->graph()->refreshCount();
  Post(UPD_RESIMULATE_REDRAW);
  Deliver();
  EXPECT_EQ(window->graph()->refreshCount(), refreshes + 1);
  for (int i = 0; i < points; ++i) {
    const double f = current().settings->f[i];
    const std::complex<double> z = SeriesRc(f);
    EXPECT_NEAR(current().zMag[i], std::abs(z), 1e-9 * std::abs(z)) << f;
    EXPECT_NEAR(current().zPhase[i], std::arg(z) * 180 / kPiExact, 1e-7) << f;
  }
  // A null override cursor means the wait cursor was taken off again.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  ClearResults();
  Post(UPD_GRAPHS);
  Deliver();
  EXPECT_EQ(window->graph()->refreshCount(), refreshes + 2);
  EXPECT_EQ(current().zMag[0], 0.0);  // nothing was solved
}

TEST_F(MainWindowUpdateTest, PointCountFollowsTheCurrentDesignBeforeEveryUpdate) {
  OpenSeriesRc();
  // Deliberately differs from the design's 200 points, so only the update itself can bring the
  // count back.
  SetFreqPointCount(1000);
  Post(UPD_SCHEMATIC);
  Deliver();
  EXPECT_EQ(GetFreqPointCount(), 200);
}

TEST_F(MainWindowUpdateTest, CodesOutsideTheProtocolOnlyUpdateTheLabel) {
  OpenSeriesRc();
  const int refreshes = window->graph()->refreshCount();
  // Setting the flag directly leaves the label to the update that follows.
  current().modified = true;
  Post(0);
  Post(UPD_DIALOG_VALUES);
  Deliver();
  EXPECT_EQ(window->graph()->refreshCount(), refreshes);
  EXPECT_FALSE(window->modifiedLabel()->isHidden());
}

}  // namespace
