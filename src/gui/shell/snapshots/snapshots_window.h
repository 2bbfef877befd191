#pragma once
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/plot/plot_xy.h"
#include "shell/snapshot_sources.h"

class PlotView;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class ShellPrompter;
class SnapshotStore;
class TEditNum;
class TGenFilter;

// What the snapshots window asks of the program around it.
struct SnapshotWindowServices {
  std::function<TGenFilter*()> currentDesign;
  // Snapshot files to open and to save as (empty: cancelled).
  std::function<std::string()> chooseOpenFile;
  std::function<std::string()> chooseSaveFile;
  ShellPrompter* prompter = nullptr;
  const ToleranceCurves* tolerance = nullptr;
  const MeasurementTool* measurementTool = nullptr;
};

// The file dialogs' filter of snapshot files and their suffix.
inline constexpr const char* kSnapshotFileFilter = "Quenor 6.0 snapshot file (*.snp);;All files (*)";
inline constexpr const char* kSnapshotFileSuffix = "snp";

// "Snapshots": one page per kind of curve with the frozen curves of the
// program's store, the item box to label, offset and remove them, the
// "Snap!" page that freezes a curve of the current design, and snapshot
// files. A close request only hides it.
class SnapshotsWindow : public QWidget {
 public:
  // 80 px wider than the classic 826: the source list shows its longest
  // entries ("Tol. analysis (nominal)") without cutting them.
  static constexpr int kClientWidth = 906;
  static constexpr int kLeftWidth = 330;
  static constexpr int kClientHeight = 487;
  static constexpr int kPlotWidth = 961;
  static constexpr int kPlotHeight = 691;
  static constexpr int kCopyWidth = 672;
  static constexpr int kCopyHeight = 469;

  SnapshotsWindow(SnapshotStore& store, SnapshotWindowServices services, QWidget* mainWindow);
  ~SnapshotsWindow() override;

  // Redraws the active page (the main window calls it on UPD_GRAPHS).
  void Refresh();
  // Refills the source list for the chosen kind from the current design.
  void FillSourceList();
  void ListItems();
  void UpdateItemControls();
  void RedrawActivePage();

  void SnapBtnClick();
  void RemoveBtnClick();
  void Open1Click();
  void SaveAs1Click();
  void menuCopyClick();
  void menuPrintClick();
  QImage CopyImage();

  int activePage() const;
  void setActivePage(int kind);
  const TPlotXY& plot(int kind) const { return *plots_[static_cast<std::size_t>(kind)]; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildItemBox(QWidget* parent);
  QWidget* BuildSnapPage();
  QWidget* BuildSettingsPage();
  TEditNum* RangeEdit(QWidget* parent, const char* name, const char* format, double min, double max,
                      double step, double bigStep, int code, double* ref);
  void BindRangeEdits();
  void HandleUpdateMessage(int code);
  void GraphPageChange();
  void ItemChecked(int row);
  void ItemSelected(int row);
  void StoreNickName();
  void StoreAuthor();
  void StoreDescription();
  void KindChosen(int row);
  SnapshotItem* SelectedItem() const;

  SnapshotStore& store_;
  SnapshotWindowServices services_;
  std::array<std::unique_ptr<TPlotXY>, 8> plots_;
  std::array<PlotView*, 8> views_{};

  QWidget* itemBox_ = nullptr;
  QListWidget* listBox_ = nullptr;
  QLineEdit* nickName_ = nullptr;
  TEditNum* offset_ = nullptr;
  QLabel* offsetLabel_ = nullptr;
  QLabel* offsetUnit_ = nullptr;
  QLineEdit* author_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
  QLabel* fileName_ = nullptr;
  QListWidget* kindList_ = nullptr;
  QListWidget* sourceList_ = nullptr;
  QPushButton* snap_ = nullptr;
  QTabWidget* graphPages_ = nullptr;
  QLabel* readout_ = nullptr;
  std::vector<TEditNum*> rangeEdits_;
};
