#pragma once
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/plot/curve.h"
#include "core/support/random.h"
#include "shell/net_opt_undo.h"
#include "core/tool_services.h"
#include "tools/optimizer/net_opt_run.h"
#include "tools/optimizer/plot_xy_opt.h"

class AppContext;
class NetOptPresetList;
class PlotView;
class ProjectSession;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSlider;
class QStatusBar;
class QTabWidget;
class QTimer;
class QWidget;
class StoreAreas;
class TEditNum;
class TGenFilter;
class TICheckBox;

// The "Optimizer" window: edits the current preset (what is fitted, the
// target and its constraints), shows target and response in its plot, and
// starts, stops and undoes the search on the current design. While running,
// a 50 ms timer posts one pass at a time to the window.
class NetOptWindow : public QWidget, public OptimizerService {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 629;
  static constexpr int kClientHeight = 542;
  static constexpr int kPlotWidth = 577;
  static constexpr int kPlotHeight = 289;
  static constexpr int kTickMs = 50;
  static constexpr int kTargetPenWidth = 8;  // the "Target" curve's pen
  static constexpr int kAllControls = 0xff;  // SettingsToControls: every part
  static constexpr int kModeControls = 1;    // the mode's lists and pages
  static constexpr int kBoundControls = 2;   // the bound edits and lists

  // What the window needs of the main window.
  struct Parts {
    QWidget* owner = nullptr;
    AppContext* context = nullptr;
    NetOptPresetList* presets = nullptr;
    ProjectSession* session = nullptr;
    std::function<TGenFilter*()> currentDesign;
    std::function<StoreAreas*()> storeAreas;
    std::function<void()> redrawSchematic;
    std::function<void()> refreshGraphs;
    std::function<void()> savePresets;
    std::function<void()> lockSimulation;
    std::function<void()> unlockSimulation;
    // Told when a run starts (true) and ends (false), also when the window
    // goes with a run still marked: the settings dialog is disabled meanwhile.
    std::function<void(bool running)> runningChanged;
  };

  explicit NetOptWindow(Parts parts);
  ~NetOptWindow() override;

  // --- OptimizerService ---------------------------------------------------
  void RefreshControls() override { RefreshControls(false); }
  bool IsRunning() const override;
  void Stop() override;

  void RefreshControls(bool refillLists);
  void SettingsToControls(int mask);
  void ShowPeqControls();
  void FillBoxVolumeList();
  // What a bound field changed (its notice code), for OnParamChanged; a
  // field bound with kParamNone sends no notice.
  enum ParamChange : int {
    kParamNone = 0,         // nothing in particular: the response again (the window opens)
    kParamValue = 1,        // any value: the target and the response again
    kParamLowerFreq = 2,    // a range's lower frequency, kept below its upper one
    kParamUpperFreq = 3,    // a range's upper frequency, kept above its lower one
    kParamPeakShape = 4,    // a peaking filter's gain, Q or slope
    kParamCrossover = 5,    // a crossover point: the point list again
    kParamPeakOrPhase = 6,  // a peaking filter or the phase target switched
  };
  void OnParamChanged(int code);
  // Computes the run's response and error at the program's frequency step
  // as it stands, shows the error and the level, and draws the plot anew.
  void ComputeAndShowResponse();
  // The program's frequency step follows the run: every fifth grid point
  // while a fast run goes, every point otherwise. Starting and stopping a
  // run set it; so does this wherever "Fast iteration", the preset or the
  // run changes in this window.
  void FollowRunFreqStep();
  // The ">>>" list shows the parts' marks again (as their dialogs and the
  // schematic show them); refilled only when the parts changed.
  void ShowMarks();
  // The line under the Start and Undo buttons that says why Start did not
  // start; an empty text hides it.
  void ShowStartNote(const QString& text);
  // The design goes away: the run and the undo record bound to it go too.
  void DesignClosing(TGenFilter& design);

  void startStopClick();
  void undoClick();
  void timerTimer();
  // One pass (the posted tick).
  void Iterate();
  void expBtnClick();
  void newPresetClick();
  void clonePresetClick();
  void deletePresetClick();
  void presetListChange(int index);

  // The run on the current design (made when first needed or when the
  // current design changed); null without a design.
  NetOptRun* run();
  NetOptSettings& preset();
  bool undoAvailable() const;

  // Seam: the file chosen in the open dialog (empty: cancelled).
  std::function<QString(const QString& start)> askOpenPath;
  TRandom random;

  PlotXYOpt plot;
  QComboBox* presetList = nullptr;
  QPushButton *newPreset = nullptr, *clonePreset = nullptr, *deletePreset = nullptr, *expBtn = nullptr;
  QTabWidget* settings = nullptr;
  QRadioButton *optDriverOutput = nullptr, *optTransferFunction = nullptr, *optImpedance = nullptr;
  QListWidget* driverList = nullptr;
  TEditNum *fLowerInclude = nullptr, *fUpperInclude = nullptr, *fLowerExclude = nullptr,
           *fUpperExclude = nullptr;
  QTabWidget* targetSPLPage = nullptr;
  QGroupBox* targetZPage = nullptr;
  TEditNum *hpFc = nullptr, *hpQN = nullptr, *lpFc = nullptr, *lpQN = nullptr;
  QLabel *hpQNLabel = nullptr, *lpQNLabel = nullptr, *hpQNUnit = nullptr, *lpQNUnit = nullptr;
  QComboBox *hpAlign = nullptr, *lpAlign = nullptr;
  TICheckBox *hpEnable = nullptr, *lpEnable = nullptr;
  QComboBox *pnN = nullptr, *pnType = nullptr;
  TICheckBox* pnOn = nullptr;
  QWidget* pnPanel = nullptr;
  TEditNum *pnF = nullptr, *pndB = nullptr, *pnQ = nullptr;
  QLabel *pnQLabel = nullptr, *pnQUnit = nullptr;
  QLineEdit *targetFileName = nullptr, *targetZFileName = nullptr, *phTargetFileName = nullptr;
  QPushButton *targetBrowse = nullptr, *targetZBrowse = nullptr, *phTargetBrowse = nullptr;
  TICheckBox *targetEnable = nullptr, *targetZEnable = nullptr, *targetZOptPhase = nullptr;
  TEditNum *targetZOffset = nullptr, *slope = nullptr, *zMin = nullptr, *zMinFLower = nullptr,
           *zMinFUpper = nullptr;
  QSlider* targetZOptPhasePrecedence = nullptr;
  QLabel* targetZOptPhasePrecedenceLabel = nullptr;
  QListWidget* xoPointList = nullptr;
  TEditNum *xoFreq = nullptr, *xoFreqTol = nullptr, *xoGap = nullptr, *xoGapTol = nullptr;
  TICheckBox* xoGapUse = nullptr;
  TEditNum* level = nullptr;
  TICheckBox *levelLock = nullptr, *negInterference = nullptr;
  QListWidget* boxTotalVolumeList = nullptr;
  TEditNum* boxTotalVolume = nullptr;
  TICheckBox* boxLockTotalVolume = nullptr;
  TICheckBox *phEnable = nullptr, *phEnableImported = nullptr;
  TEditNum *phFLower = nullptr, *phFUpper = nullptr, *phDelay = nullptr;
  QSlider* phPrecedence = nullptr;
  TICheckBox *liveUpdate = nullptr, *fastIteration = nullptr, *stepSizeAuto = nullptr;
  QGroupBox* stepGroup = nullptr;
  QSlider* stepSize = nullptr;
  QLineEdit* error = nullptr;
  QPushButton *startStop = nullptr, *undo = nullptr;
  QLabel* startNote = nullptr;  // why Start refused, in the window
  QListWidget* alarm = nullptr;
  PlotView* Image = nullptr;
  QStatusBar* statusBar = nullptr;
  QListWidget* optList = nullptr;
  QTimer* timer = nullptr;
  int selectedXo = 0;
  int passes = 0;        // passes run since the window was made
  int refreshCount = 0;  // RefreshControls calls

  static std::optional<TRectD>& RememberedLegend();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  QWidget* BuildOptimizePage();
  QWidget* BuildRangePage();
  QWidget* BuildTargetPage();
  QWidget* BuildOtherPage();
  void BindTargetFilter(TEditNum* qn, QLabel* label, QLabel* unit, NetOptFilter& filter, bool highPass);
  void FillXoPointList();
  void FillOptList();
  void FillDriverList();
  void RenewStepsFromValues();
  // The Start/Stop button's caption, and runningChanged on a change.
  void ShowRunState(bool running);
  void ShowAlarms();
  void StopRun();
  void Browse(std::string& fileName, bool& enableFlag);
  void SetMode(NetOptTarget mode);
  void InitPlot();
  void ReadImportedFiles();
  // The parts of ComputeAndShowResponse.
  void PointCurvesAtResults(NetOptObjective& o);
  void ShowDesignError(NetOptSettings& s, NetOptObjective& o);
  void ChooseShownCurves(NetOptRun& r, const NetOptSettings& s);
  void SetCurveRanges(TGenFilter& design, const NetOptSettings& s);

  Parts p_;
  std::unique_ptr<NetOptRun> run_;
  NetOptUndo undo_;
  bool undoWritten_ = false;  // the last start made undo copies
  bool passPending_ = false;
  bool runShown_ = false;  // what runningChanged was last told
  TCurves group0_, group1_, group2_;
  TCurve targetCurve_, excludeCurve_, summedCurve_, zTargetCurve_, phaseTargetCurve_, phaseCurve_;
};
