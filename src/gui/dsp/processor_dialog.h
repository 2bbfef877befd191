#pragma once
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/dialogs/component_dialog.h"
#include "core/plot/curve.h"
#include "core/plot/plot_xy.h"

class PlotView;
class ProcessorBlock;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QStatusBar;
class QTabWidget;
class QVBoxLayout;
class TEditNum;
struct ValueDescription;
class TGenSettings;
class TICheckBox;
struct ProcessorResponse;

// One response plot of a processor dialog: "Mag" (red) on the left axis
// and "Phase" (blue, dotted) on the right, over one of the block's records,
// shown in a tab's image. The view hands the mouse to the plot.
struct ResponsePlot {
  ResponsePlot(ProcessorResponse& record, const ProcessorBlock& block, QWidget* parent);
  // The abscissa and displayed range of the design's current grid.
  void FollowGrid(const TGenSettings& settings);
  TCurve mag;
  TCurve phase;
  TCurves magGroup;
  TCurves phaseGroup;
  TPlotXY plot{978, 466};
  PlotView* view;
};

// What the dialogs of the loudspeaker processors (DriveRack crossover and
// equalizer, DCX2496 and XTA channels) share: the tabs, the status bar with
// the plots' readout, the "General" tab (name, gain, delay, polarity,
// bypass, optimise marks and targets, the whole response), the plots and
// their redraw, and one handler path:
// - set-up and the optimizer's refresh show every value, recompute the
//   block's responses and redraw; they never snap, write, mark or post;
// - every user code marks the design modified, runs the dialog's snaps
//   (userCode), then recomputes, redraws and asks for a resimulation.
class ProcessorDialog : public ComponentDialog {
  Q_OBJECT
 public:
  // Codes of the fields and boxes (the snap bits are ProcessorEditCode).
  static constexpr int kOptGain = 64;
  static constexpr int kDelay = 128;
  static constexpr int kOptDelay = 256;
  static constexpr int kOpt = 1024;
  static constexpr int kEqOn = 2048;
  // Bypass and invert: only recompute (0x200 is the optimizer's refresh).
  static constexpr int kSwitch = 0x1000;
  // An optimise mark without a code of its own: the design is modified.
  static constexpr int kMarkOnly = 0x4000;

  struct CommonRefs {
    double* gain;
    double* delay;
    bool* bypass;
    bool* invert;
    bool* optGain;
    bool* optDelay;
  };


  ProcessorBlock& block() const;
  // The plots' pictures, in tab order ("General" first).
  const std::vector<std::unique_ptr<ResponsePlot>>& plots() const { return plots_; }
  // Fits and draws every plot.
  void RedrawPlots();

  QTabWidget* settings;
  QStatusBar* StatusBar;
  QLabel* statusReadout;
  QLabel* statusInfo;
  QLineEdit* nickName;
  TEditNum* gain;
  TEditNum* delay;
  TICheckBox *optGain, *optDelay, *bypass, *invert, *opt;
  QListWidget* optList;
  PlotView* totImage;

 protected:
  ProcessorDialog(QWidget* owner, ProcessorBlock& block, QPoint at, const char* caption);
  // Builds the "General" tab; extra rows (the DriveRack's model) go into
  // the returned layout's first rows.
  QGridLayout* BuildGeneralTab(int extraRows);
  // A tab with the plot of one record.
  PlotView* AddPlotTab(QWidget* tab, QVBoxLayout* layout, ProcessorResponse& record);
  // The "About" tab with its text.
  void AddAboutTab(const QString& text);
  // The gain and delay fields as the block's values describe them.
  void BindCommon(const CommonRefs& refs, const ValueDescription& gainSpec, const ValueDescription& delaySpec);
  // Controls as the dialogs make them: a drop-down list, a numeric field
  // and an "opt" box notifying this dialog with code.
  static QComboBox* NewList(QWidget* parent, const QStringList& items);
  TEditNum* NewField(QWidget* parent, int code, const char* tip);
  TICheckBox* NewOptBox(QWidget* parent, const char* tip, int code = kMarkOnly);
  // A crossover filter's group ("HP filter", "LP filter") in row: the type
  // list, the frequency field (code) with its unit label, the "opt" box.
  struct FilterControls {
    QComboBox* type;
    TEditNum* freq;
    QLabel* unit;
    TICheckBox* opt;
  };
  FilterControls AddFilterGroup(QWidget* tab, QHBoxLayout* row, const char* title, const QStringList& types,
                                int code);
  // The client size given, or more when the controls need it.
  void FitSize(QSize guidance);
  // Binds a box to a flag with the code it notifies.
  void BindBox(TICheckBox& box, bool* flag, int code);
  // Shows every value from the block (set-up and refresh).
  virtual void ShowValues() = 0;
  // The snaps and showing of a user code (the design is marked already).
  virtual void userCode(int code) = 0;
  // The numeric fields in the order a deactivation commits them.
  virtual std::vector<TEditNum*> commitOrder() const = 0;
  // The common part of ShowValues.
  void ShowCommonValues();
  void Compute();
  // Recompute, redraw, post the resimulation.
  void Finish();

  void handle(int code, long param) override;
  void commitPending() override;

  bool ready_ = false;

 private:
  void nickNameChange();
  void optListClick();

  std::vector<std::unique_ptr<ResponsePlot>> plots_;
};
