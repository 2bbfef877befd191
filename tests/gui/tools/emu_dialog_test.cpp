// The emulator window on a design with a Thiele/Small driver (or the
// two-way fixture with measured drivers), over the Null back end driven by
// hand: which controls each back end shows, the CPU-load guard, the play
// interval, closing while playing, a design without drivers, editing a
// driver's filter, a back end's refusal, and Start after a change of back
// end.
#include "file_bytes.h"
#include "tools/emulator/emulator_dialog.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "core/document/gen_filter.h"
#include "core/document/project_file.h"
#include "core/settings/gen_settings.h"
#include "core/support/dpozefilt.h"
#include "core/support/fft_work.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "recording_context.h"
#include "tools/emulator/emulator_engine.h"
#include "tools/emulator/null_backend.h"
#include "tools/emulator/level_meter.h"

namespace {

// A back end with one device that refuses every start, as the wave back end
// does when its output cannot be opened.
class RefusingBackend : public AudioBackend {
 public:
  std::vector<std::string> OutputDevices() override { return {"busy"}; }
  std::vector<std::string> InputDevices() override { return {}; }
  bool Start(std::string& error) override {
    error = "Device or resource busy";
    return false;
  }
  const char* ErrorCaption() const override { return "Open audio device (output)"; }
  void Stop() override {}
  bool IsRunning() const override { return false; }
  double CpuLoad() const override { return 0; }
};

class EmuDialog : public testing::Test {
 protected:
  void SetUp() override {
    design.Settings().activeRange->nPoint = 200;
    design.Settings().BuildFrequencyGrid();
    engine = std::make_unique<EmulatorEngine>(
        lock, ctx.fft(), work,
        [this](TEmulator& e) -> std::unique_ptr<AudioBackend> {
          if (refuse) return std::make_unique<RefusingBackend>();
          auto b = std::make_unique<EmuNullBackend>(e, EmuNullBackend::Mode::Manual, recordBytes);
          backend = b.get();
          return b;
        },
        [this] { return current; });
    engine->io().emulatorInput = static_cast<int>(EmuInput::Calibration);
  }
  void TearDown() override {
    dialog.reset();
    engine.reset();
  }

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
    hooks.design = [this] { return current; };
    hooks.reinitializeAudio = [this] { ++reinitializations; };
    hooks.settingsPath = settingsPath;
    hooks.chooseWavFile = [this](const std::string&) { return wavChoice; };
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

  // The two-way fixture, simulated, as the current design.
  void OpenTwoWay() {
    ProjectReadResult read = ReadProjectFile(TestDataPath("emu_twoway.kav"), ctx);
    ASSERT_EQ(read.designs.size(), 1u);
    twoWay = std::move(read.designs[0]);
    ASSERT_TRUE(twoWay->Simulate().Solved());
    current = twoWay.get();
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  std::unique_ptr<TGenFilter> twoWay;
  TGenFilter* current = &design;
  std::recursive_mutex lock;
  TFftWorkBuffers work;
  bool refuse = false;  // the back end refuses to start
  int reinitializations = 0;  // of the audio library
  std::size_t recordBytes = 0;  // what the Null back end records
  EmuNullBackend* backend = nullptr;
  std::string settingsPath;  // where closing saves the audio settings (none: not saved)
  std::string wavChoice;     // what "Browse" chooses
  std::unique_ptr<EmulatorEngine> engine;
  std::unique_ptr<EmulatorDialog> dialog;
};

// The rate's label goes with its control when the input becomes a file;
// each output-mapping combo says what it maps.
TEST_F(EmuDialog, RateLabelFollowsItsControlAndMapsHaveHints) {
  AddDriver();
  Open();
  EmulatorDialog& d = *dialog;
  d.show();
  const auto label = [&d] {
    const int index = d.inputGroup->layout()->indexOf(d.inputFs);
    int row = 0, column = 0, rows = 0, columns = 0;
    static_cast<QGridLayout*>(d.inputGroup->layout())->getItemPosition(index, &row, &column, &rows, &columns);
    return static_cast<QGridLayout*>(d.inputGroup->layout())->itemAtPosition(row, 0)->widget();
  };
  ASSERT_EQ(static_cast<QLabel*>(label())->text(), "Rate");
  for (EmuInput input : {EmuInput::File, EmuInput::Device, EmuInput::Calibration}) {
    const int index = static_cast<int>(input);
    d.inputType->setCurrentIndex(index);
    emit d.inputType->activated(index);
    EXPECT_EQ(d.inputFs->isVisible(), input != EmuInput::File) << index;
    EXPECT_EQ(label()->isVisible(), d.inputFs->isVisible()) << index;
  }
  for (std::size_t k = 0; k < d.mapCombos.size(); ++k)
    EXPECT_EQ(d.mapCombos[k]->toolTip().toStdString(),
              "Map logical output " + std::to_string(k + 1) + " to physical output ....");
}

// A device picked with an ALSA access method (the wave back end or ALSA) is
// told, so that ALSA's messages come back; one picked with JACK is not.
TEST_F(EmuDialog, ChoosingAnAlsaDeviceIsTold) {
  AddDriver();
  engine->io().emulatorInput = static_cast<int>(EmuInput::Device);
  for (const auto& [access, told] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 0}}) {
    engine->io().waveAccess = access;
    int chosen = 0;
    EmulatorDialog::Hooks hooks;
    hooks.design = [this] { return current; };
    hooks.alsaDeviceChosen = [&chosen] { ++chosen; };
    dialog = std::make_unique<EmulatorDialog>(nullptr, *engine, ctx, std::move(hooks));
    ASSERT_GT(dialog->wdmOutputDevice->count(), 0);
    emit dialog->wdmOutputDevice->activated(0);
    EXPECT_EQ(chosen, told) << access;
    dialog.reset();
  }
}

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

// A stereo 16-bit WAV file of the given rate and length, all silence.
std::string WriteWav(const std::string& path, int rate, int frames) {
  auto u32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  auto u16 = [](std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 4;
  std::string bytes = "RIFF" + u32(36 + dataBytes) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(2) +
                      u32(static_cast<std::uint32_t>(rate)) + u32(static_cast<std::uint32_t>(rate) * 4) +
                      u16(4) + u16(16) + "data" + u32(dataBytes) + std::string(dataBytes, '\0');
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Browse: a WAV file that is taken sets the length and redesigns the
// filters and tables for its rate; one that is refused changes nothing, not
// even the settings file written on close.
TEST_F(EmuDialog, BrowseTakesAWavFileOnlyWhenItCanBePlayed) {
  const std::string dir = MakeTestDir("emu_browse");
  settingsPath = dir + "/Quenor_emulatorIOsettings.kav";
  engine->io().emulatorInput = static_cast<int>(EmuInput::File);
  TTSDriverComponent* driver = AddDriver();
  TDPoZeFilt& f = *driver->EmulatorFilter();
  Open();
  ASSERT_EQ(engine->emulator().tables().fs, 44100);
  f.achievedMag.fill(-123);  // cleared, so only a new design fills it again
  wavChoice = WriteWav(dir + "/music48.wav", 48000, 24000);
  dialog->wavFileBrowse->click();
  EXPECT_TRUE(ctx.script().shown.empty());
  EXPECT_EQ(dialog->inputFileName->text(), "music48.wav");
  EXPECT_DOUBLE_EQ(engine->io().intervalEnd.load(), 0.5);
  EXPECT_EQ(engine->emulator().tables().fs, 48000);
  EXPECT_NE(f.achievedMag[10], -123);
  dialog->close();
  const std::string saved = FileBytes(settingsPath);
  ASSERT_NE(saved.find("music48.wav"), std::string::npos);

  std::ofstream(dir + "/bad.wav", std::ios::binary) << std::string("RIFF\x0c\0\0\0WAVEjunk\0\0\0\0", 20);
  wavChoice = dir + "/bad.wav";
  f.achievedMag.fill(-123);
  dialog->wavFileBrowse->click();
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(dialog->inputFileName->text(), "music48.wav");
  EXPECT_EQ(engine->io().fileName, dir + "/music48.wav");
  EXPECT_DOUBLE_EQ(engine->io().intervalEnd.load(), 0.5);
  EXPECT_EQ(engine->emulator().tables().fs, 48000);
  EXPECT_EQ(f.achievedMag[10], -123);
  dialog->close();
  EXPECT_EQ(FileBytes(settingsPath), saved);
}

// Two WAV files that kept libsndfile spinning for good: a top-level "INFO"
// chunk of 36 bytes, and a good file with 24 such bytes appended. Browse
// refuses each at once, and a window opened with one of them named in its
// settings opens.
TEST_F(EmuDialog, BrowseRefusesTheWavFilesThatHungTheLibrary) {
  const std::string dir = MakeTestDir("emu_browse_hang");
  engine->io().emulatorInput = static_cast<int>(EmuInput::File);
  AddDriver();
  const std::string good = WriteWav(dir + "/good.wav", 44100, 4410);
  const std::string info = std::string("INFO\x10\0\0\0abcd\xf8\xff\xff\xff", 16) + std::string(8, '\x11');
  std::ofstream(dir + "/info36.wav", std::ios::binary)
      << std::string("RIFF\x1c\0\0\0WAVE", 12) << info;
  std::string appended = FileBytes(good) + info;
  const std::uint32_t riffSize = static_cast<std::uint32_t>(appended.size() - 8);
  for (int k = 0; k < 4; ++k) appended[4 + k] = static_cast<char>((riffSize >> (8 * k)) & 0xff);
  std::ofstream(dir + "/appended.wav", std::ios::binary) << appended;

  engine->io().fileName = dir + "/info36.wav";
  Open();  // the window's probe of the named file returns
  EXPECT_EQ(dialog->inputFileName->text(), "info36.wav");
  const std::string message = "Damaged WAVE file: an INFO or adtl chunk outside a LIST chunk";
  for (const char* name : {"/info36.wav", "/appended.wav"}) {
    wavChoice = dir + name;
    dialog->wavFileBrowse->click();
    EXPECT_EQ(Shown(message, "WAVE file format error"), name[1] == 'i' ? 1 : 2) << name;
  }
  wavChoice = good;
  dialog->wavFileBrowse->click();
  EXPECT_EQ(dialog->inputFileName->text(), "good.wav");
}

// A path typed into the File field and confirmed with Enter is taken as
// Browse takes a file, or refused with the reason while the file in use
// stays; a name without a folder is looked for beside the file in use.
// Text left without Enter is not taken.
TEST_F(EmuDialog, APathTypedIntoTheFileFieldIsTakenOrRefusedWithTheReason) {
  const std::string dir = MakeTestDir("emu_typed");
  engine->io().emulatorInput = static_cast<int>(EmuInput::File);
  AddDriver();
  const std::string first = WriteWav(dir + "/first.wav", 44100, 4410);
  WriteWav(dir + "/second.wav", 48000, 24000);
  std::ofstream(dir + "/bad.wav", std::ios::binary) << std::string("RIFF\x0c\0\0\0WAVEjunk\0\0\0\0", 20);
  Open();
  dialog->show();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  QLineEdit* field = dialog->inputFileName;
  EXPECT_FALSE(field->isReadOnly());
  EXPECT_EQ(field->text(), "*.wav");
  const auto typeAndEnter = [field](const std::string& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::fromStdString(text));
    QTest::keyClick(field, Qt::Key_Return);
  };
  const struct Case {
    std::string typed;
    std::string inUse;   // the file in use afterwards
    const char* reason;  // the refusal's text holds it; null: taken without a word
  } cases[] = {
      {first, first, nullptr},
      {"second.wav", dir + "/second.wav", nullptr},  // beside the file in use
      {dir + "/bad.wav", dir + "/second.wav", ""},
      {dir + "/missing.wav", dir + "/second.wav", ""},
      {dir, dir + "/second.wav", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ctx.script().shown.clear();
    typeAndEnter(c.typed);
    EXPECT_EQ(engine->io().fileName, c.inUse);
    EXPECT_EQ(field->text().toStdString(), std::filesystem::path(c.inUse).filename().string());
    if (!c.reason) {
      EXPECT_TRUE(ctx.script().shown.empty());
      continue;
    }
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    EXPECT_FALSE(ctx.script().shown[0].text.empty());
  }
  EXPECT_DOUBLE_EQ(engine->io().intervalEnd.load(), 0.5);
  EXPECT_EQ(engine->emulator().tables().fs, 48000);

  // Typed, then left for another control: the field shows the file in use.
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, QString::fromStdString(first));
  dialog->wavFileBrowse->setFocus();
  EXPECT_EQ(field->text(), "second.wav");
  EXPECT_EQ(engine->io().fileName, dir + "/second.wav");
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
  EXPECT_TRUE(dialog->noDriversNote->isVisibleTo(dialog->emulateList));  // the empty list says why
  for (QWidget* w : std::initializer_list<QWidget*>{dialog->mapL, dialog->mapR, dialog->filterType, dialog->N,
                                                     dialog->NC, dialog->R})
    EXPECT_FALSE(w->isEnabled());
  // Compute has nothing to design: it is disabled and says why.
  EXPECT_FALSE(dialog->ComputeBtn->isEnabled());
  EXPECT_EQ(dialog->ComputeBtn->toolTip(), "No driver in the design to emulate.");
  QTest::mouseClick(dialog->ComputeBtn, Qt::LeftButton);
  EXPECT_EQ(dialog->graph()->magnitude.Count(), 0);
  EXPECT_FALSE(design.modified);
}

// A driver placed while the window is open enables Compute at the next
// refresh, and a press designs its filter.
TEST_F(EmuDialog, ComputeFollowsTheDriverList) {
  Open();
  EXPECT_FALSE(dialog->ComputeBtn->isEnabled());
  TTSDriverComponent* driver = AddDriver();
  dialog->RefreshControls(false);
  ASSERT_EQ(dialog->emulateList->count(), 1);
  EXPECT_TRUE(dialog->ComputeBtn->isEnabled());
  EXPECT_TRUE(dialog->ComputeBtn->toolTip().isEmpty());
  driver->EmulatorFilter()->achievedMag.fill(-123);  // only a new design fills it again
  QTest::mouseClick(dialog->ComputeBtn, Qt::LeftButton);
  EXPECT_NE(driver->EmulatorFilter()->achievedMag[10], -123);
  EXPECT_EQ(dialog->graph()->magnitude.Count(), 2);
}

// The window manager's close button under X brings the close, then the
// focus leaving the window as it goes: a cable resistance typed and not
// taken goes with the window.
TEST_F(EmuDialog, TheCloseButtonDropsTypedText) {
  TTSDriverComponent* driver = AddDriver();
  Open();
  dialog->show();
  const double before = driver->EmulatorFilter()->Rres;
  dialog->R->setFocus();
  dialog->R->selectAll();
  QTest::keyClicks(dialog->R, "2");
  QCloseEvent closing;
  QCoreApplication::sendEvent(dialog.get(), &closing);
  QFocusEvent left(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(dialog->R, &left);
  EXPECT_EQ(driver->EmulatorFilter()->Rres, before);
  EXPECT_FALSE(design.modified);
}

TEST_F(EmuDialog, EditingTheCableRedesignsWithoutTouchingTheDriver) {
  TTSDriverComponent* driver = AddDriver();
  Open();
  ASSERT_EQ(dialog->emulateList->count(), 1);
  EXPECT_FALSE(dialog->noDriversNote->isVisibleTo(dialog->emulateList));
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

// The filter's fields take the range its file reader takes: a number just
// past either end is refused as typed, as it is refused from a file.
TEST_F(EmuDialog, FilterFieldsTakeTheReadersRange) {
  TTSDriverComponent* driver = AddDriver();
  Open();
  TDPoZeFilt& f = *driver->EmulatorFilter();
  const struct {
    TEditNum* field;
    const ValueDescription& description;
    double* value;
  } rows[] = {{dialog->C, TDPoZeFilt::kCcap, &f.Ccap},
              {dialog->R, TDPoZeFilt::kRres, &f.Rres},
              {dialog->L, TDPoZeFilt::kLind, &f.Lind},
              {dialog->delay, TDPoZeFilt::kDelay, &f.delay}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.description.key);
    EXPECT_EQ(row.field->field().minValue(), row.description.range.lo);
    EXPECT_EQ(row.field->field().maxValue(), row.description.range.hi);
    const double shownTop = row.description.range.hi * row.description.scale;
    const double before = *row.value;
    Type(row.field, QString::number(shownTop * 1.01).toStdString().c_str());
    EXPECT_EQ(*row.value, before);
    Type(row.field, QString::number(shownTop, 'f', 6).toStdString().c_str());
    EXPECT_DOUBLE_EQ(*row.value, row.description.range.hi) << row.field->text().toStdString();
  }
  EXPECT_EQ(dialog->protNetFreq->field().maxValue(), TDPoZeFilt::kProtNetFreq.range.hi);
}

TEST_F(EmuDialog, HiddenControlsAreBoundToTheSelectedFilter) {
  TTSDriverComponent* driver = AddDriver();
  TDPoZeFilt& f = *driver->EmulatorFilter();
  for (int access : {0, 1, 2}) {
    engine->io().waveAccess = access;
    Open();
    dialog->show();
    dialog->outputSettingsBtn->click();
    for (int type : {0, 1}) {
      dialog->filterType->setCurrentIndex(type);
      emit dialog->filterType->activated(type);
      for (QWidget* w : std::initializer_list<QWidget*>{dialog->delay, dialog->protNet, dialog->protNetFreq,
                                                         dialog->useDS, dialog->asioNCh})
        EXPECT_FALSE(w->isVisible()) << access << " " << type;
    }
    dialog.reset();
  }
  Open();
  design.modified = false;
  Type(dialog->delay, "250");  // shown in microseconds
  EXPECT_DOUBLE_EQ(f.delay, 250e-6);
  EXPECT_TRUE(design.modified);
  Type(dialog->protNetFreq, "2000");
  EXPECT_EQ(f.prot_NetFreq, 2000);
  dialog->protNet->click();
  EXPECT_TRUE(f.protNet);
  f.achievedMag.fill(-123);
  dialog->useDS->click();
  EXPECT_TRUE(f.useDS);
  EXPECT_NE(f.achievedMag[10], -123);  // redesigned
  dialog->asioNCh->setCurrentIndex(3);
  emit dialog->asioNCh->activated(3);
  EXPECT_EQ(engine->io().paasio.nOut, 8);
  // Saved with the filter.
  std::ostringstream saved;
  driver->Save(saved);
  EXPECT_NE(saved.str().find("    protNet=1\n"), std::string::npos) << saved.str();
  EXPECT_NE(saved.str().find("    prot_NetFreq=2000\n"), std::string::npos);
}

TEST_F(EmuDialog, ARefusalShowsTheBackEndsCaption) {
  AddDriver();
  refuse = true;
  Open();
  dialog->startBtn->click();
  EXPECT_FALSE(dialog->running());
  EXPECT_EQ(dialog->startBtn->text(), "Start");
  EXPECT_EQ(Shown("Device or resource busy", "Open audio device (output)"), 1);
}

TEST_F(EmuDialog, CableOfAMeasuredDriverChangesItsTarget) {
  OpenTwoWay();
  Open();
  ASSERT_EQ(dialog->emulateList->count(), 2);
  EXPECT_EQ(dialog->emulateList->item(0)->text(), "Woofer");
  auto* woofer = dynamic_cast<TDriverComponent*>(engine->emulator().filters()[0]->owner);
  ASSERT_NE(woofer, nullptr);
  TDPoZeFilt& f = *woofer->dFilt;
  const double target = f.targetMag[10];
  EXPECT_NEAR(std::abs(woofer->protNetFactor[10] - TComplex(1, 0)), 0, 1e-12);
  // 2 ohm of cable before 8 ohm: the amplifier must give 10/8 of the
  // terminal voltage.
  Type(dialog->R, "2");
  EXPECT_EQ(f.Rres, 2);
  for (int i : {0, 10, 500, 999})
    EXPECT_NEAR(std::abs(woofer->protNetFactor[static_cast<std::size_t>(i)] - TComplex(1.25, 0)), 0, 1e-9) << i;
  EXPECT_NEAR(f.targetMag[10] - target, 20 * std::log10(1.25), 1e-9);
  // The tweeter is untouched.
  auto* tweeter = dynamic_cast<TDriverComponent*>(engine->emulator().filters()[1]->owner);
  ASSERT_NE(tweeter, nullptr);
  EXPECT_NEAR(std::abs(tweeter->protNetFactor[10] - TComplex(1, 0)), 0, 1e-12);
}

// JACK at 512 designs for P 1024; after switching to ALSA at 1024, Start
// alone designs for P 2048, and the stream equals an engine of its own
// designed offline at P 2048 from the same targets.
TEST_F(EmuDialog, StartAfterJackToAlsaDesignsForTheNewBlockSize) {
  constexpr int kBlocks = 12;
  OpenTwoWay();
  TEmulatorInOut& io = engine->io();
  io.waveAccess = 2;
  io.paasio.bufSize = 512;
  io.padsio.bufSize = 1024;
  io.fs_ = 48000;
  recordBytes = static_cast<std::size_t>(kBlocks) * 1024 * 2 * 2;
  Open();
  TDPoZeFilt& woofer = *engine->emulator().filters()[0];
  EXPECT_EQ(woofer.N_IIR, 1024);
  dialog->ioAccess->setCurrentIndex(0);
  emit dialog->ioAccess->activated(0);
  ASSERT_EQ(io.waveAccess, 1);
  EXPECT_EQ(woofer.N_IIR, 1024);  // no redesign yet
  io.random.Seed(1);
  dialog->startBtn->click();
  ASSERT_TRUE(dialog->running());
  EXPECT_EQ(woofer.N_IIR, 2048);
  backend->Pump(kBlocks);
  dialog->startBtn->click();
  ASSERT_FALSE(engine->IsRunning());
  const std::vector<std::uint8_t> played = backend->recorded();
  ASSERT_EQ(played.size(), recordBytes);

  std::recursive_mutex refLock;
  TFftWorkBuffers refWork;
  TDPoZeFiltList pool;
  TEmulator reference(refLock, ctx.fft(), refWork);
  TEmulatorInOut& rio = reference.io();
  rio.waveAccess = 1;
  rio.padsio.bufSize = 1024;
  rio.fs_ = 48000;
  rio.emulatorInput = static_cast<int>(EmuInput::Calibration);
  std::vector<std::unique_ptr<TDPoZeFilt>> filters;
  std::vector<TDPoZeFilt*> list;
  for (TDPoZeFilt* f : engine->emulator().filters()) {
    filters.push_back(std::make_unique<TDPoZeFilt>(nullptr, f->targetA, f->targetB, &pool));
    TDPoZeFilt& copy = *filters.back();
    copy.filterType = f->filterType;
    copy.N_CIRC = f->N_CIRC;
    copy.mapL = f->mapL;
    copy.mapR = f->mapR;
    list.push_back(&copy);
  }
  reference.BuildFreqTables(current);
  reference.SetFilters(list);
  EXPECT_TRUE(reference.DesignFilters().empty());
  EXPECT_EQ(list[0]->N_IIR, 2048);
  EmuNullBackend offline(reference, EmuNullBackend::Mode::Manual, recordBytes);
  std::string error;
  ASSERT_TRUE(offline.Start(error)) << error;
  offline.Pump(kBlocks);
  offline.Stop();
  ASSERT_EQ(offline.recorded().size(), played.size());
  EXPECT_TRUE(offline.recorded() == played);
  // Not silence: the tones reach both drivers' outputs.
  int loud = 0;
  for (std::size_t k = 0; k + 1 < played.size(); k += 2)
    loud += std::abs(static_cast<std::int16_t>(played[k] | (played[k + 1] << 8))) > 1000;
  EXPECT_GT(loud, 1000);
}

// The main window's pause and resume around a design switch never stop a
// JACK stream (stopping it would drop the user's connections); the engine
// plays on with the design's filters.
TEST_F(EmuDialog, JackPauseAndResumeKeepTheStreamRunning) {
  AddDriver();
  engine->io().waveAccess = 2;
  engine->io().paasio.bufSize = 256;
  EmulatorEngine::Refusal refusal;
  ASSERT_TRUE(engine->Start(refusal)) << refusal.message;
  backend->Pump(2);
  engine->PauseStream();
  EXPECT_TRUE(engine->emulator().filters().empty());
  backend->Pump(2);
  engine->ResumeStream();
  EXPECT_TRUE(engine->IsRunning());
  EXPECT_EQ(engine->emulator().filters().size(), 1u);
  EXPECT_TRUE(engine->emulator().muteNextBlock.load());
  backend->Pump(2);
  EXPECT_EQ(backend->blocks(), 6);
  EXPECT_FALSE(engine->emulator().muteNextBlock.load());
  engine->StopStream();
  EXPECT_FALSE(engine->IsRunning());
}

// The device lists are refilled from a fresh start of the audio library
// while nothing plays (a JACK server started since appears), never under
// a running stream.
TEST_F(EmuDialog, IoRefreshWhileStoppedStartsTheAudioLibraryAnew) {
  AddDriver();
  Open();
  EXPECT_EQ(reinitializations, 1);
  dialog->RefreshControls(false);
  EXPECT_EQ(reinitializations, 1);
  dialog->RefreshControls(true);
  EXPECT_EQ(reinitializations, 2);
  dialog->startBtn->click();
  ASSERT_TRUE(dialog->running());
  dialog->RefreshControls(true);
  EXPECT_EQ(reinitializations, 2);
  dialog->startBtn->click();
  dialog->ShowWithGraph();
  EXPECT_EQ(reinitializations, 3);
}

}  // namespace
