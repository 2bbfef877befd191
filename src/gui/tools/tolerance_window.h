#pragma once
#include <QString>
#include <QWidget>
#include <functional>

#include "core/print_setup.h"
#include "core/support/random.h"
#include "core/tool_services.h"

class AppContext;
class PlotView;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class TGenFilter;
class TolAnalysis;

// The "Tolerance analysis" window over the engine the main window keeps:
// Iterate runs one corner every 5 ms on the current design until every
// corner has run or Stop is pressed; the SPL and Impedance pages show the
// nominal, min and max curves, which Copy, Print and Export take. Closing
// the window or a change of the current design ends a run; the curves stay
// those of the run's design, said under them while another is shown, and go
// when that design closes.
class ToleranceWindow : public QWidget, public ToleranceWindowService {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 644;
  static constexpr int kClientHeight = 521;
  static constexpr int kCopyWidth = 672;
  static constexpr int kCopyHeight = 469;

  ToleranceWindow(QWidget* owner, TolAnalysis& engine, AppContext& context,
                  std::function<TGenFilter*()> currentDesign);
  ~ToleranceWindow() override;

  // --- ToleranceWindowService -----------------------------------------
  void Redraw() override;

  bool running() const;
  // The engine the window runs (its corners and curves).
  const TolAnalysis& engine() const { return engine_; }
  // Ends a run now (the design is simulated nominally again).
  void StopRun();
  // A design is going away: a run on it ends without touching it, and its
  // curves are dropped (the window then asks for a run).
  void DesignClosing(TGenFilter& design);

  void IterateBtnClick();
  void Timer1Timer();
  void menuCopyClick();
  void menuPrintClick();
  void Export1Click();
  // Prints the active page's plot; false when the printer could not start.
  bool PrintTo(QPrinter& printer);

  // Seams: the export file (empty: cancelled) and the print set-up.
  std::function<QString()> askExportPath;
  // Told when a run starts (true) and ends (false): the settings dialog is
  // disabled meanwhile.
  std::function<void(bool running)> onRunningChanged;
  PrintSetup printSetup = PrintSetup::Interactive();
  TRandom random;

  QTabWidget* GraphPage = nullptr;
  PlotView* SPLmag_Image = nullptr;
  PlotView* Zmag_Image = nullptr;
  QPushButton* IterateBtn = nullptr;
  QLineEdit* nIter = nullptr;
  QStatusBar* statusBar = nullptr;
  // A line under the plots after a run whose curves lie on each other, or
  // whose design is not the one shown.
  QLabel* spreadNote = nullptr;
  QTimer* Timer1 = nullptr;
  int redrawCount = 0;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowIdle();
  void Finish();
  bool SplPageActive() const;
  // A run is going on or has ended on a design still open.
  bool HasCurves() const;
  // Copy, Print and Export take nothing before a run: the status bar says so.
  bool RefuseWithoutCurves(const char* action);

  TolAnalysis& engine_;
  AppContext& context_;
  std::function<TGenFilter*()> currentDesign_;
};
