#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "shell/settings_actions.h"

class AppPaths;
class Prompter;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenuBar;
class QTabWidget;
class TData;
class TEditNum;
class TGenFilter;
class TGenSettings;
class TICheckBox;

// What the settings dialog asks of the program around it.
struct SettingsDialogServices {
  std::function<TGenFilter*()> currentDesign;
  // Runs an update code through the main window before returning.
  std::function<void(int code)> sendNow;
  std::function<void()> reloadDataFiles;
  // The graph window takes the design's settings again.
  std::function<void()> attachSettings;
  std::function<void()> updateModifiedLabel;
  // File choices: the path, or empty when cancelled.
  std::function<std::string()> chooseProjectFile;
  std::function<std::string(const std::string& current)> chooseDataFile;
  // "Import settings": false when closed without OK.
  std::function<bool(ImportChoices& choices)> chooseImportGroups;
  Prompter* prompter = nullptr;
  const AppPaths* paths = nullptr;
};

// "Settings": the current design's settings and the display and combination
// flags of its components, acted on at every change; no OK or Cancel. The
// bound edits and boxes write straight into the design and notify the
// dialog, which keeps dependent values consistent and posts the update.
// Refilling it never marks a design modified and never posts.
class SettingsDialog : public QWidget {
 public:
  SettingsDialog(SettingsDialogServices services, QWidget* mainWindow);

  // Points every control at the current design and refills every list; the
  // selections of the position, probe, current and polar lists survive.
  void BindSettings();
  void BindTimeDomain();
  void BindPolar();
  void RefreshRangeList();
  // The design is going away: nothing may point into it any more.
  void DesignClosing(TGenFilter& design);
  TGenFilter* boundDesign() const { return design_; }

  // Menu items.
  void ImportClick();
  void SaveAsDefaultClick();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct BoundEdit {
    TEditNum* edit;
    int code;
  };
  struct ComponentList {
    QListWidget* widget;
    SettingsList list;
  };

  // Page construction (settings_pages.cpp).
  void BuildMenu(QMenuBar* bar);
  QWidget* BuildGeneralPage();
  QWidget* BuildSplPage();
  QWidget* BuildImpedancePage();
  QWidget* BuildPhasePage();
  QWidget* BuildTimePage();
  QWidget* BuildOffAxisPage();
  QWidget* BuildPolarPage();
  QWidget* BuildConePage();
  QWidget* BuildThermalPage();
  QWidget* BuildVoltagePage();
  TEditNum* Edit(QWidget* parent, const char* name, const char* format, double min, double max,
                 double step, double bigStep, int code);
  TICheckBox* Check(QWidget* parent, const char* name, const char* text, int code);
  QListWidget* List(QWidget* parent, const char* name);
  QListWidget* ComponentListWidget(QWidget* parent, const char* name, SettingsList list);
  QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items,
                   void (SettingsDialog::*handler)(int));

  // Binding.
  template <typename T>
  void BindEdit(TEditNum* edit, T* ref);
  void BindEdits(TGenFilter& design);
  void BindChecks(TGenFilter& design);
  void BindRangeEdits();
  void BindComponentList(const ComponentList& list);
  void BindPositions();
  void BindProbes();
  void UnbindAll();
  void ShowTransferCheck();

  // Handlers.
  void HandleUpdateMessage(int code);
  void Post(int code);
  void MarkModified();
  void ComponentListClicked(const ComponentList& list, QListWidgetItem* item);
  void PositionChecked(QListWidgetItem* item);
  void ProbeChecked(QListWidgetItem* item);
  void PolarChecked(QListWidgetItem* item);
  void snapTypeChange(int index);
  void nPointsChange(int index);
  void rangeSetChange(int index);
  void polarDirChange(int index);
  void timedomainNChange(int index);
  void timedomainFsChange(int index);
  void timedomainTypeChange(int index);
  void splShowIndividualChange(int index);
  void polarMapNormalizeChange(int index);
  void polarMapColorChange(int index);
  void schemaPrintScaleChange(int index);
  void schemaPrecisionChange(int index);
  void nonLinModChange(int index);
  void refBrowseClick();
  void powerBrowseClick();
  // A chosen reference or weighting file that was not read: why, by name.
  void WarnIfCurveNotRead(const TData& curve);

  SettingsDialogServices services_;
  TGenFilter* design_ = nullptr;
  std::vector<BoundEdit> edits_;
  std::vector<TICheckBox*> checks_;
  std::vector<ComponentList> componentLists_;

  QTabWidget* pages_ = nullptr;
  QComboBox* rangeSet_ = nullptr;
  QComboBox* nPoints_ = nullptr;
  QComboBox* snapType_ = nullptr;
  QComboBox* schemaPrecision_ = nullptr;
  QComboBox* schemaPrintScale_ = nullptr;
  QComboBox* splShowIndividual_ = nullptr;
  QComboBox* timedomainN_ = nullptr;
  QComboBox* timedomainFs_ = nullptr;
  QComboBox* timedomainType_ = nullptr;
  QComboBox* polarDir_ = nullptr;
  QComboBox* polarMapNormalize_ = nullptr;
  QComboBox* polarMapColor_ = nullptr;
  QComboBox* nonLinMod_ = nullptr;
  QListWidget* overlayShowList_ = nullptr;
  QListWidget* voltageShowList_ = nullptr;
  QListWidget* polarShowList_ = nullptr;
  QLabel* tfErr_ = nullptr;
  QLabel* refFileName_ = nullptr;
  QLabel* powerFileName_ = nullptr;
  QListWidget* coneList_ = nullptr;
  QLabel* coneNote_ = nullptr;
  QLabel* timedomainFLabel_ = nullptr;
  QLabel* timedomainFUnit_ = nullptr;
  QLabel* polarMapMarginLabel_ = nullptr;
  QLabel* polarMapMarginUnit_ = nullptr;
  TEditNum* fLow_ = nullptr;
  TEditNum* fHigh_ = nullptr;
  TEditNum* fLowW_ = nullptr;
  TEditNum* fHighW_ = nullptr;
  TEditNum* vIn_ = nullptr;
  TEditNum* splLockValue_ = nullptr;
  TEditNum* mDist_ = nullptr;
  TEditNum* ovPhiX_ = nullptr;
  TEditNum* ovPhiY_ = nullptr;
  TEditNum* powerResponseWeight_ = nullptr;
  TEditNum* polarFreq_ = nullptr;
  TEditNum* polarMapMargin_ = nullptr;
  TEditNum* timedomainND_ = nullptr;
  TEditNum* timedomainF_ = nullptr;
  TEditNum* voltageNode1_ = nullptr;
  TEditNum* voltageNode2_ = nullptr;
  TICheckBox* logFScale_ = nullptr;
  TICheckBox* excessPhase_ = nullptr;
  TICheckBox* infDist_ = nullptr;
  TICheckBox* splLock_ = nullptr;
  TICheckBox* polarEnable_ = nullptr;
  TICheckBox* timedomainEnable_ = nullptr;
};

// The text a read-only file-name label shows: "---" while no file is
// chosen (the name holds "*"), else the name's last 60 characters.
QString ShownFileName(const std::string& name);
