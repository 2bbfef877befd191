// The emulator window on a design with a Thiele/Small driver, over the Null
// back end driven by hand: which controls each back end shows, the CPU-load
// guard, the play interval, closing while playing, a design without drivers,
// and editing a driver's filter.
#include "tools/emulator/emulator_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <sstream>

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/dpozefilt.h"
#include "core/support/fft_work.h"
#include "core/teditnum.h"
#include "loudspeaker/ts_driver_component.h"
#include "recording_context.h"
#include "tools/emulator/emulator_engine.h"
#include "tools/emulator/null_backend.h"
#include "tools/emulator/level_meter.h"

namespace {

class EmuDialog : public testing::Test {
 protected:
  void SetUp() override {
    design.Settings().activeRange->nPoint = 200;
    design.Settings().BuildFrequencyGrid();
    engine = std::make_unique<EmulatorEngine>(
        lock, ctx.fft(), work,
        [this](TEmulator& e) -> std::unique_ptr<AudioBackend> {
          auto b = std::make_unique<EmuNullBackend>(e, EmuNullBackend::Mode::Manual);
          backend = b.get();
          return b;
        },
        [this] { return &design; });
    engine->io().emulatorInput = static_cast<int>(EmuInput::Calibration);
  }
  void TearDown() override { dialog.reset(); }

  TTSDriverComponent* AddDriver() {
    auto* d = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    design.components.Append(d);
    design.components.Rebuild();
    d->EmulatorFilter()->mapL = 1;
    d->EmulatorFilter()->mapR = 2;
    return d;
  }
  void Open() {
    EmulatorDialog::Hooks hooks;
    hooks.design = [this] { return &design; };
    dialog = std::make_unique<EmulatorDialog>(nullptr, *engine, ctx, std::move(hooks));
  }
  int Shown(const std::string& text, const std::string& caption) {
    int n = 0;
    for (const auto& s : ctx.script().shown) n += s.text == text && s.caption == caption;
    return n;
  }
  static void Type(TEditNum* edit, const char* text) {
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  std::recursive_mutex lock;
  TFftWorkBuffers work;
  EmuNullBackend* backend = nullptr;
  std::unique_ptr<EmulatorEngine> engine;
  std::unique_ptr<EmulatorDialog> dialog;
};

TEST_F(EmuDialog, ControlsFollowTheBackEnd) {
  AddDriver();
  engine->io().emulatorInput = static_cast<int>(EmuInput::Device);
  struct Case {
    int access;
    bool format, bufSize, nBufs, latency, device, cpu, maps;
    const char* group;
  };
  for (const Case& c : {Case{0, false, true, true, false, true, false, true, "Logical ch mapping"},
                        Case{1, false, false, false, true, true, true, true, "Logical ch mapping"},
                        Case{2, true, true, false, false, false, true, false, "Physical ch mapping"}}) {
    engine->io().waveAccess = c.access;
    engine->io().sampleFormat = 3;
    Open();
    EmulatorDialog& d = *dialog;
    EXPECT_EQ(!d.sampleFormat->isHidden(), c.format) << c.access;
    EXPECT_EQ(engine->io().sampleFormat, c.access == 2 ? 3 : 0) << c.access;
    EXPECT_EQ(!d.wdmBufSize->isHidden(), c.bufSize) << c.access;
    EXPECT_EQ(!d.wdmNBuf->isHidden(), c.nBufs) << c.access;
    EXPECT_EQ(!d.dsLatency->isHidden(), c.latency) << c.access;
    EXPECT_EQ(!d.inputDevice->isHidden(), c.device) << c.access;
    EXPECT_EQ(!d.asioIn->isHidden(), !c.device) << c.access;
    EXPECT_EQ(!d.cpu->isHidden(), c.cpu) << c.access;
    EXPECT_EQ(!d.mapCombos[0]->isHidden(), c.maps) << c.access;
    EXPECT_EQ(d.logicalChBox->title(), c.group) << c.access;
    EXPECT_EQ(d.wdmOutputDevice->currentText(), "Null output");
    dialog.reset();
  }
  // A typed access method that names no item is the wave back end.
  engine->io().waveAccess = 2;
  Open();
  dialog->ioAccess->setEditText("xyz");
  emit dialog->ioAccess->lineEdit()->editingFinished();
  EXPECT_EQ(engine->io().waveAccess, 0);
  EXPECT_FALSE(dialog->wdmNBuf->isHidden());
  dialog->ioAccess->setCurrentIndex(1);
  emit dialog->ioAccess->activated(1);
  EXPECT_EQ(engine->io().waveAccess, 2);
}

TEST_F(EmuDialog, SixTicksInARowAboveTheLimitStopTheStream) {
  AddDriver();
  Open();
  dialog->startBtn->click();
  ASSERT_TRUE(dialog->running());
  EXPECT_EQ(dialog->startBtn->text(), "Stop");
  backend->Pump(4);
  backend->InjectCpuLoad(0.9);
  for (int k = 0; k < 5; ++k) dialog->TimerTick();
  backend->InjectCpuLoad(0.8);
  dialog->TimerTick();
  backend->InjectCpuLoad(0.9);
  for (int k = 0; k < 5; ++k) dialog->TimerTick();
  EXPECT_TRUE(dialog->running());
  EXPECT_EQ(dialog->cpuT->text(), "90");
  EXPECT_EQ(Shown("CPU load too high", ""), 0);
  dialog->TimerTick();
  EXPECT_FALSE(dialog->running());
  EXPECT_FALSE(engine->IsRunning());
  EXPECT_EQ(dialog->startBtn->text(), "Start");
  EXPECT_EQ(Shown("CPU load too high", ""), 1);
}

TEST_F(EmuDialog, IntervalEndIsPulledBackIntoTheFile) {
  engine->io().fileLength = 5;
  engine->io().intervalStart.store(1);
  Open();
  struct Case {
    const char* typed;
    double end;
  };
  for (const Case& c : {Case{"9", 5}, Case{"0.5", 1}, Case{"3", 3}}) {
    Type(dialog->interval2, c.typed);
    EXPECT_DOUBLE_EQ(engine->io().intervalEnd.load(), c.end) << c.typed;
    EXPECT_EQ(dialog->interval2->text().toDouble(), c.end) << c.typed;
  }
  // A start beyond the end is pulled back to it, and playing starts there.
  Type(dialog->interval1, "4");
  EXPECT_DOUBLE_EQ(engine->io().intervalStart.load(), 3);
  EXPECT_DOUBLE_EQ(engine->io().playPos.load(), 3);
}

TEST_F(EmuDialog, MeterLines) {
  EXPECT_TRUE(LevelMeterLines(-100, EmulatorDialog::kMeterHeight).empty());
  const std::vector<MeterLine> full = LevelMeterLines(0, EmulatorDialog::kMeterHeight);
  ASSERT_EQ(full.size(), 50u);
  EXPECT_EQ(full.front().y, 98);
  EXPECT_EQ(full.back().y, 0);
  EXPECT_EQ(full.back().color, QColor(Qt::red));
  const std::vector<MeterLine> minus20 = LevelMeterLines(-20, EmulatorDialog::kMeterHeight);
  EXPECT_EQ(minus20.back().y, 20);
  EXPECT_EQ(minus20.back().color, QColor(0, 255, 0));
  EXPECT_EQ(LevelMeterLines(-6, 99).back().color, QColor(Qt::yellow));
  EXPECT_TRUE(CpuMeterLines(0, 100).empty());
  // 85 %: up to row trunc(15 + 0.5) of 100, inside the red top fifth.
  const std::vector<MeterLine> busy = CpuMeterLines(0.85, 100);
  EXPECT_EQ(busy.back().y, 15);
  EXPECT_EQ(busy.back().color, QColor(Qt::red));
}

TEST_F(EmuDialog, ClosingWhilePlayingStopsAndReopeningShowsStart) {
  AddDriver();
  Open();
  dialog->show();
  dialog->startBtn->click();
  ASSERT_TRUE(engine->IsRunning());
  dialog->close();
  EXPECT_FALSE(engine->IsRunning());
  EXPECT_FALSE(dialog->running());
  EXPECT_FALSE(dialog->graph()->isVisible());
  dialog->ShowWithGraph();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->graph()->isVisible());
  EXPECT_EQ(dialog->startBtn->text(), "Start");
  EXPECT_TRUE(dialog->inputType->isEnabled());
  // The graph window refuses to close.
  dialog->graph()->close();
  EXPECT_TRUE(dialog->graph()->isVisible());
}

TEST_F(EmuDialog, DesignWithoutDriversDisablesTheFilterControls) {
  Open();
  EXPECT_EQ(dialog->emulateList->count(), 0);
  for (QWidget* w : std::initializer_list<QWidget*>{dialog->mapL, dialog->mapR, dialog->filterType, dialog->N,
                                                     dialog->NC, dialog->R})
    EXPECT_FALSE(w->isEnabled());
  dialog->ComputeBtn->click();
  EXPECT_EQ(dialog->graph()->magnitude.Count(), 0);
  EXPECT_FALSE(design.modified);
}

TEST_F(EmuDialog, EditingTheCableRedesignsWithoutTouchingTheDriver) {
  TTSDriverComponent* driver = AddDriver();
  Open();
  ASSERT_EQ(dialog->emulateList->count(), 1);
  EXPECT_EQ(dialog->emulateList->item(0)->text().toStdString(), driver->nickName);
  EXPECT_EQ(dialog->emulateList->item(0)->checkState(), Qt::Checked);
  // Opening and refreshing designed the filter and drew its curves, and
  // never marked the design modified.
  TDPoZeFilt& f = *driver->EmulatorFilter();
  EXPECT_EQ(f.designedKind(), 1);
  EXPECT_EQ(dialog->graph()->magnitude.Count(), 2);
  dialog->RefreshControls(true);
  dialog->RefreshControls(false);
  EXPECT_FALSE(design.modified);

  std::ostringstream before;
  driver->Save(before);
  const double target = f.targetMag[10];
  const double achieved = f.achievedMag[10];
  f.achievedMag.fill(-123);  // cleared, so only a new design fills it again
  Type(dialog->R, "2");
  EXPECT_EQ(f.Rres, 2);
  EXPECT_TRUE(design.modified);
  // The driver's own values are untouched; only its filter section changed.
  std::ostringstream after;
  driver->Save(after);
  std::string expected = before.str();
  expected.replace(expected.find("    Rres=0.000000000e+00\n"), 25, "    Rres=2.000000000e+00\n");
  EXPECT_EQ(after.str(), expected);
  // Redesigned on the same target (the driver's target takes the cable
  // only in its next solve).
  EXPECT_EQ(f.targetMag[10], target);
  EXPECT_DOUBLE_EQ(f.achievedMag[10], achieved);
  EXPECT_EQ(f.designedKind(), 1);

  // The IIR page: its order shows, the taps hide.
  dialog->filterType->setCurrentIndex(0);
  emit dialog->filterType->activated(0);
  EXPECT_EQ(f.filterType, 0);
  EXPECT_EQ(dialog->N->currentText().toInt(), f.N_IIR);
  EXPECT_FALSE(dialog->N->isHidden());
  EXPECT_TRUE(dialog->NC->isHidden());
  EXPECT_EQ(f.designedKind(), 0);
}

}  // namespace
