/*
 * Declares a modeless-style editor window for one driver component: the component holds setups, a
 * setup holds units, and the dialog works on one unit at a time. Access runs downwards through
 * driver(), setup() and unit(), with the dialog itself keeping the index of the edited unit.
 * Building the form, connecting its handlers and showing values are separate steps, and the
 * display is refreshed in parts picked by a bit mask. File dialogs go through a replaceable
 * function, so the browse actions can run without a user.
 */
#pragma once
#include <QPoint>
#include <functional>
#include <optional>
#include <string>

#include "core/dialogs/component_dialog.h"
#include "loudspeaker/enclosures/dialog_models.h"

// Forward declarations are enough here because these types appear only behind pointers and
// references; a member held by value would need the full header.
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDriver;
class TDriverComponent;
class TEditNum;
class TICheckBox;
class TSpeaker;

// "Driver edit": the setups of a measured-data driver (new, clone, delete,
// rename) and the current setup's units with their measured SPL and
// impedance files, scaling, delay, place, aim, directivity, baffle
// diffraction, extra transfer function and voice-coil heating.
class TDriverEdit : public ComponentDialog {
  Q_OBJECT
 public:
  enum class FileKind { Data, PraxisPolar };
  // The open dialogs of the "Browse" buttons; nullopt when cancelled.
  // Replaceable for tests.
  using FileChooser = std::function<std::optional<std::string>(FileKind, const std::string& start)>;
  static void SetFileChooser(FileChooser chooser);
  static constexpr const char* kStateFile = "driveredits.cfg";

  // Parts of UpdateControls.
  enum Part { kLayout = 1, kUnit = 2, kSetups = 4, kAll = 7 };

  TDriverEdit(QWidget* owner, TDriverComponent& driver, QPoint at);

  TDriverComponent& driver() const;
  TDriver& setup() const;
  TSpeaker& unit() const;  // the edited unit
  int editedUnit() const { return editedUnit_; }
  // The parts are bits, joined with |, which is why the parameter is an int: kLayout | kSetups is
  // 1 | 4 = 5, and kAll is 1 | 2 | 4 = 7.
  void UpdateControls(int parts);

  void newSetup();
  void cloneSetup();
  void deleteSetup();
  void browseSpl();
  void browseImp();
  void browseTFunc();
  void browseOffAxis();

  // The widget pointers start as null, so nothing may reach through them before the form is built.
  QComboBox* driverList = nullptr;
  QPushButton *newBtn = nullptr, *cloneBtn = nullptr, *deleteBtn = nullptr;
  QTabWidget *pages = nullptr, *splPages = nullptr;
  QPlainTextEdit* dText = nullptr;
  QComboBox *nDriverUnits = nullptr, *nDriverNum = nullptr;
  QLabel* unitLabel = nullptr;
  QGroupBox* connection = nullptr;
  QRadioButton *ecSeries = nullptr, *ecParallel = nullptr;
  TICheckBox *invert = nullptr, *hilbert = nullptr, *enPhaseLag = nullptr, *splAs1 = nullptr, *impAs1 = nullptr;
  TICheckBox *tFuncEnable = nullptr, *vcHeatEnable = nullptr;
  TEditNum *dX = nullptr, *dY = nullptr, *dZ = nullptr, *phiX = nullptr, *phiY = nullptr;
  TEditNum *a = nullptr, *h = nullptr, *splDelay = nullptr, *scSpl = nullptr, *scImp = nullptr, *tFuncOffset = nullptr;
  TEditNum *vcHeatIncrement = nullptr, *vcHeatCoeff = nullptr, *vcHeatKperW = nullptr;
  QComboBox *splSmooth = nullptr, *dShape = nullptr, *offAxisModel = nullptr, *baffleListAdd = nullptr,
            *baffle = nullptr;
  QLabel *smoothLabel = nullptr, *isExtended = nullptr, *shapeLabel = nullptr, *aLabel = nullptr, *hLabel = nullptr,
         *aUnit = nullptr, *hUnit = nullptr;
  QGroupBox* offAxisGroup = nullptr;
  QWidget* tFuncPanel = nullptr;
  QLineEdit *splFilename = nullptr, *impFilename = nullptr, *offAxisFilename = nullptr, *tFuncFilename = nullptr;
  QPushButton *splBrowse = nullptr, *impBrowse = nullptr, *offAxisBrowse = nullptr, *tFuncBrowse = nullptr;

 protected:
  void handle(int code, long param) override;
  void onDeactivate() override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildForm();
  QWidget* buildGeneralPage();
  QWidget* buildUnitPage();
  void connectHandlers();
  void showLayout();
  void bindUnit();
  void showSetups();
  void showFiles();
  void setupChanged();
  void commitName();
  void readState();
  void writeState() const;

  int editedUnit_ = 0;
  bool nameEdited_ = false;
  // Held by value, so its complete type has to come from an include above.
  ReferenceList baffles_;
};
