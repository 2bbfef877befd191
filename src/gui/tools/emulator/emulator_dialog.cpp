// The emulator window: its groups of controls and their wiring
// (emulator_dialog_logic.cpp: what they do).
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

// The handlers read these texts back with toInt(), so each entry must stay a plain whole number
// without a unit or a thousands separator.
const QStringList kRates{"32000", "44100", "48000", "64000", "88200", "96000"};
const QStringList kBlockSizes{"256", "512", "1024", "2048", "4096"};

// A combo whose lineEdit() is used, as Connect() does for ioAccess and sampleFormat, must be made
// with editable true, since lineEdit() is null otherwise.
QComboBox* Combo(QWidget* parent, const QStringList& items, bool editable = false) {
  auto* c = new QComboBox(parent);
  c->setEditable(editable);
  c->addItems(items);
  return c;
}

// Both ends are included: Numbers(4, 30) gives 27 texts, "4" at index 0 and "30" at index 26.
// Index and number differ unless the list starts at 0, so callers must know which of the two they
// store.
QStringList Numbers(int from, int to) {
  QStringList list;
  for (int k = from; k <= to; ++k) list << QString::number(k);
  return list;
}

TEditNum* Number(QWidget* parent, const char* fmt, double min, double max, double step, double bigStep,
                 EMode mode = EMode::Additive) {
  auto* e = new TEditNum(parent);
  e->init(fmt, min, max, step, bigStep, mode);
  e->setFixedWidth(70);
  return e;
}

// A field of a value with one description, the file reader's too.
TEditNum* Number(QWidget* parent, const ValueDescription& description) {
  auto* e = new TEditNum(parent);
  e->init(description);
  e->setFixedWidth(70);
  return e;
}

}  // namespace

// The order matters here: the three groups are built first because the layout and Connect() use
// their controls, then the stored settings are shown, then the emulation is updated, and the timer
// starts last so that no tick meets a half-filled window.
EmulatorDialog::EmulatorDialog(QWidget* owner, EmulatorEngine& engine, AppContext& context, Hooks hooks)
    : EmulatorWindowBase(owner, Qt::Tool | Qt::WindowStaysOnTopHint),
      engine_(engine),
      context_(context),
      hooks_(std::move(hooks)) {
  setWindowTitle(kCaption);
  if (owner) PlaceWindowAt(*this, owner->pos() + QPoint(100, 100));
  auto* row = new QHBoxLayout(this);
  BuildDriverGroup();
  BuildInputGroup();
  BuildOutputGroup();
  // The driver group has no member of its own and is found by the object name that
  // BuildDriverGroup() gives it; the two names must stay equal, or findChild returns null.
  row->addWidget(findChild<QGroupBox*>("driverGroup"), 0, Qt::AlignTop);
  row->addWidget(inputGroup, 0, Qt::AlignTop);
  row->addWidget(wdmGroup, 0, Qt::AlignTop);
  // The window is held to its layout's size hint, so it grows and shrinks by itself when a group
  // is shown or hidden and the user cannot resize it.
  row->setSizeConstraint(QLayout::SetFixedSize);
  wdmGroup->hide();
  // The graph's parent is the owner, not this window, so Qt's deletion of children does not reach
  // it from here and the destructor deletes it explicitly.
  graph_ = new EmulatorGraph(owner);
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  Connect();
  // Filling a control can raise the same signals as a user's edit. Handlers that test refreshing_
  // return at once while it is set, so stored values are not written back or refreshed again
  // halfway through.
  refreshing_ = true;
  ShowIndex(inputType, engine_.io().emulatorInput);
  // waveAccess counts from 1 for the listed methods: 1 is ALSA at index 0, 2 is JACK at index 1.
  // The value 0 has no list entry; max() keeps it from becoming index -1, and the next line then
  // puts its name into the edit field.
  ShowIndex(ioAccess, std::max(0, engine_.io().waveAccess - 1));
  if (engine_.io().waveAccess == 0) ioAccess->setEditText("Wave");
  ShowNumber(inputFs, engine_.io().fs_);
  ShowNumber(asioNCh, engine_.io().paasio.nOut);
  refreshing_ = false;
  inputFileName->setText(ShownWavName());
  PullShadows();
  RefreshControls(true);
  // A chosen file's header gives the interval's end.
  if (engine_.io().emulatorInput == static_cast<int>(EmuInput::File)) {
    EmulatorEngine::Refusal refusal;
    if (engine_.ProbeWavFile(engine_.io().fileName, refusal)) {
      // The interval edits show this window's shadow values, not the engine's own, so the new end
      // has to be pulled into the shadows before ShowIntervals(). If the probe fails, the stored
      // end stays and the refusal is not used here.
      engine_.io().intervalEnd.store(engine_.io().fileLength);
      PullShadows();
      ShowIntervals();
    }
  }
  UpdateEmulation();
  timer_->start();
  // Beside the emulator window: transient for the main window, the graph
  // stays above it, and put where the window manager chose (the main
  // window's own place) it hid the main window's menus and lists.
  layout()->activate();  // the size it shows with, which the place beside it needs
  PlaceWindowBeside(*graph_, *this);
  graph_->show();
}

// The engine may be gone by now (the main window deletes its children
// last): a running stream was stopped when the window was hidden.
EmulatorDialog::~EmulatorDialog() { delete graph_.data(); }

QWidget* EmulatorDialog::graphWindow() const { return graph_; }

// --- building ------------------------------------------------------------------

void EmulatorDialog::BuildDriverGroup() {
  auto* box = new QGroupBox("Drivers", this);
  box->setObjectName("driverGroup");
  auto* grid = new QGridLayout(box);
  emulateList = new QListWidget(box);
  emulateList->setFixedSize(200, 120);
  grid->addWidget(emulateList, 0, 0, 1, 4);
  // An empty list says why, in the list itself.
  noDriversNote = new QLabel("No driver in the design to emulate.", emulateList->viewport());
  // The note lies over the list's viewport and is not a list item, so it takes up no row and row
  // numbers can still serve as indexes into the emulator's filters.
  noDriversNote->setWordWrap(true);
  noDriversNote->setAlignment(Qt::AlignCenter);
  noDriversNote->setForegroundRole(QPalette::PlaceholderText);
  (new QVBoxLayout(emulateList->viewport()))->addWidget(noDriversNote);
  // The chosen index is stored as the filter's filterType, so the order is part of the data: 0 is
  // IIR, 1 is circular convolution. New entries belong at the end.
  filterType = Combo(box, {"IIR", "Circular convolution"});
  grid->addWidget(new QLabel("Filter", box), 1, 0);
  grid->addWidget(filterType, 1, 1, 1, 3);
  // Two counts share this row: N sets N_IIR and NC sets N_CIRC. Both are stored by their text, so
  // entries may be added or reordered freely as long as they are whole numbers.
  N = Combo(box, Numbers(4, 30));
  NC = Combo(box, {"8192", "16384", "32768", "65536"});
  grid->addWidget(new QLabel("Order / taps", box), 2, 0);
  grid->addWidget(N, 2, 1);
  grid->addWidget(NC, 2, 2, 1, 2);
  C = Number(box, TDPoZeFilt::kCcap);
  R = Number(box, TDPoZeFilt::kRres);
  L = Number(box, TDPoZeFilt::kLind);
  grid->addWidget(new QLabel("C (uF)", box), 3, 0);
  grid->addWidget(C, 3, 1);
  grid->addWidget(new QLabel("R (ohm)", box), 4, 0);
  grid->addWidget(R, 4, 1);
  grid->addWidget(new QLabel("L (uH)", box), 5, 0);
  grid->addWidget(L, 5, 1);
  useAmpW = new TICheckBox("Amplitude weighting", box);
  useIter = new TICheckBox("Iterative fit algorithm", box);
  grid->addWidget(useAmpW, 6, 0, 1, 4);
  grid->addWidget(useIter, 7, 0, 1, 4);
  delay = Number(box, TDPoZeFilt::kDelay);
  protNet = new TICheckBox("Protection network", box);
  protNetFreq = Number(box, TDPoZeFilt::kProtNetFreq);
  useDS = new TICheckBox("Downsampled filter", box);
  // These four are in no layout, so without hide() they would appear on top of each other in the
  // box's corner. They still exist and are wired below like the visible controls.
  for (QWidget* w : std::initializer_list<QWidget*>{delay, protNet, protNetFreq, useDS}) w->hide();
  QStringList maps{"Null"};
  // With "Null" in front, index and number agree: entry "3" is at index 3. The map handlers rely
  // on this and store the index itself.
  maps << Numbers(1, 10);
  mapL = Combo(box, maps);
  mapR = Combo(box, maps);
  grid->addWidget(new QLabel("Left", box), 8, 0);
  grid->addWidget(mapL, 8, 1);
  grid->addWidget(new QLabel("Right", box), 8, 2);
  grid->addWidget(mapR, 8, 3);
  ComputeBtn = new QPushButton("Compute", box);
  grid->addWidget(ComputeBtn, 9, 0, 1, 2);
  // Edits report to this window by message, and the code tells it what kind of change came: the
  // three cable values send kCable, while the fields and check boxes below send kRedesign.
  C->setNotifyParent(this, WM_UPDATE_NOTIFY2, kCable, 0);
  R->setNotifyParent(this, WM_UPDATE_NOTIFY2, kCable, 0);
  L->setNotifyParent(this, WM_UPDATE_NOTIFY2, kCable, 0);
  for (TEditNum* e : {delay, protNetFreq}) e->setNotifyParent(this, WM_UPDATE_NOTIFY2, kRedesign, 0);
  for (TICheckBox* b : {useAmpW, useIter, protNet, useDS}) b->setNotifyParent(this, WM_UPDATE_NOTIFY2, kRedesign, 0);
}

void EmulatorDialog::BuildInputGroup() {
  inputGroup = new QGroupBox("Input", this);
  auto* grid = new QGridLayout(inputGroup);
  // The index is stored unchanged as emulatorInput and compared with EmuInput values, so this
  // order must follow that enumeration.
  inputType = Combo(inputGroup, {"File", "Wave", "Cal."});
  grid->addWidget(new QLabel("Input", inputGroup), 0, 0);
  grid->addWidget(inputType, 0, 1, 1, 2);
  fileLabel = new QLabel("File", inputGroup);
  inputFileName = new QLineEdit(inputGroup);
  inputFileName->setToolTip("A WAV file: its path, confirmed with Enter, or Browse");
  wavFileBrowse = new QPushButton("Browse", inputGroup);
  grid->addWidget(fileLabel, 1, 0);
  grid->addWidget(inputFileName, 1, 1);
  grid->addWidget(wavFileBrowse, 1, 2);
  interval1 = Number(inputGroup, "%2.1f", 0, 1000, 0.1, 1);
  interval2 = Number(inputGroup, "%2.1f", 0, 1000, 0.1, 1);
  intervalP = Number(inputGroup, "%2.1f", 0, 1000, 0.1, 1);
  // This field only displays: it is disabled and, unlike the start and end fields, has no notify
  // parent, so it never reports an edit.
  intervalP->setEnabled(false);
  interval1Label = new QLabel("Start (s)", inputGroup);
  interval2Label = new QLabel("End (s)", inputGroup);
  grid->addWidget(interval1Label, 2, 0);
  grid->addWidget(interval1, 2, 1);
  grid->addWidget(interval2Label, 3, 0);
  grid->addWidget(interval2, 3, 1);
  grid->addWidget(intervalP, 3, 2);
  inputDevice = new QComboBox(inputGroup);
  grid->addWidget(inputDevice, 4, 0, 1, 3);
  asioInLabel = new QLabel("Inputs", inputGroup);
  QStringList pairs;
  // Pair p covers channels 2p+1 and 2p+2: p = 0 reads "1 & 2", p = 14 reads "29 & 30". The handler
  // stores p, not a channel number.
  for (int p = 0; p < 15; ++p) pairs << QString("%1 & %2").arg(2 * p + 1).arg(2 * p + 2);
  asioIn = Combo(inputGroup, pairs);
  grid->addWidget(asioInLabel, 5, 0);
  grid->addWidget(asioIn, 5, 1);
  inputFs = Combo(inputGroup, kRates);
  inputFsLabel = new QLabel("Rate", inputGroup);
  grid->addWidget(inputFsLabel, 6, 0);
  grid->addWidget(inputFs, 6, 1);
  gain = new TEditNum(inputGroup);
  // Set up by hand because Number() can only call init(); the width repeats the one Number()
  // gives, so the column stays even.
  gain->init20Log10("%2.1f", -200, 200, 0.1, 2);
  gain->setFixedWidth(70);
  fftCausalMargin = Number(inputGroup, "%2.0f", 128, 2048, 128, 512);
  grid->addWidget(new QLabel("Gain (dB)", inputGroup), 7, 0);
  grid->addWidget(gain, 7, 1);
  grid->addWidget(new QLabel("Causal margin", inputGroup), 8, 0);
  grid->addWidget(fftCausalMargin, 8, 1);
  startBtn = new QPushButton("Start", inputGroup);
  outputSettingsBtn = new QPushButton("Output settings >>", inputGroup);
  grid->addWidget(startBtn, 9, 0);
  grid->addWidget(outputSettingsBtn, 9, 1, 1, 2);
  auto* meterRow = new QHBoxLayout;
  for (int k = 0; k < kMeters; ++k) {
    meters[static_cast<std::size_t>(k)] = new MeterWidget(8, kMeterHeight, inputGroup);
    meterRow->addWidget(meters[static_cast<std::size_t>(k)]);
  }
  meterRow->addSpacing(8);
  cpu = new MeterWidget(12, kMeterHeight, inputGroup);
  cpu->setToolTip("CPU load");
  meterRow->addWidget(cpu);
  cpuT = new QLabel(inputGroup);
  // The fixed width keeps a changing load text from altering the size hint, which would resize the
  // whole window through its SetFixedSize layout.
  cpuT->setFixedWidth(24);
  meterRow->addWidget(cpuT);
  meterRow->addStretch();
  grid->addLayout(meterRow, 10, 0, 1, 3);
  interval1->setNotifyParent(this, WM_UPDATE_NOTIFY2, kIntervalStart, 0);
  interval2->setNotifyParent(this, WM_UPDATE_NOTIFY2, kIntervalEnd, 0);
  gain->setNotifyParent(this, WM_UPDATE_NOTIFY2, kRedesign, 0);
  fftCausalMargin->setNotifyParent(this, WM_UPDATE_NOTIFY2, kMargin, 0);
  // The fields edit doubles owned by this window, so a typed value does not reach the engine by
  // itself. The notify codes set above tell the window that a shadow has changed and has to be
  // carried over.
  interval1->setRef(&intervalStartShadow_);
  interval2->setRef(&intervalEndShadow_);
  intervalP->setRef(&playPosShadow_);
  gain->setRef(&gainShadow_);
  fftCausalMargin->setRef(&marginShadow_);
}

void EmulatorDialog::BuildOutputGroup() {
  wdmGroup = new QGroupBox("Output", this);
  auto* grid = new QGridLayout(wdmGroup);
  // Editable because access method 0 is shown as text that is not among the entries. The entries'
  // order fixes the stored numbers, index plus one.
  ioAccess = Combo(wdmGroup, {"ALSA", "JACK"}, true);
  sampleFormat = Combo(wdmGroup, {"Int16", "Int24", "Int32", "Float32"}, true);
  grid->addWidget(new QLabel("Access", wdmGroup), 0, 0);
  grid->addWidget(ioAccess, 0, 1);
  grid->addWidget(sampleFormat, 0, 2);
  wdmOutputDevice = new QComboBox(wdmGroup);
  wdmOutputDevice->setMinimumWidth(200);
  grid->addWidget(wdmOutputDevice, 1, 0, 1, 3);
  bufSizeLabel = new QLabel("Block size", wdmGroup);
  wdmBufSize = Combo(wdmGroup, kBlockSizes);
  grid->addWidget(bufSizeLabel, 2, 0);
  grid->addWidget(wdmBufSize, 2, 1);
  nBufLabel = new QLabel("Buffers", wdmGroup);
  wdmNBuf = Combo(wdmGroup, Numbers(3, 9));
  grid->addWidget(nBufLabel, 3, 0);
  grid->addWidget(wdmNBuf, 3, 1);
  latencyLabel = new QLabel("Latency (ms)", wdmGroup);
  dsLatency = Number(wdmGroup, "%2.0f", 10, 1000, 10, 100);
  grid->addWidget(latencyLabel, 4, 0);
  grid->addWidget(dsLatency, 4, 1);
  // Kept hidden and outside the grid, but the constructor still shows the stored output count in
  // it and Connect() still wires it.
  asioNCh = Combo(wdmGroup, {"2", "4", "6", "8", "10"});
  asioNCh->hide();
  logicalChBox = new QGroupBox("Logical ch mapping", wdmGroup);
  auto* maps = new QGridLayout(logicalChBox);
  QStringList positions;
  for (const char* t : kSpeakerTexts) positions << t;
  for (int k = 0; k < kMeters; ++k) {
    auto* label = new QLabel(QString::number(k + 1), logicalChBox);
    auto* combo = Combo(logicalChBox, positions);
    combo->setToolTip(QString("Map logical output %1 to physical output ....").arg(k + 1));
    mapLabels[static_cast<std::size_t>(k)] = label;
    mapCombos[static_cast<std::size_t>(k)] = combo;
    // Five channels fill a column, each taking a label cell and a combo cell: k = 7 lands in row
    // 2, with its label in column 2 and its combo in column 3.
    maps->addWidget(label, k % 5, 2 * (k / 5));
    maps->addWidget(combo, k % 5, 2 * (k / 5) + 1);
  }
  grid->addWidget(logicalChBox, 5, 0, 1, 3);
}

// QComboBox::activated comes only from the user's choice, so handlers on it alone need no
// refreshing_ test. The list's signals and editingFinished can also come from the program's own
// changes, and their handlers do test it. Call this once, after the groups are built; a second
// call would run each handler twice.
void EmulatorDialog::Connect() {
  connect(timer_, &QTimer::timeout, this, &EmulatorDialog::TimerTick);
  connect(ComputeBtn, &QPushButton::clicked, this, [this] { UpdateEmulation(); });
  connect(startBtn, &QPushButton::clicked, this, [this] { running_ ? Stop() : Start(); });
  connect(outputSettingsBtn, &QPushButton::clicked, this, &EmulatorDialog::OutputSettingsClick);
  connect(emulateList, &QListWidget::currentRowChanged, this, [this] {
    if (!refreshing_) ShowDriverSettings(false);
  });
  connect(emulateList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // itemChanged is raised for any change to an item, its text included, and so also while the
    // list is being filled.
    if (refreshing_) return;
    const int row = emulateList->row(item);
    const auto& list = engine_.emulator().filters();
    if (row < 0 || row >= static_cast<int>(list.size())) return;
    {
      // The filter is changed under the emulator's lock, and the inner braces release it before
      // UpdateEmulation() runs, so the lock is held for the assignment alone. The handlers below
      // follow the same pattern.
      std::lock_guard<std::recursive_mutex> hold(engine_.emulator().lock());
      list[static_cast<std::size_t>(row)]->active = item->checkState() == Qt::Checked;
    }
    UpdateEmulation();
    MarkModified();
    ShowDriverSettings(false);
  });
  connect(filterType, &QComboBox::activated, this, [this](int index) {
    TDPoZeFilt* f = SelectedFilter();
    if (!f) return;
    {
      std::lock_guard<std::recursive_mutex> hold(engine_.emulator().lock());
      f->filterType = static_cast<unsigned char>(index);
    }
    ShowDriverSettings(false);
    MarkModified();
    UpdateEmulation();
    // The design may have mended the order (an FIR leaves its FFT size there).
    ShowDriverSettings(false);
  });
  // One handler serves both count combos; the member pointer says which field to write. The inner
  // lambda captures combo and field by value because it outlives this call. The filter is looked
  // up at each choice, so the count goes to the driver selected then, or nowhere if there is none.
  auto setCount = [this](QComboBox* combo, int TDPoZeFilt::*field) {
    connect(combo, &QComboBox::activated, this, [this, combo, field] {
      TDPoZeFilt* f = SelectedFilter();
      if (!f) return;
      {
        std::lock_guard<std::recursive_mutex> hold(engine_.emulator().lock());
        f->*field = combo->currentText().toInt();
      }
      MarkModified();
      UpdateEmulation();
    });
  };
  setCount(N, &TDPoZeFilt::N_IIR);
  setCount(NC, &TDPoZeFilt::N_CIRC);
  // Like setCount, but it stores the index, where 0 is "Null", and only marks the design modified:
  // no UpdateEmulation() follows a changed map.
  auto setMap = [this](QComboBox* combo, int TDPoZeFilt::*field) {
    connect(combo, &QComboBox::activated, this, [this, combo, field] {
      TDPoZeFilt* f = SelectedFilter();
      if (!f) return;
      {
        std::lock_guard<std::recursive_mutex> hold(engine_.emulator().lock());
        f->*field = combo->currentIndex();
      }
      MarkModified();
    });
  };
  setMap(mapL, &TDPoZeFilt::mapL);
  setMap(mapR, &TDPoZeFilt::mapR);
  connect(inputType, &QComboBox::activated, this, [this](int index) {
    engine_.io().emulatorInput = index;
    ShowDriverSettings(true);
  });
  connect(inputFs, &QComboBox::activated, this, [this] {
    engine_.io().fs_ = inputFs->currentText().toInt();
    FollowInputRate();
  });
  // The access method: a listed item is ALSA or JACK; any other typed text
  // is the wave back end.
  auto accessChanged = [this] {
    // editingFinished also comes when the field loses focus, which a refresh can cause; without
    // this test, RefreshControls() could be entered again from within itself.
    if (refreshing_) return;
    const int at = ioAccess->findText(ioAccess->currentText());
    engine_.io().waveAccess = at >= 0 ? at + 1 : 0;
    RefreshControls(true);
  };
  connect(ioAccess, &QComboBox::activated, this, accessChanged);
  connect(ioAccess->lineEdit(), &QLineEdit::editingFinished, this, accessChanged);
  auto formatChanged = [this] {
    if (refreshing_) return;
    const int at = sampleFormat->findText(sampleFormat->currentText());
    if (at >= 0) engine_.io().sampleFormat = at;
  };
  connect(sampleFormat, &QComboBox::activated, this, formatChanged);
  connect(sampleFormat->lineEdit(), &QLineEdit::editingFinished, this, formatChanged);
  const auto deviceChosen = [this] {
    // Access method 2, JACK, is left out, so the hook hears of device choices for the other
    // methods only. The hook is optional, and calling an empty std::function would throw.
    if (engine_.io().waveAccess != 2 && hooks_.alsaDeviceChosen) hooks_.alsaDeviceChosen();
  };
  connect(wdmOutputDevice, &QComboBox::activated, this, [this, deviceChosen](int index) {
    // activeBackend() is asked at the moment of the choice, so the index goes to the access method
    // then in use. It is stored before the hook is called, so the hook already finds the new
    // device.
    engine_.io().activeBackend().outDeviceNum = index;
    deviceChosen();
  });
  connect(inputDevice, &QComboBox::activated, this, [this, deviceChosen](int index) {
    engine_.io().activeBackend().inDeviceNum = index;
    deviceChosen();
  });
  for (int k = 0; k < kMeters; ++k) {
    connect(mapCombos[static_cast<std::size_t>(k)], &QComboBox::activated, this, [this, k](int index) {
      // The entries are shifted by one: index 0 stores -1, index 1 stores physical channel 0. k is
      // captured by value, so each combo keeps its own logical channel.
      engine_.io().activeBackend().outPhyCh[static_cast<std::size_t>(k)] = index - 1;
    });
  }
  connect(wdmBufSize, &QComboBox::activated, this, [this] {
    engine_.io().activeBackend().bufSize = wdmBufSize->currentText().toInt();
    // The size is stored for each access method, but only under JACK does a new block size update
    // the emulation at once.
    if (engine_.io().waveAccess == 2) UpdateEmulation();
  });
  // The index is turned back into a channel count: 0 gives 2, 4 gives 10. This handler and the
  // next write to one fixed back end's settings, whichever access method is active.
  connect(asioNCh, &QComboBox::activated, this, [this](int index) { engine_.io().paasio.nOut = 2 * (index + 1); });
  connect(wdmNBuf, &QComboBox::activated, this, [this] { engine_.io().mmeio.nBufs = wdmNBuf->currentText().toInt(); });
  connect(asioIn, &QComboBox::activated, this, [this](int index) { engine_.io().activeBackend().inputPair = index; });
  connect(wavFileBrowse, &QPushButton::clicked, this, [this] {
    TEmulatorInOut& io = engine_.io();
    std::string chosen;
    // A chooseWavFile hook replaces the file dialog entirely. Either way an empty answer means
    // cancelled, and the file in use stays.
    if (hooks_.chooseWavFile) {
      chosen = hooks_.chooseWavFile(io.fileName);
    } else {
      chosen = AskOpenFileName(this, "Open", QString::fromStdString(io.fileName), "WAVE files (*.wav);;All files (*)")
                   .toStdString();
    }
    if (!chosen.empty()) TakeWavFile(chosen);
  });
  connect(inputFileName, &QLineEdit::returnPressed, this, [this] {
    const QString typed = inputFileName->text().trimmed();
    // Enter on an empty or unchanged name only restores the shown text, so the file in use is not
    // taken a second time.
    if (typed.isEmpty() || typed == ShownWavName()) {
      inputFileName->setText(ShownWavName());
      return;
    }
    // A name without a folder is looked for beside the file in use.
    QString path = typed;
    if (QFileInfo(typed).isRelative()) {
      const QFileInfo current(QString::fromStdString(engine_.io().fileName));
      // With "/music/a.wav" in use, typing "b.wav" gives "/music/b.wav". If the name in use has no
      // folder either, its path() is "." and the program's working folder is taken instead.
      const QString folder = current.path() != "." ? current.path() : QString::fromStdString(AppPaths::workingDir());
      path = QDir(folder).filePath(typed);
    }
    TakeWavFile(path.toStdString());
  });
  // Text left without Enter is not taken: the field shows the file in use.
  connect(inputFileName, &QLineEdit::editingFinished, this, [this] {
    // Enter raises this signal too, but the field then normally still has the focus. The test
    // leaves that case to the returnPressed handler and resets the text only when the user has
    // moved elsewhere.
    if (!inputFileName->hasFocus()) inputFileName->setText(ShownWavName());
  });
}
