#pragma once
#include <QPointer>
#include <array>
#include <functional>
#include <string>

#include "emulator_graph.h"
#include "emulator_window_base.h"

class AppContext;
class EmulatorEngine;
class MeterWidget;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class TDPoZeFilt;
class TEditNum;
class TGenFilter;
class TICheckBox;

// The emulator's control window: the emulated drivers of the current design
// with each one's filter settings, the input (file, device or test tones),
// the back end with its devices and channel map, Start/Stop, the ten level
// meters and the CPU load; and its graph window of target and achieved
// transfer functions. Closing hides both and stops a running stream.
class EmulatorDialog : public EmulatorWindowBase {
  Q_OBJECT
 public:
  // Notification codes of the bound controls.
  enum Code { kRedesign = 1, kCable = 2, kMargin = 4, kIntervalEnd = 5, kIntervalStart = 6 };
  static constexpr int kMeters = 10;
  static constexpr int kMeterHeight = 99;
  // Ticks in a row above this load stop the stream.
  static constexpr double kCpuLimit = 0.8;
  static constexpr int kCpuTicks = 6;

  struct Hooks {
    std::function<TGenFilter*()> design;  // the current design
    std::function<void()> modifiedChanged;  // the main window's label
    std::string settingsPath;  // the audio settings file, saved on close
    // The WAV file chosen with "Browse" (default: a file dialog).
    std::function<std::string(const std::string& current)> chooseWavFile;
    // Starts the audio library anew before the device lists are filled
    // while nothing plays, so that a JACK server started since appears.
    std::function<void()> reinitializeAudio;
    // The user picked an output or input device of an ALSA access method
    // (not JACK): ALSA's own messages now tell about that device.
    std::function<void()> alsaDeviceChosen;
  };

  EmulatorDialog(QWidget* owner, EmulatorEngine& engine, AppContext& context, Hooks hooks);
  ~EmulatorDialog() override;

  // --- EmulatorWindowService -------------------------------------------
  void ShowWithGraph() override;
  void HideWithGraph() override;
  void RefreshControls(bool withIo) override;
  void UpdateEmulation() override;
  QWidget* graphWindow() const override;

  // The selected driver's controls, bound to its filter (withIo: the input
  // controls too).
  void ShowDriverSettings(bool withIo);
  void OnParamChanged(int code);
  // The 100 ms timer's work: play position, meters, CPU load and guard, and
  // the audio side's flags.
  void TimerTick();
  bool running() const { return running_; }
  EmulatorGraph* graph() const { return graph_; }

  // Controls, named as the window's parts (tests drive them).
  QListWidget* emulateList = nullptr;
  QLabel* noDriversNote = nullptr;  // in the empty list: why it is empty
  QComboBox* filterType = nullptr;
  QComboBox* N = nullptr;
  QComboBox* NC = nullptr;
  TEditNum* C = nullptr;
  TEditNum* R = nullptr;
  TEditNum* L = nullptr;
  TICheckBox* useAmpW = nullptr;
  TICheckBox* useIter = nullptr;
  // Kept hidden: their values are stored with the filter, and only the
  // downsampled fit acts (on the IIR design).
  TEditNum* delay = nullptr;
  TICheckBox* protNet = nullptr;
  TEditNum* protNetFreq = nullptr;
  TICheckBox* useDS = nullptr;
  QComboBox* mapL = nullptr;
  QComboBox* mapR = nullptr;
  QComboBox* inputType = nullptr;
  QLineEdit* inputFileName = nullptr;
  QPushButton* wavFileBrowse = nullptr;
  TEditNum* interval1 = nullptr;
  TEditNum* interval2 = nullptr;
  TEditNum* intervalP = nullptr;
  QComboBox* inputDevice = nullptr;
  QComboBox* inputFs = nullptr;
  QComboBox* asioIn = nullptr;
  QComboBox* ioAccess = nullptr;
  QComboBox* sampleFormat = nullptr;
  TEditNum* gain = nullptr;
  TEditNum* fftCausalMargin = nullptr;
  QComboBox* wdmOutputDevice = nullptr;
  std::array<QComboBox*, kMeters> mapCombos{};
  QComboBox* wdmBufSize = nullptr;
  QComboBox* wdmNBuf = nullptr;
  TEditNum* dsLatency = nullptr;
  QComboBox* asioNCh = nullptr;  // JACK outputs; hidden, the stream's open sets them
  QPushButton* startBtn = nullptr;
  QPushButton* ComputeBtn = nullptr;
  QPushButton* outputSettingsBtn = nullptr;
  std::array<MeterWidget*, kMeters> meters{};
  MeterWidget* cpu = nullptr;
  QLabel* cpuT = nullptr;
  QGroupBox* inputGroup = nullptr;
  QGroupBox* wdmGroup = nullptr;
  QGroupBox* logicalChBox = nullptr;
  QLabel* bufSizeLabel = nullptr;
  QLabel* nBufLabel = nullptr;
  QLabel* latencyLabel = nullptr;
  QLabel* asioInLabel = nullptr;
  QLabel* inputFsLabel = nullptr;
  QLabel* fileLabel = nullptr;
  QLabel* interval1Label = nullptr;
  QLabel* interval2Label = nullptr;
  std::array<QLabel*, kMeters> mapLabels{};

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildDriverGroup();
  void BuildInputGroup();
  void BuildOutputGroup();
  void Connect();
  TDPoZeFilt* SelectedFilter() const;
  TGenFilter* Design() const;
  // A new input rate (a WAV file chosen, the device rate changed): the
  // tables and filters are designed for it and the graph shows them.
  void FollowInputRate();
  void MarkModified();
  void SetRunningLook(bool running);
  void Start();
  void Stop();
  void ShowIntervals();
  void PullShadows();
  void PushShadows();
  void Warn(const std::string& text, const std::string& caption);
  // The name and extension of the file in use, as the File field shows it.
  QString ShownWavName() const;
  // Takes a WAV file chosen with Browse or typed into the File field, or
  // refuses it with the reason (the file in use stays).
  bool TakeWavFile(const std::string& path);
  void OutputSettingsClick();

  EmulatorEngine& engine_;
  AppContext& context_;
  Hooks hooks_;
  QPointer<EmulatorGraph> graph_;
  QTimer* timer_ = nullptr;
  bool running_ = false;
  bool outputShown_ = false;
  bool refreshing_ = false;  // controls are being filled: no handler runs
  int highLoadTicks_ = 0;
  // The bound edits' variables for the audio side's atomics.
  double gainShadow_ = 1;
  double intervalStartShadow_ = 0;
  double intervalEndShadow_ = 10;
  double playPosShadow_ = 0;
  int marginShadow_ = 512;
};
