// A new user's session with the Lumo tool: near-field measurements of cone
// and port dropped, corrected and summed, saved, merged with a far-field
// measurement and saved again; merge_tool.py checks the result.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <cmath>
#include <iostream>

#include "core/plot_view.h"
#include "merge_window_support.h"

namespace {

// What the status readout says with the mouse on "Total, mag" at f: the
// level at the pointer's height, as a user reads it off the curve.
double ReadoutDb(RecordingLumoForm& window, double f) {
  LumoTool& tool = window.model();
  const double* grid = tool.settings.f();
  int i = 0;
  while (i < 499 && grid[i + 1] <= f) ++i;
  const QPointF at(tool.plot.CurveX(grid[i]), tool.plot.CurveY(0, tool.add.totalDb[i]));
  QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(window.Image, &move);
  const QString text = window.statusReadout->text();
  const QRegularExpressionMatch m = QRegularExpression("(-?[0-9.]+) ?dB").match(text);
  EXPECT_TRUE(m.hasMatch()) << text.toStdString();
  return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

TEST(e2e_merge_tool, NewUserSession) {
  const std::string dir = MakeTestDir("e2e_merge_tool");
  ASSERT_TRUE(GenerateMergeFixtures(dir));
  const QString d = QString::fromStdString(dir) + "/";
  RecordingContext ctx;
  RecordingLumoForm window(ctx);
  window.show();

  DropOn(window, CentreOf(window, *window.fileList), {d + "cone.frd", d + "port.frd"});
  ASSERT_EQ(window.fileList->count(), 2);
  window.fileList->setCurrentRow(1);
  Commit(*window.addGain, "-10.0");
  window.addInvert->click();
  Commit(*window.addDelaycm, "-8.6");
  EXPECT_EQ(window.addDelayus->text(), "-250.0");
  Commit(*window.addRadius, "25.0");

  EXPECT_NEAR(ReadoutDb(window, 1000), 90, 0.5);
  EXPECT_FALSE(window.statusReadout->text().isEmpty());
  EXPECT_NEAR(ReadoutDb(window, 40), 87, 0.5);

  window.savePaths.push_back(d + "nf_total.txt");
  window.PopupSaveClick();
  window.PageCntrl->setCurrentIndex(1);
  DropOn(window, CentreOf(window, *window.mergeListLower), {d + "nf_total.txt"});
  DropOn(window, CentreOf(window, *window.mergeListUpper), {d + "far.frd"});
  Commit(*window.mergeGainLower, "-6.0");
  Commit(*window.mergeDelayLower, "100.0");
  Commit(*window.mergeFreq, "300");
  window.savePaths.push_back(d + "merged.txt");
  window.PopupSaveClick();
  EXPECT_TRUE(ctx.script().shown.empty());

  const char* xcheck = std::getenv("QUENOR_XCHECK_DIR");
  QProcess check;
  check.start(QUENOR_PYTHON, {QString(xcheck ? xcheck : "tests/xcheck") + "/merge_tool.py", "check",
                          d + "merged.txt", d + "expected_merged.csv"});
  ASSERT_TRUE(check.waitForFinished(60000));
  const QString out = QString::fromUtf8(check.readAllStandardOutput());
  std::cout << out.toStdString();
  EXPECT_EQ(check.exitCode(), 0);
  EXPECT_TRUE(out.contains("OK"));
}

}  // namespace
