// The emulator window's behaviour: refreshing from the engine, designing,
// starting and stopping, the timer (emulator_dialog.cpp builds the window).
#include "emulator_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/document/app_context.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/number_text.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "core/document/update_codes.h"
#include "core/settings/gen_settings.h"
#include "core/support/dpozefilt.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
#include "dsp/emu_design.h"
#include "dsp/processor_edit.h"
#include "emulator_engine.h"
#include "emulator_dialog_shown.h"
#include "emulator_graph.h"
#include "level_meter.h"
#include "loudspeaker/drivers/driver_component.h"
#include "tools/emulator/emu_channels.h"
#include "tools/emulator/emulator_settings_file.h"
#include "core/asking_window.h"
#include "core/wait_cursor.h"
#include "core/window_placement.h"

using namespace emulator_dialog;

namespace {

// Signals stay blocked while the list is emptied and refilled, so no selection handler sees the
// half-built list. The stored index is resolved last because ResolveDeviceIndex needs the final
// count.
void FillList(QComboBox* c, const std::vector<std::string>& items, int stored) {
  const QSignalBlocker block(c);
  c->clear();
  for (const std::string& s : items) c->addItem(QString::fromStdString(s));
  c->setCurrentIndex(ResolveDeviceIndex(stored, c->count()));
}

}  // namespace

QString EmulatorDialog::ShownWavName() const {
  return QFileInfo(QString::fromStdString(engine_.io().fileName)).fileName();
}

// The file is probed before anything is stored, so a refusal leaves io.fileName untouched and the
// field can be set back from it. Once a file is taken, the interval end moves to its length and
// the tables and filters are redone for its rate.
bool EmulatorDialog::TakeWavFile(const std::string& chosen) {
  TEmulatorInOut& io = engine_.io();
  // A refused file is not taken: the file in use, its length and its
  // name in the settings stay, and the field shows them again.
  EmulatorEngine::Refusal refusal;
  if (!engine_.ProbeWavFile(chosen, refusal)) {
    inputFileName->setText(ShownWavName());
    Warn(refusal.message, refusal.caption);
    return false;
  }
  io.fileName = chosen;
  inputFileName->setText(ShownWavName());
  io.intervalEnd.store(io.fileLength);
  // The shadows must follow the atomics here: the next PushShadows would otherwise write the
  // previous file's interval end back over the new one.
  PullShadows();
  ShowIntervals();
  FollowInputRate();
  return true;
}

// --- the service -----------------------------------------------------------------

void EmulatorDialog::ShowWithGraph() {
  // This has to come before UpdateEmulation, because it collects the drivers whose filters are
  // then designed and drawn.
  RefreshControls(true);
  UpdateEmulation();
  if (graph_) {
    graph_->show();
    graph_->raise();
  }
  show();
  raise();
  activateWindow();
}

void EmulatorDialog::HideWithGraph() {
  if (running_) Stop();
  hide();
  if (graph_) graph_->hide();
}

// Fills the controls from the engine, with refreshing_ set meanwhile. With withIo false the input
// and output settings are mostly left alone, and only the driver list and the input pair are
// renewed. The list always returns to its first driver, whatever row was selected before.
void EmulatorDialog::RefreshControls(bool withIo) {
  refreshing_ = true;
  TEmulatorInOut& io = engine_.io();
  if (withIo) {
    const int access = io.waveAccess;
    const bool jack = access == 2;
    // This changes the stored setting too, not just the display: a sample format is kept only for
    // JACK.
    if (!jack) io.sampleFormat = 0;
    {
      const QSignalBlocker block(ioAccess);
      // Access method 0 has no row in the combo and is shown as plain text. The others sit one row
      // lower than their number, so method 2 selects row 1.
      if (access == 0) {
        ioAccess->setEditText("Wave");
      } else {
        ioAccess->setCurrentIndex(access - 1);
      }
    }
    ShowIndex(sampleFormat, io.sampleFormat);
    sampleFormat->setVisible(jack);
    ShowNumber(wdmBufSize, io.activeBackend().bufSize);
    wdmBufSize->setVisible(access != 1);
    bufSizeLabel->setVisible(access != 1);
    wdmNBuf->setVisible(access == 0);
    nBufLabel->setVisible(access == 0);
    ShowNumber(wdmNBuf, io.mmeio.nBufs);
    dsLatency->setVisible(access == 1);
    latencyLabel->setVisible(access == 1);
    // Each access method has its own settings record, so the edit is bound again to the active
    // one. Left alone, it would keep changing the record of the method used before.
    dsLatency->setRef(&io.activeBackend().minLatency);
    logicalChBox->setTitle(jack ? "Physical ch mapping" : "Logical ch mapping");
    mapL->setToolTip(jack ? "Map left channel to physical channel ..." : "Map left channel to logical channel ...");
    mapR->setToolTip(jack ? "Map right channel to physical channel ..." : "Map right channel to logical channel ...");
    cpu->setVisible(access != 0);
    cpuT->setVisible(access != 0);
    for (int k = 0; k < kMeters; ++k) {
      mapCombos[static_cast<std::size_t>(k)]->setVisible(!jack);
      mapLabels[static_cast<std::size_t>(k)]->setVisible(!jack);
      // Row 0 stands for a stored -1, hence the shift by one: channel 0 shows row 1 and channel 3
      // shows row 4.
      ShowIndex(mapCombos[static_cast<std::size_t>(k)], io.activeBackend().outPhyCh[static_cast<std::size_t>(k)] + 1);
    }
    // Both the window's flag and the engine's own state must say that nothing plays. The backend
    // is fetched and the lists are read only after this call.
    if (hooks_.reinitializeAudio && !running_ && !engine_.IsRunning()) hooks_.reinitializeAudio();
    AudioBackend& backend = engine_.backend();
    FillList(wdmOutputDevice, backend.OutputDevices(), io.activeBackend().outDeviceNum);
    FillList(inputDevice, backend.InputDevices(), io.activeBackend().inDeviceNum);
  }
  {
    // With the list's signals blocked, setCurrentRow below triggers no handler, which is why
    // ShowDriverSettings is called explicitly at the end.
    const QSignalBlocker block(emulateList);
    emulateList->clear();
    if (TGenFilter* d = Design()) engine_.CollectDrivers(*d);
    else engine_.PauseStream();
    // Rows are made in the order of filters(), one per filter. SelectedFilter relies on this, as
    // it uses the row number as an index into the same list.
    const auto& list = engine_.emulator().filters();
    for (TDPoZeFilt* f : list) {
      auto* item = new QListWidgetItem(QString::fromStdString(f->owner ? f->owner->nickName : std::string()),
                                       emulateList);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(f->active ? Qt::Checked : Qt::Unchecked);
    }
    if (!list.empty()) emulateList->setCurrentRow(0);
    noDriversNote->setVisible(list.empty());
    // Compute designs the listed drivers' filters: with none it has nothing
    // to do, and says so.
    ComputeBtn->setEnabled(!list.empty());
    ComputeBtn->setToolTip(list.empty() ? noDriversNote->text() : QString());
  }
  ShowIndex(asioIn, io.activeBackend().inputPair);
  refreshing_ = false;
  ShowDriverSettings(withIo);
}

// Binds the edits and check boxes directly to the selected filter's fields, so an edit changes the
// filter itself. It must run again whenever the selection or the driver list changes.
void EmulatorDialog::ShowDriverSettings(bool withIo) {
  // The earlier flag is kept and restored, so a call made during a larger refresh does not end
  // that refresh's protection.
  const bool wasRefreshing = refreshing_;
  refreshing_ = true;
  TEmulatorInOut& io = engine_.io();
  if (withIo) {
    const auto input = static_cast<EmuInput>(io.emulatorInput);
    const bool file = input == EmuInput::File;
    const bool device = input == EmuInput::Device;
    const bool jack = io.waveAccess == 2;
    for (QWidget* w : std::initializer_list<QWidget*>{inputFileName, fileLabel, wavFileBrowse, interval1, interval2,
                                                       interval1Label, interval2Label, intervalP})
      w->setVisible(file);
    inputDevice->setVisible(device && !jack);
    asioIn->setVisible(device && jack);
    asioInLabel->setVisible(device && jack);
    inputFs->setVisible(!file);
    inputFsLabel->setVisible(!file);
  }
  TDPoZeFilt* f = SelectedFilter();
  if (!f) {
    // The bindings are addresses inside a filter. They are dropped when no driver is selected, or
    // the controls would go on pointing at the previous filter's fields.
    for (TEditNum* e : {C, R, L, delay, protNetFreq}) e->unbind();
    for (TICheckBox* b : {useAmpW, useIter, protNet, useDS}) b->setRef(nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{mapL, mapR, filterType, N, NC, C, R, L}) w->setEnabled(false);
    refreshing_ = wasRefreshing;
    return;
  }
  C->setEnabled(true);
  R->setEnabled(true);
  L->setEnabled(true);
  C->setRef(&f->Ccap);
  R->setRef(&f->Rres);
  L->setRef(&f->Lind);
  useAmpW->setRef(&f->useAmpW);
  useIter->setRef(&f->useIter);
  delay->setRef(&f->delay);
  protNet->setRef(&f->protNet);
  protNetFreq->setRef(&f->prot_NetFreq);
  useDS->setRef(&f->useDS);
  // Type 1 uses the length in NC; other types use the order in N together with the two fit
  // options, so only the matching controls are visible.
  const bool fir = f->filterType == 1;
  ShowIndex(filterType, f->filterType);
  ShowNumber(N, f->N_IIR);
  ShowNumber(NC, f->N_CIRC);
  N->setVisible(!fir);
  NC->setVisible(fir);
  useAmpW->setVisible(!fir);
  useIter->setVisible(!fir);
  // A channel that is not mapped has no row of its own and is shown as row 0; the filter's stored
  // value stays as it is.
  ShowIndex(mapL, TDPoZeFilt::IsMapped(f->mapL) ? f->mapL : 0);
  ShowIndex(mapR, TDPoZeFilt::IsMapped(f->mapR) ? f->mapR : 0);
  mapL->setEnabled(true);
  mapR->setEnabled(true);
  // These were disabled if no driver was selected before, so they are enabled again here, but not
  // during playback, when SetRunningLook has locked them.
  for (QWidget* w : std::initializer_list<QWidget*>{filterType, N, NC}) w->setEnabled(!running_);
  refreshing_ = wasRefreshing;
}

void EmulatorDialog::FollowInputRate() {
  // UpdateEmulation also builds the tables, but not when it returns early for want of a graph or
  // drivers. Building them here keeps them in step with the rate in those cases too.
  if (TGenFilter* d = Design()) engine_.BuildFreqTables(*d);
  UpdateEmulation();
}

// Designs the filters of all collected drivers and then draws their curves. Without a graph window
// it returns before designing; without a design, settings or drivers it empties the graph and
// shows a note instead.
void EmulatorDialog::UpdateEmulation() {
  TGenFilter* design = Design();
  EmulatorGraph* graph = graph_.data();
  if (!graph) return;
  if (!design || engine_.emulator().filters().empty() || !design->settings) {
    graph->magnitude.Clear();
    graph->phase.Clear();
    graph->SetEmptyNote(!design ? "No design to emulate."
                                : "No driver in the design: nothing to emulate.");
    graph->Redraw(design ? design->settings : nullptr);
    return;
  }
  graph->SetEmptyNote({});
  WaitCursor wait;
  if (hooks_.modifiedChanged) hooks_.modifiedChanged();
  // Every design starts from a fresh target.
  for (TDPoZeFilt* f : engine_.emulator().filters())
    if (auto* measured = dynamic_cast<TDriverComponent*>(f->owner)) measured->ComputeProtNetFactor();
  // The order matters: protection factors and frequency tables are inputs of the design, so both
  // are renewed before DesignFilters runs.
  engine_.BuildFreqTables(*design);
  // A failed design is reported and the work goes on, so the graph is still redrawn.
  for (const std::string& failure : engine_.emulator().DesignFilters()) Warn(failure, kCaption);
  TCurve* mags[TCurves::kSlots] = {};
  TCurve* phases[TCurves::kSlots] = {};
  int magCount = 0;
  int phaseCount = 0;
  for (TDPoZeFilt* f : engine_.emulator().filters()) {
    // Room for two more magnitude curves is required before a driver is added. Drivers beyond that
    // are still designed but not drawn.
    if (magCount + 2 > TCurves::kSlots) break;
    f->AddMagCurves(mags, magCount);
    f->AddPhaseCurves(phases, phaseCount);
  }
  graph->magnitude.Clear();
  graph->phase.Clear();
  for (int k = 0; k < magCount; ++k) graph->magnitude.Add(mags[k]);
  for (int k = 0; k < phaseCount; ++k) graph->phase.Add(phases[k]);
  // The level axis over the displayed range, below 0.95 fs.
  const TGenSettings& s = *design->settings;
  PlotWindow window = dialogPlotWindow(s);
  // At a sample rate of 48000 the limit is 45600, and the window's upper end moves down until its
  // frequency lies below that. The step is at least 1, so the loop ends even if GetFreqStep gives
  // 0, and the check against count keeps the index inside s.f.
  const double limit = 0.95 * engine_.io().GetSampleRate();
  const int count = std::min<int>(GetFreqPointCount(), static_cast<int>(s.f.size()));
  while (window.to > window.from && window.to < count && s.f[static_cast<std::size_t>(window.to)] >= limit)
    window.to -= std::max(1, GetFreqStep());
  fitDialogPlot(graph->magnitude, graph->phase, s, window);
  graph->Redraw(&s);
}

// Handles a change in a bound control. The edits have written only to the shadows, so these are
// pushed first; the interval cases then correct the atomics and pull them back. Every code ends in
// a new design.
void EmulatorDialog::OnParamChanged(int code) {
  PushShadows();
  MarkModified();
  TEmulatorInOut& io = engine_.io();
  if (code == kCable) {
    // Done here for the selected driver because UpdateEmulation skips it when there is no graph.
    if (auto* measured = dynamic_cast<TDriverComponent*>(SelectedFilter() ? SelectedFilter()->owner : nullptr))
      measured->ComputeProtNetFactor();
  }
  if (code == kIntervalEnd) {
    // The end is held between the start and the file length. With a start of 5 and a length of 30,
    // typing 40 gives 30 and typing 2 gives 5.
    io.intervalEnd.store(std::max(std::min(io.intervalEnd.load(), io.fileLength), io.intervalStart.load()));
    PullShadows();
    ShowIntervals();
  }
  if (code == kIntervalStart) {
    // A start beyond the end is pulled back to it: with an end of 10, typing 12 gives 10. The play
    // position then jumps to the new start.
    io.intervalStart.store(std::min(io.intervalStart.load(), io.intervalEnd.load()));
    io.playPos.store(io.intervalStart.load());
    // Without this the shadow would keep the uncorrected number, and the next PushShadows would
    // store it again.
    PullShadows();
    ShowIntervals();
  }
  UpdateEmulation();
}

// --- start, stop, timer -------------------------------------------------------------

void EmulatorDialog::Start() {
  // The audio side reads the atomics, not the shadows, so they have to be current before the
  // stream opens.
  PushShadows();
  EmulatorEngine::Refusal refusal;
  std::vector<std::string> failures;
  // Design failures can come with either outcome. On a refusal they are shown ahead of its reason
  // and the window stays stopped; otherwise they are only warnings and playback goes on.
  if (!engine_.Start(refusal, &failures)) {
    for (const std::string& failure : failures) Warn(failure, kCaption);
    Warn(refusal.message, refusal.caption);
    return;
  }
  for (const std::string& failure : failures) Warn(failure, kCaption);
  running_ = true;
  highLoadTicks_ = 0;
  SetRunningLook(true);
}

void EmulatorDialog::Stop() {
  // With the flag cleared first, any later TimerTick takes its idle branch and does not call Stop
  // again.
  running_ = false;
  engine_.StopStream();
  SetRunningLook(false);
}

void EmulatorDialog::SetRunningLook(bool running) {
  startBtn->setText(running ? "Stop" : "Start");
  startBtn->setStyleSheet(running ? "color: red;" : "color: green;");
  // These settings are fixed while a stream runs. Disabling wdmGroup also disables every control
  // inside it. C, R, L, mapL and mapR are not in this list.
  for (QWidget* w : std::initializer_list<QWidget*>{NC, filterType, N, inputType, wdmGroup, ioAccess, inputFs, asioIn,
                                                     asioInLabel, wavFileBrowse, inputFileName, sampleFormat})
    w->setEnabled(!running);
}

void EmulatorDialog::TimerTick() {
  TEmulatorInOut& io = engine_.io();
  // The position travels one way, from the audio side to the field; PushShadows leaves it out.
  playPosShadow_ = io.playPos.load();
  intervalP->setValue();
  // Covers both a stopped window and a stream that has ended while running_ is still set. In the
  // second case Stop brings the button and the locked controls back in line.
  if (!running_ || !engine_.IsRunning()) {
    for (MeterWidget* m : meters) m->SetLines({});
    cpu->SetLines({});
    cpu->setToolTip("CPU load");
    cpuT->clear();
    if (running_) Stop();  // the stream ended on its own
    return;
  }
  for (int k = 0; k < kMeters; ++k)
    meters[static_cast<std::size_t>(k)]->SetLines(
        LevelMeterLines(engine_.emulator().output().channels[k].level.load(), kMeterHeight));
  // Access method 0 counts as no load, so the guard below cannot stop it. Other readings are
  // capped at 1, which is 100%.
  const double load = io.waveAccess == 0 ? 0.0 : std::min(1.0, engine_.CpuLoad());
  cpu->SetLines(CpuMeterLines(load, kMeterHeight));
  cpu->setToolTip(QString::fromStdString(PrintfText("CPU load %2.0f%%", 100 * load)));
  cpuT->setText(QString::fromStdString(FixedText(100 * load, 2, 0)));
  // The audio side's flags: a block size the FIR was not designed for, and
  // a filter that produced invalid samples.
  bool mismatch = false;
  for (TDPoZeFilt* f : engine_.emulator().filters()) {
    // exchange reads and clears the flag in one step, so one raised by the audio thread at that
    // moment is not lost.
    if (f->blockMismatch.exchange(false)) mismatch = true;
    if (f->invalidSamples.exchange(false)) {
      {
        // The reset needs the emulator's lock because the audio side works on the same filter
        // state. The inner block releases it before the warning, so processing does not wait for
        // the user to answer.
        std::lock_guard<std::recursive_mutex> hold(engine_.emulator().lock());
        f->ResetState();
      }
      const std::string name = f->owner ? f->owner->nickName : std::string();
      Warn("Filter of \"" + name + "\" produced invalid samples and was reset", kCaption);
    }
  }
  // One redesign after the loop serves all filters, however many reported a mismatch.
  if (mismatch) UpdateEmulation();
  if (load > kCpuLimit) {
    // Six ticks of 100 ms make about 0.6 s of overload. Five ticks at 0.85 followed by one at 0.7
    // start the count again, so short peaks do not stop playback.
    if (++highLoadTicks_ >= kCpuTicks) {
      highLoadTicks_ = 0;
      // The stream is stopped before the message appears, so the overload does not last while the
      // message is open.
      Stop();
      Warn("CPU load too high", "");
    }
  } else {
    highLoadTicks_ = 0;
  }
}

// --- helpers ------------------------------------------------------------------------

bool EmulatorDialog::event(QEvent* e) {
  // Notifications from bound controls carry a Code and go to OnParamChanged; other update messages
  // redraw the graph if their graph bit is set. Update events end here even when neither case
  // applies.
  if (e->type() == UpdateEvent::EventType()) {
    auto* u = static_cast<UpdateEvent*>(e);
    if (u->message() == WM_UPDATE_NOTIFY2) {
      OnParamChanged(u->code());
    } else if ((u->code() & UPD_GRAPHS) && graph_) {
      graph_->Redraw(nullptr);
    }
    return true;
  }
  return EmulatorWindowBase::event(e);
}

void EmulatorDialog::closeEvent(QCloseEvent* event) {
  DropTypedText(*this);
  if (graph_) graph_->hide();
  if (running_) Stop();
  // The values saved are the engine's own, read after the stream has stopped. An empty path means
  // nothing is saved.
  if (!hooks_.settingsPath.empty()) SaveEmulatorSettings(hooks_.settingsPath, engine_.io(), context_.prompter());
  event->accept();
}

void EmulatorDialog::OutputSettingsClick() {
  outputShown_ = !outputShown_;
  wdmGroup->setVisible(outputShown_);
  outputSettingsBtn->setText(outputShown_ ? "<<<<<" : "Output settings >>");
}

TDPoZeFilt* EmulatorDialog::SelectedFilter() const {
  const auto& list = engine_.emulator().filters();
  const int row = emulateList->currentRow();
  // currentRow is -1 when nothing is selected, which gives nullptr. The upper check covers a
  // filter list that has become shorter than the rows shown.
  return row >= 0 && row < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(row)] : nullptr;
}

// The result is null both when no hook is set and when the hook has no design, so callers must
// check it.
TGenFilter* EmulatorDialog::Design() const { return hooks_.design ? hooks_.design() : nullptr; }

void EmulatorDialog::MarkModified() {
  if (TGenFilter* d = Design()) d->modified = true;
  if (hooks_.modifiedChanged) hooks_.modifiedChanged();
}

// setValue without an argument makes an edit show its bound variable again, so the shadows must be
// up to date before this call.
void EmulatorDialog::ShowIntervals() {
  interval1->setValue();
  interval2->setValue();
  intervalP->setValue();
}

// The edits need plain variables to bind to, while the audio side shares atomics; this copies from
// the atomics to the shadows and refreshes the fields. Call it after changing an atomic directly.
void EmulatorDialog::PullShadows() {
  const TEmulatorInOut& io = engine_.io();
  gainShadow_ = io.gain.load();
  intervalStartShadow_ = io.intervalStart.load();
  intervalEndShadow_ = io.intervalEnd.load();
  playPosShadow_ = io.playPos.load();
  marginShadow_ = io.fftCausalMargin.load();
  for (TEditNum* e : {gain, interval1, interval2, intervalP, fftCausalMargin}) e->setValue();
}

// The reverse of PullShadows, without the play position: storing that shadow would throw playback
// back to where it was at the last tick.
void EmulatorDialog::PushShadows() {
  TEmulatorInOut& io = engine_.io();
  io.gain.store(gainShadow_);
  io.intervalStart.store(intervalStartShadow_);
  io.intervalEnd.store(intervalEndShadow_);
  io.fftCausalMargin.store(marginShadow_);
}

void EmulatorDialog::Warn(const std::string& text, const std::string& caption) {
  context_.prompter().warning(text, caption);
}
