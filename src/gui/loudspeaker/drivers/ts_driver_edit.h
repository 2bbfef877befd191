#pragma once
#include <QPoint>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

#include "core/dialogs/component_dialog.h"
#include "loudspeaker/drivers/ts_import.h"

class QComboBox;
class QGroupBox;
class TBlCmsEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ParamGrid;
class TEditNum;
class TICheckBox;
class TTSDriverComponent;
class TTSSpeaker;

// "Loudspeaker unit": the T/S driver's switches and its current unit's 24
// parameters (with optimise and fix boxes), make and model, heating, the
// mid/high-frequency and acoustic-centre settings, and the unit list with
// its files and imports.
class TTSDriverEdit : public ComponentDialog {
  Q_OBJECT
 public:
  enum class FileKind { OpenUnit, SaveUnit, ImportText, ImportOldUnit, HfReference };
  // The file dialogs; nullopt when cancelled. Replaceable for tests.
  using FileChooser = std::function<std::optional<std::string>(FileKind, const std::string& start)>;
  static void SetFileChooser(FileChooser chooser);
  static constexpr const char* kStateFile = "tsdriveredits.cfg";

  TTSDriverEdit(QWidget* owner, TTSDriverComponent& driver, QPoint at);
  ~TTSDriverEdit() override;

  TTSDriverComponent& driver() const;
  TTSSpeaker& unit() const;
  // Refills every control from the driver and its current unit; with
  // recompute the driver computes and the main window resimulates.
  void UpdateControls(bool recompute);

  // The menu's actions.
  void fileNew();
  void fileDelete();
  void fileOpen();
  void fileSave();
  void fileSaveAs();
  void importFile(ImportKind kind);
  void computeMissing();
  void browseHf();
  // Copies Bl and Cms into the non-linear model's references and runs the
  // table editor (modal) 100 pixels right of and below this window.
  void editBlCms();
  TBlCmsEdit* blCmsEditor() const;

  QLineEdit *nickName = nullptr, *manufacturer = nullptr, *model = nullptr;
  TICheckBox *showParam = nullptr, *opt = nullptr, *dualVc = nullptr;
  QLabel* modifiedLabel = nullptr;
  QTabWidget *pages = nullptr, *paramPages = nullptr;
  QComboBox *driverList = nullptr, *nUnits = nullptr, *config = nullptr, *indSim = nullptr, *creepModel = nullptr;
  ParamGrid* grid = nullptr;
  TICheckBox *autoCompute = nullptr, *enableBlCmsNonLin = nullptr;
  QPushButton* computeMissingBtn = nullptr;
  TICheckBox *vcHeatEnable = nullptr, *hfEnable = nullptr;
  TEditNum *vcHeatIncrement = nullptr, *vcHeatCoeff = nullptr, *vcHeatKperW = nullptr;
  TEditNum *hfFreq = nullptr, *hfDelay = nullptr, *acDelay = nullptr, *acMillimeters = nullptr;
  QLineEdit* hfFileName = nullptr;
  QPushButton *hfBrowse = nullptr, *editBlCmsBtn = nullptr;
  // Hidden: the inductance switch and the HF level offset.
  TICheckBox *zeroLe = nullptr, *hfOffsetAuto = nullptr;
  TEditNum* hfOffset = nullptr;
  // Tolerances of Re, Mmd, Cms and Bl for the tolerance analysis.
  QGroupBox* tolerances = nullptr;
  TICheckBox* tolBox[4] = {};
  TEditNum* tolUp[4] = {};
  TEditNum* tolDown[4] = {};
  int editedRow() const { return editedRow_; }

 protected:
  void handle(int code, long param) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildForm();
  void bindUnit();
  void fillUnitList();
  void fillConfig();
  void showHeating();
  void updateModifiedLabel();
  void computeAndPost(int code);
  bool saveTo(const std::string& path);
  void readState();
  void writeState() const;

  QWidget* buildTolerances();

  int editedRow_ = -1;
  // The unit whose file name an import set onto a file that exists: its
  // first Save asks before replacing that file. Compared, never followed.
  const TTSSpeaker* importedOnto_ = nullptr;
  QPointer<TBlCmsEdit> blCmsEditor_;
  double acMm_ = 0;
};
