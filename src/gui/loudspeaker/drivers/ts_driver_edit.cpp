/*
 * Builds and runs the window that edits the units of a T/S driver component. The widgets are
 * created once and then pointed at the fields of the current unit, so choosing, adding or deleting
 * a unit means binding them again before their values are shown; UpdateControls does both in that
 * order. Boxes and number fields carry a code of bits, and handle() turns those bits into derived
 * parameters, a new computation and an update posted to the rest of the program. Changes are
 * tracked twice, by the unit's own flag for its file and by markModified(). File commands share a
 * replaceable chooser, and saving asks before it replaces a file that an import or a failed read
 * left in doubt.
 */
#include "ts_driver_edit.h"

#include "loudspeaker/common/loudspeaker_dialog_support.h"

#include <QGroupBox>
#include <filesystem>

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <sstream>

#include "core/dialogs/dialog_support.h"
#include "core/document/app_context.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"
#include "core/document/update_codes.h"
#include "core/param_grid.h"
#include "core/settings/gen_settings.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "loudspeaker/enclosures/dialog_models.h"
#include "loudspeaker/driver_edit_model.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/unsaved_units.h"
#include "blcms_edit.h"
#include "core/curves/data.h"
#include "core/whole_scroll_area.h"
#include "core/window_placement.h"
#include "core/asking_window.h"
#include "core/curve_file_dialog.h"

namespace {

constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::WindowStaysOnTopHint;
// Sizes the two tables below, which are indexed by grid row. Row 0 has both boxes, row 1 only the
// optimise box, row 5 only the fix box, and row 18 neither.
constexpr int kParams = TTSSpeaker::kParamCount;
// Rows with an optimise box and rows with a fix box.
constexpr bool kOptShown[kParams] = {1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1};
constexpr bool kFixShown[kParams] = {1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1};
// The product is in metres, and the field's factor of 1000 turns it into millimetres: a delay of
// 0.001 s gives 0.34, shown as 340.0.
constexpr double kSoundMmPerSecond = 340;  // acMillimeters = 340 x acDelay (shown x1000)
constexpr DialogState kDefaultPages{1, 0};  // "Parameters", "T/S param"
// Tolerance rows: Re, Mmd, Cms, Bl; their + and - fields take the limits
// the unit holds them to (TTSSpeaker::ToleranceLimitsOf).
constexpr int kTolParams[4] = {TTSSpeaker::kRe, TTSSpeaker::kMmd, TTSSpeaker::kCms, TTSSpeaker::kBl};
// Same order as kTolParams: index k has to mean the same parameter in both tables and in the
// tolerance widget arrays.
constexpr const char* kTolNames[4] = {"Re", "Mmd", "Cms", "Bl"};
// A tolerance edit: the unit changes, nothing is simulated.
constexpr int kToleranceCode = 1024;

// The default chooser: one blocking dialog for each kind of file, with nullopt for a cancelled
// one.
std::optional<std::string> Ask(TTSDriverEdit::FileKind kind, const std::string& start) {
  using K = TTSDriverEdit::FileKind;
  QString name;
  // A start name with a wildcard, such as "*.unt", is a placeholder and not a path, so the dialog
  // then opens with no suggestion.
  const QString at = QString::fromStdString(start.find('*') == std::string::npos ? start : std::string());
  switch (kind) {
    case K::OpenUnit:
      name = AskOpenFileName(nullptr, "Open", at, "Quenor TS param files (*.unt *.UNT);;All files (*)");
      break;
    case K::SaveUnit:
      name = AskSaveFileName(nullptr, "Save As", at, "Quenor TS param files (*.unt *.UNT);;All files (*)");
      break;
    case K::ImportText:
      name = AskOpenFileName(nullptr, "Import", at, "Text files (*.txt *.TXT);;All files (*)");
      break;
    case K::HfReference:
      // Takes the raw start name, placeholder included, unlike the other kinds, which take the
      // filtered one.
      name = AskCurveFileName(nullptr, "Mid/high-frequency reference", start);
      break;
    case K::ImportOldUnit:
      name = AskOpenFileName(nullptr, "Import", at,
                                          "Quenor 5.25 and older .unt file (*.unt *.UNT)");
      break;
  }
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

// A function-local static is set to Ask on first use, whatever the order of static initialisation.
// It is returned by reference so that SetFileChooser can replace it, and the replacement then
// holds for every dialog of this class.
TTSDriverEdit::FileChooser& Chooser() {
  static TTSDriverEdit::FileChooser chooser = Ask;
  return chooser;
}



void AddRow(QGridLayout* grid, const QString& label, QWidget* field, const QString& unit = {}) {
  // The row number is taken once, before anything is added: each widget placed in a new row raises
  // rowCount(), and the label, field and unit must land side by side.
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(label), row, 0);
  grid->addWidget(field, row, 1);
  if (!unit.isEmpty()) grid->addWidget(new QLabel(unit), row, 2);
}

}  // namespace

// An empty function restores the default dialogs, so Chooser() can be called without a check.
void TTSDriverEdit::SetFileChooser(FileChooser chooser) { Chooser() = chooser ? std::move(chooser) : Ask; }

// The form must exist before readState() picks its pages and before any setRef(). The four
// references bound here point into the component, so they stay valid when another unit is chosen;
// those into the unit are left to bindUnit().
TTSDriverEdit::TTSDriverEdit(QWidget* owner, TTSDriverComponent& d, QPoint at)
    : ComponentDialog(owner, kToolFlags, &d) {
  setWindowTitle("Loudspeaker unit");
  buildForm();
  readState();
  showParam->setRef(&d.showParam);
  zeroLe->setRef(&d.zeroLe);
  opt->setRef(&d.optM);
  vcHeatEnable->setRef(&d.vcHeatEnable);
  d.notifyTarget = this;
  PlaceWindowAt(*this, at);
  setUp();
}

// detached() is asked first, so the component is not touched once the dialog is cut off from it.
// The target is cleared only if it is still this dialog, since another one may have registered
// itself meanwhile.
TTSDriverEdit::~TTSDriverEdit() {
  if (!detached() && component_ && component_->notifyTarget == this) component_->notifyTarget = nullptr;
}

// The cast is unchecked: it relies on the constructor, which takes nothing but a
// TTSDriverComponent. The pointer must not be null when this is called.
TTSDriverComponent& TTSDriverEdit::driver() const { return static_cast<TTSDriverComponent&>(*component_); }
// Looked up again at each call. A reference kept by a caller goes on naming the old unit after the
// selection changes, so take a new one after SelectUnit(), AddUnit() or RemoveUnit().
TTSSpeaker& TTSDriverEdit::unit() const { return driver().unit(); }

// Creates widgets, layouts and connections but shows no values yet. The number given to each
// NotifyingBox or NotifyingField is the code that handle() tests, so the two places must be
// changed together.
void TTSDriverEdit::buildForm() {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(6, 0, 6, 6);
  auto* menuBar = new QMenuBar(this);
  QMenu* file = menuBar->addMenu("File");
  file->addAction("New", this, [this] { fileNew(); });
  file->addAction("Delete", this, [this] { fileDelete(); });
  file->addAction("Open...", this, [this] { fileOpen(); });
  file->addAction("Save...", this, [this] { fileSave(); });
  file->addAction("Save As...", this, [this] { fileSaveAs(); });
  QMenu* import = file->addMenu("Import");
  import->addAction("Praxis", this, [this] { importFile(ImportKind::Praxis); });
  import->addAction("Klippel", this, [this] { importFile(ImportKind::Klippel); });
  import->addAction("CLIO", this, [this] { importFile(ImportKind::Clio); });
  import->addAction("Quenor 5.25 and older .unt file", this, [this] { importFile(ImportKind::OldBinary); });
  top->setMenuBar(menuBar);

  auto* head = new QHBoxLayout;
  nickName = new QLineEdit(this);
  showParam = NotifyingBox("Show parameters", this, 16);
  modifiedLabel = new QLabel("Modified", this);
  modifiedLabel->setStyleSheet("color: red; font-weight: bold");
  head->addWidget(new QLabel("Name", this));
  head->addWidget(nickName);
  head->addWidget(showParam);
  head->addWidget(modifiedLabel);
  top->addLayout(head);

  pages = new QTabWidget(this);
  auto* configuration = new QWidget;
  auto* c = new QGridLayout(configuration);
  driverList = new QComboBox(configuration);
  driverList->setToolTip("The units of this driver; the current one is simulated");
  manufacturer = new QLineEdit(configuration);
  model = new QLineEdit(configuration);
  nUnits = new QComboBox(configuration);
  // Item index is the count minus one; the handler adds the one back and UpdateControls takes it
  // off.
  for (int n = 1; n <= 4; ++n) nUnits->addItem(QString::number(n));
  config = new QComboBox(configuration);
  indSim = new QComboBox(configuration);
  indSim->addItems({"Off", "Load impedance only", "SPL and load impedance"});
  creepModel = new QComboBox(configuration);
  creepModel->addItems({"Off", "Default", "LOG", "3PC", "4PC"});
  dualVc = NotifyingBox("Dual voice coils", this, 4);
  opt = NotifyingBox("Optimize", this, 8);
  AddRow(c, "Unit", driverList);
  AddRow(c, "Manufacturer", manufacturer);
  AddRow(c, "Model", model);
  AddRow(c, "# drivers", nUnits);
  AddRow(c, "Connection", config);
  AddRow(c, "Inductance sim.", indSim);
  AddRow(c, "Creep model", creepModel);
  c->addWidget(dualVc, c->rowCount(), 1);
  c->addWidget(opt, c->rowCount(), 1);
  // Put in no layout and kept hidden, yet still a child of the dialog, so it is bound and
  // refreshed like the visible boxes.
  zeroLe = NotifyingBox("Zero inductance", this, 2);
  zeroLe->hide();
  c->addWidget(buildTolerances(), c->rowCount(), 0, 1, 3);
  c->setRowStretch(c->rowCount(), 1);
  pages->addTab(configuration, "Configuration");

  paramPages = new QTabWidget;
  grid = new ParamGrid(nullptr, 3);
  grid->setVisibleRows(kParams);
  // The binder calls unit() each time it runs, so it follows a change of unit by itself. A null
  // result stands for a row without the box.
  grid->setFixBinder([this](int row) {
    return row >= 0 && row < kParams && kFixShown[row] ? &unit().P(row).fixed : nullptr;
  });
  grid->setOptBinder([this](int row) {
    return row >= 0 && row < kParams && kOptShown[row] ? &unit().P(row).opt : nullptr;
  });
  // After the binders, which lay the columns out anew: "Ns/m", "um/N",
  // "cm^2" and "msec" whole.
  grid->setColumnWidth(2, 48);
  grid->setToolTip("Double left click to modify value, right click for more advanced settings. "
                   "First box: optimise, second box: the value is given (fixed)");
  grid->setMinimumHeight(kParams * 18 + 2 * grid->frameWidth());
  // The widths of the five columns, 232 pixels together, plus the frame on both sides. The 48 must
  // match the width set for column 2 above.
  grid->setMinimumWidth(70 + 70 + 48 + 22 + 22 + 2 * grid->frameWidth());
  paramPages->addTab(grid, "T/S param");

  auto* nonlinear = new QWidget;
  auto* n = new QVBoxLayout(nonlinear);
  autoCompute = NotifyingBox("Autocompute", this, 128);
  computeMissingBtn = PlainButton("Compute", nonlinear);
  computeMissingBtn->setToolTip("Derive every parameter that is not given from the given ones");
  enableBlCmsNonLin = NotifyingBox("Bl(x) and Cms(x) non-linear model", this, 256);
  n->addWidget(autoCompute);
  n->addWidget(computeMissingBtn);
  n->addWidget(enableBlCmsNonLin);
  editBlCmsBtn = PlainButton("Edit Bl(x) && Cms(x)", nonlinear);
  editBlCmsBtn->setToolTip("The force factor and compliance tables over the cone excursion");
  n->addWidget(editBlCmsBtn, 0, Qt::AlignLeft);
  n->addStretch();
  paramPages->addTab(nonlinear, "Nonlinear model");

  auto* other = new QWidget;
  auto* o = new QGridLayout(other);
  vcHeatEnable = NotifyingBox("Voice coil heating", this, 32);
  vcHeatIncrement = NotifyingField(this, 32, "%1.0f", 0, 200, 1, 10, 1);
  // The last argument is the display factor: the unit stores a fraction, so 0.004 is shown as
  // 0.400 %/K, and the upper limit of 0.02 as 2 %/K.
  vcHeatCoeff = NotifyingField(this, 32, "%1.3f", 0, 0.02, 0.0001, 0.001, 100);
  vcHeatKperW = NotifyingField(this, 32, "%1.3f", 0, 100, 0.1, 1, 1);
  hfEnable = NotifyingBox("Mid/high frequency model", this, 64);
  hfFreq = NotifyingField(this, 64, "%1.1f", 100, 2000, 1, 10, 1);
  // Stored in seconds and shown in microseconds by the factor 1e6, so the limits of 0.01 either
  // way read as 10000 us.
  hfDelay = NotifyingField(this, 64, "%1.1f", -0.01, 0.01, 1e-6, 1e-4, 1e6);
  hfFileName = new QLineEdit(other);
  hfFileName->setReadOnly(true);
  hfFileName->setMinimumWidth(220);
  hfBrowse = PlainButton("Browse", other);
  hfOffset = NotifyingField(this, 64, "%1.1f", -100, 200, 0.2, 1, 1);
  hfOffset->hide();
  hfOffsetAuto = NotifyingBox("Auto offset", this, 64);
  hfOffsetAuto->hide();
  acDelay = NotifyingField(this, 64, "%1.1f", -0.01, 0.01, 1e-6, 1e-4, 1e6);
  // A derived value, shown but not editable: it has code 0 and is disabled, and its huge limits
  // keep it from being cut. It is bound to the dialog's own acMm_, not to the unit.
  acMillimeters = NotifyingField(this, 0, "%1.1f", -1e100, 1e100, 1, 1, 1000);
  acMillimeters->setEnabled(false);
  o->addWidget(vcHeatEnable, 0, 0, 1, 3);
  AddRow(o, "Temp. increment", vcHeatIncrement, "K");
  AddRow(o, "Heat coefficient", vcHeatCoeff, "%/K");
  AddRow(o, "Heating", vcHeatKperW, "K/W");
  o->addWidget(hfEnable, o->rowCount(), 0, 1, 3);
  AddRow(o, "Crossover", hfFreq, "Hz");
  AddRow(o, "Delay", hfDelay, "us");
  AddRow(o, "File", hfFileName);
  // The row of the file name was added just before, so its index is the count minus one; the
  // button goes into the column that holds units elsewhere.
  o->addWidget(hfBrowse, o->rowCount() - 1, 2);
  AddRow(o, "Acoustic centre delay", acDelay, "us");
  AddRow(o, "Acoustic centre", acMillimeters, "mm");
  o->setRowStretch(o->rowCount(), 1);
  paramPages->addTab(other, "Other");
  pages->addTab(paramPages, "Parameters");
  // On a screen too small for the pages they scroll (window_placement.h).
  top->addWidget(new WholeScrollArea(pages, this));

  // Remembers which parameter is being edited, because the later notification with code 2 does not
  // say which row it came from.
  connect(grid, &ParamGrid::editOpened, this, [this](int row) { editedRow_ = row; });
  grid->setRangeEditor([this](int row, QPoint p) { return driver().EditParameter(row, p.x(), p.y()); });
  // The changed parameter goes through ParameterChanged() before Compute(), so that the
  // computation sees the derived values too; the grid is refilled last to show them.
  connect(grid, &ParamGrid::stepped, this, [this](int row) {
    editedRow_ = row;
    unit().modified = true;
    if (unit().autoCompute) driver().ParameterChanged(row);
    driver().Compute(nullptr);
    markModified();
    grid->refill();
    updateModifiedLabel();
  });
  connect(grid, &ParamGrid::optToggled, this, [this] { handle(256, 0); });
  connect(grid, &ParamGrid::fixToggled, this, [this] {
    unit().modified = true;  // the file holds the flags
    handle(512, 0);
  });
  // textEdited comes from typing and not from setText(), so UpdateControls can fill the field
  // without storing the name back or marking a change.
  connect(nickName, &QLineEdit::textEdited, this, [this] {
    StoreNickName(*nickName, driver());
    markModified();
    driver().UpdateCurveNames();
    post(UPD_REDRAW);
  });
  // Connects a line edit to a text field of the unit through a member pointer. The unit is looked
  // up at the time of typing, so one connection serves whichever unit is current. Text beyond 99
  // is cut by CutText.
  auto storeText = [this](QLineEdit* edit, std::string TTSSpeaker::* field) {
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field] {
      std::string text = edit->text().toStdString();
      CutText(text, 99);
      unit().*field = text;
      unit().modified = true;
      updateModifiedLabel();
      post(UPD_SCHEMATIC);
    });
  };
  storeText(manufacturer, &TTSSpeaker::manufacturer);
  storeText(model, &TTSSpeaker::model);
  connect(nUnits, &QComboBox::activated, this, [this](int index) {
    TTSDriverComponent& d = driver();
    d.nUnits = index + 1;
    // Connection 2 is "2-2", which exists only for four drivers. Going from 4 to 3 drivers
    // therefore falls back to 0, "Series", before the list is filled again.
    if (d.nUnits < 4 && d.config == 2) d.config = 0;
    markModified();
    UpdateControls(true);
  });
  connect(config, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    driver().config = static_cast<std::uint8_t>(index);
    driver().Compute(nullptr);
    markModified();
    post(UPD_RESIMULATE_REDRAW);
  });
  connect(indSim, &QComboBox::activated, this, [this](int index) {
    driver().indSim = static_cast<std::uint8_t>(std::clamp(index, 0, 2));
    UpdateControls(false);
    driver().Compute(nullptr);
    markModified();
    post(UPD_RESIMULATE_GRAPHS);
  });
  connect(creepModel, &QComboBox::activated, this, [this](int index) {
    unit().creepModel = std::clamp(index, 0, 4);
    unit().modified = true;
    markModified();
    UpdateControls(true);
  });
  // activated comes from a user's choice and not from setCurrentIndex(). dIndex is set before
  // SelectUnit(), which takes no index, and UpdateControls then binds the widgets to the new unit
  // and simulates it.
  connect(driverList, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    driver().dIndex = index;
    driver().SelectUnit();
    markModified();
    UpdateControls(true);
  });
  connect(computeMissingBtn, &QPushButton::clicked, this, [this] { computeMissing(); });
  connect(hfBrowse, &QPushButton::clicked, this, [this] { browseHf(); });
  connect(editBlCmsBtn, &QPushButton::clicked, this, [this] { editBlCms(); });
  // Only warns: the box keeps its new state and the setting is left to the user. A component
  // without an owner has no settings to compare with, so no warning appears.
  connect(enableBlCmsNonLin, &QCheckBox::clicked, this, [this](bool on) {
    TGenFilter* design = driver().owner;
    if (on && design && design->Settings().nonLinMod == 0)
      driver().context().prompter().warning(
          "Nonlinear modeling must be enabled also in Settings dialog\nOpen Settings dialog and see "
          "Nonlinear/thermal modeling tab",
          "Nonlinear modeling");
  });
  connect(vcHeatEnable, &QCheckBox::clicked, this, [this](bool on) { WarnIfThermalModelOff(driver(), on); });
}

// Points the widgets at the current unit's own fields, after which an edit writes straight into
// the unit. The references are plain addresses, so this must run again after each change of unit
// and before any widget reads its value.
void TTSDriverEdit::bindUnit() {
  TTSSpeaker& u = unit();
  dualVc->setRef(&u.dualVc);
  autoCompute->setRef(&u.autoCompute);
  enableBlCmsNonLin->setRef(&u.nonLin->enable);
  vcHeatIncrement->setRef(&u.vcHeatIncrement);
  vcHeatCoeff->setRef(&u.vcHeatCoeff);
  vcHeatKperW->setRef(&u.vcHeatKperW);
  hfEnable->setRef(&u.hf.enable);
  hfFreq->setRef(&u.hf.freq);
  hfDelay->setRef(&u.hf.delay);
  acDelay->setRef(&u.acDelay);
  acMillimeters->setRef(&acMm_);
  hfOffset->setRef(&u.hf.offset);
  hfOffsetAuto->setRef(&u.hf.offsetAuto);
  // Index k links the three widgets of a tolerance row with parameter kTolParams[k], just as
  // buildTolerances() laid them out.
  for (int k = 0; k < 4; ++k) {
    TTolerance& tol = u.P(kTolParams[k]).tol;
    tolBox[k]->setRef(&tol.enable);
    tolUp[k]->setRef(&tol.tup);
    tolDown[k]->setRef(&tol.tdown);
  }
}

QWidget* TTSDriverEdit::buildTolerances() {
  tolerances = new QGroupBox("Tolerances", this);
  tolerances->setToolTip("Ranges of the tolerance analysis, in percent of the value");
  auto* t = new QGridLayout(tolerances);
  t->addWidget(new QLabel("+ %"), 0, 1);
  t->addWidget(new QLabel("- %"), 0, 2);
  for (int k = 0; k < 4; ++k) {
    tolBox[k] = NotifyingBox(kTolNames[k], this, kToleranceCode);
    // The limits are fractions, shown times 100: a stored 0.05 reads as +5.0. Taking them from the
    // unit's class keeps the fields within what the unit accepts.
    const ToleranceLimits limits = TTSSpeaker::ToleranceLimitsOf(kTolParams[k]);
    tolUp[k] = NotifyingField(this, kToleranceCode, "%+2.1f", limits.up.lo, limits.up.hi, 0.001, 0.01, 100);
    tolDown[k] =
        NotifyingField(this, kToleranceCode, "%+2.1f", limits.down.lo, limits.down.hi, 0.001, 0.01, 100);
    t->addWidget(tolBox[k], k + 1, 0);
    t->addWidget(tolUp[k], k + 1, 1);
    t->addWidget(tolDown[k], k + 1, 2);
  }
  t->setColumnStretch(3, 1);
  return tolerances;
}

void TTSDriverEdit::fillUnitList() {
  // Clearing and refilling would otherwise emit index changes for a list that is only half built.
  const QSignalBlocker blocker(driverList);
  driverList->clear();
  const auto& units = driver().units;
  for (std::size_t i = 0; i < units.size(); ++i)
    driverList->addItem(QString::fromStdString(DisplayText(UnitListLabel(static_cast<int>(i) + 1, units[i]->fileName))));
  // The inner max keeps the clamp's upper bound from falling below its lower one when the list is
  // empty. With two units an index of 5 selects entry 1.
  driverList->setCurrentIndex(std::clamp(driver().dIndex, 0, std::max(0, driverList->count() - 1)));
}

// Offers the connections possible for the number of drivers, with the item index equal to the
// stored config value. One driver has nothing to connect, so the list is empty, disabled and at
// index -1.
void TTSDriverEdit::fillConfig() {
  TTSDriverComponent& d = driver();
  const QSignalBlocker blocker(config);
  config->clear();
  if (d.nUnits >= 2) config->addItems({"Series", "Parallel"});
  if (d.nUnits >= 4) config->addItem("2-2");
  config->setEnabled(d.nUnits >= 2);
  // Caps what is shown without changing the component: config 2 with only two items selects index
  // 1. The explicit int is needed because config is a narrower type than count().
  config->setCurrentIndex(d.nUnits >= 2 ? std::min<int>(d.config, config->count() - 1) : -1);
}

void TTSDriverEdit::showHeating() { ShowHeatIncrement(*vcHeatIncrement, unit().vcHeatKperW); }

// Shows the whole state of the component and its current unit. Binding comes first, since set()
// and setValue() read through the references. Pass true when the change needs a new simulation; a
// refresh passes false, so that it does not post another update in turn.
void TTSDriverEdit::UpdateControls(bool recompute) {
  TTSDriverComponent& d = driver();
  TTSSpeaker& u = unit();
  grid->setBlock(&d);
  if (grid->currentRow() < 0) grid->setCurrentCell(0, ParamGrid::kValueColumn);
  bindUnit();
  // Must precede the loop over the number fields, which displays acMm_ along with the others.
  acMm_ = kSoundMmPerSecond * u.acDelay;
  // findChildren searches all levels, so boxes on tab pages and hidden ones are refreshed too, and
  // a new box needs no entry here.
  for (TICheckBox* b : findChildren<TICheckBox*>()) b->set();
  for (TEditNum* f : findChildren<TEditNum*>()) f->setValue();
  showHeating();
  computeMissingBtn->setEnabled(!u.autoCompute);
  fillUnitList();
  indSim->setCurrentIndex(std::clamp<int>(d.indSim, 0, 2));
  manufacturer->setText(QString::fromStdString(DisplayText(u.manufacturer)));
  model->setText(QString::fromStdString(DisplayText(u.model)));
  ShowNickName(*nickName, d);
  updateModifiedLabel();
  fillConfig();
  nUnits->setCurrentIndex(std::clamp(d.nUnits, 1, 4) - 1);
  creepModel->setCurrentIndex(std::clamp(u.creepModel, 0, 4));
  // A name with a wildcard stands for no reference file and is shown as "---".
  hfFileName->setText(u.hf.fName.find('*') != std::string::npos ? "---"
                                                                : QString::fromStdString(DisplayText(u.hf.fName)));
  hfFileName->setToolTip(hfFileName->text());
  if (recompute) computeAndPost(UPD_RESIMULATE_REDRAW);
}

void TTSDriverEdit::updateModifiedLabel() { modifiedLabel->setVisible(unit().modified); }

// Computes before posting, so that whoever redraws on the update finds the new results.
void TTSDriverEdit::computeAndPost(int code) {
  driver().Compute(nullptr);
  post(code);
}

// The code is a set of bits, so several blocks can run in one call, in the order written. Refresh
// codes are sorted out first and return early: they only show the state and must not mark anything
// as modified.
void TTSDriverEdit::handle(int code, long) {
  if (IsRefresh(code)) {
    UpdateControls(false);
    return;
  }
  TTSDriverComponent& d = driver();
  TTSSpeaker& u = unit();
  if (code & 1) {
    grid->refill();
    markModified();
    computeAndPost(UPD_RESIMULATE_REDRAW);
  }
  // A value typed into the grid. The dependent parameters are derived first, then the computation
  // runs, and the grid is refilled last because other rows may have changed.
  if (code & 2) {
    u.modified = true;
    // The rules of the row the edit was opened on; none before the first.
    if (u.autoCompute && editedRow_ >= 0) d.ParameterChanged(editedRow_);
    markModified();
    computeAndPost(UPD_RESIMULATE_REDRAW);
    grid->refill();
  }
  // The dual coil box changes the network itself, so the owner rebuilds it before the new
  // simulation is asked for. A component without an owner skips that step.
  if (code & 4) {
    if (d.owner) d.owner->RebuildNetwork();
    post(UPD_RESIMULATE_REDRAW);
    u.modified = true;
    markModified();
    grid->refill();
  }
  if (code & 8) {
    markModified();
    computeAndPost(UPD_RESIMULATE_REDRAW);
    grid->refill();
  }
  if (code & 16) {
    UpdateControls(false);
    markModified();
    post(UPD_SCHEMATIC);
  }
  if (code & 32) {
    showHeating();
    markModified();
    computeAndPost(UPD_RESIMULATE_REDRAW);
  }
  if (code & 64) {
    markModified();
    d.Compute(nullptr);
    // The shown distance follows the delay: 0.0001 s gives 0.034, displayed as 34.0 mm. Only this
    // one field is refreshed.
    acMm_ = kSoundMmPerSecond * u.acDelay;
    acMillimeters->setValue();
    post(UPD_RESPONSE_REDRAW);
  }
  // Deriving by hand is offered only while it does not happen by itself.
  if (code & 128) computeMissingBtn->setEnabled(!u.autoCompute);
  if (code & 256) {
    markModified();
    computeAndPost(UPD_ALL);
  }
  if (code & 512) grid->refill();
  if (code & kToleranceCode) u.modified = true;  // the unit file holds the ranges
  updateModifiedLabel();
}

void TTSDriverEdit::computeMissing() {
  TTSDriverComponent& d = driver();
  // The first pass runs down the rows, so a value derived at a late row comes too late for the
  // earlier ones; the second pass lets them use it.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kParams; ++i) d.ParameterChanged(i);
  }
  grid->refill();
  d.Compute(nullptr);
  markModified();
  post(UPD_RESIMULATE_REDRAW);
  updateModifiedLabel();
}

void TTSDriverEdit::browseHf() {
  TTSSpeaker& u = unit();
  const std::optional<std::string> name = Chooser()(FileKind::HfReference, u.hf.fName);
  if (!name) return;
  // The curve is read before the name is stored, so a file that is refused leaves the old name in
  // place. Without a data object the name alone is taken.
  if (u.hf.data && !takeCurveFile(*u.hf.data, *name)) return;
  u.hf.fName = *name;
  u.modified = true;  // the unit file names its reference
  UpdateControls(false);
  driver().Compute(nullptr);
  markModified();
  post(UPD_RESIMULATE_GRAPHS);
}

TBlCmsEdit* TTSDriverEdit::blCmsEditor() const { return blCmsEditor_.data(); }

void TTSDriverEdit::editBlCms() {
  TTSSpeaker& u = unit();
  // The editor's reference values are taken from the unit's present Bl and Cms, so both must be
  // set before the editor is created.
  u.nonLin->refBl = u.V(TTSSpeaker::kBl);
  u.nonLin->refCms = u.V(TTSSpeaker::kCms);
  auto* editor = new TBlCmsEdit(this, driver(), pos() + QPoint(100, 100));
  // Stored before Run(), so that blCmsEditor() can reach the editor while it is open.
  blCmsEditor_ = editor;
  // Validating a table changes the unit.
  connect(editor, &QDialog::finished, this, [this] { updateModifiedLabel(); });
  TBlCmsEdit::Run(*editor);
}

void TTSDriverEdit::fileNew() {
  driver().AddUnit(nullptr);
  markModified();
  UpdateControls(true);
}

void TTSDriverEdit::fileDelete() {
  // The mark is a bare address and is dropped before the unit goes: a later unit placed at the
  // same address would otherwise pass for the imported one.
  if (importedOnto_ == &unit()) importedOnto_ = nullptr;
  driver().RemoveUnit();
  markModified();
  UpdateControls(true);
}

void TTSDriverEdit::fileOpen() {
  const std::optional<std::string> name = Chooser()(FileKind::OpenUnit, unit().fileName);
  if (!name) return;
  // The result tells two failures apart, a file that could not be opened and one that opened but
  // holds no unit; each has its own message.
  const TTSSpeaker::LoadResult read = driver().OpenUnit(*name);
  if (!read.unitRead) {
    // The unit shown stays: a file that is no unit must never be saved over as one.
    const std::string shown = DisplayText(*name);
    driver().context().prompter().warning(
        read.opened ? "\"" + shown + "\" is not a driver unit file: it was not opened."
                    : "Cannot open \"" + shown + "\"",
        "Loudspeaker unit");
    return;
  }
  markModified();
  UpdateControls(true);
}

// The common end of Save and Save As. A successful save settles the question an import left open,
// so later saves no longer ask. The list is filled again because its labels are made from the file
// names.
bool TTSDriverEdit::saveTo(const std::string& path) {
  // A failed save warns (the unit's own message) and stays modified.
  const bool saved = unit().SaveToFile(path);
  if (saved && importedOnto_ == &unit()) importedOnto_ = nullptr;
  fillUnitList();
  updateModifiedLabel();
  return saved;
}

void TTSDriverEdit::fileSave() {
  const std::string name = unit().fileName;
  // The placeholder "*.unt" is no file name: ask for one.
  // So is a file the program ships: it is never written.
  if (name.empty() || name.find('*') != std::string::npos || unit().IsShippedFile(name)) {
    fileSaveAs();
    return;
  }
  // An import named the unit after its source, where another unit's file
  // may already be.
  // A file that was not read as this unit (a project named as a unit) is
  // likewise replaced only when the user says so.
  const bool imported = importedOnto_ == &unit() && std::filesystem::exists(name);
  if (imported || unit().SaveReplacesForeignFile()) {
    const std::string why = imported ? "\" already exists." : "\" was not read as a driver unit.";
    // Writing over a file of another kind destroys it: Enter must not.
    const auto answer = driver().context().prompter().question(
        "\"" + name + why + "\nReplace it?", "Loudspeaker unit",
        imported ? Prompter::Buttons::YesNo : Prompter::Buttons::YesNoDefaultNo);
    // Any answer but Yes leads to Save As rather than giving up, so the user can still keep the
    // unit under another name.
    if (answer != Prompter::Answer::Yes) {
      fileSaveAs();
      return;
    }
  }
  saveTo(name);
}

void TTSDriverEdit::fileSaveAs() {
  // A shipped unit's copy goes with the project, not beside the original.
  std::string start = unit().fileName;
  // The suggested path uses the project's directory, or the working directory while the project
  // has none.
  if (unit().IsShippedFile(start)) {
    const std::string& projectDir = driver().owner->projectDir;
    start = SuggestedUnitPath(unit(), projectDir.empty() ? AppPaths::workingDir() + "/" : projectDir);
  }
  const std::optional<std::string> name = Chooser()(FileKind::SaveUnit, start);
  // A replaced chooser may return an empty string instead of nullopt; both count as cancelled.
  if (!name || name->empty()) return;
  saveTo(*name);
}

void TTSDriverEdit::importFile(ImportKind kind) {
  const FileKind dialog = kind == ImportKind::OldBinary ? FileKind::ImportOldUnit : FileKind::ImportText;
  const std::optional<std::string> name = Chooser()(dialog, {});
  if (!name) return;
  // A failed or refused import leaves the import mark and the display as they were.
  if (!ImportUnitFile(driver(), kind, *name)) return;
  // Marks the unit only if a file already has the name it now bears; fileSave() then asks before
  // replacing it. With no such file a save harms nothing and needs no question.
  importedOnto_ = std::filesystem::exists(unit().fileName) ? &unit() : nullptr;
  UpdateControls(false);
}

void TTSDriverEdit::readState() { ReadPages(driver(), kStateFile, *pages, *paramPages, kDefaultPages); }

void TTSDriverEdit::writeState() const { WritePages(driver(), kStateFile, *pages, *paramPages); }

// Closing need not destroy the dialog, so the notify target is released here as well as in the
// destructor. The chosen pages are written before the base class handles the event.
void TTSDriverEdit::closeEvent(QCloseEvent* e) {
  if (!detached() && component_ && component_->notifyTarget == this) component_->notifyTarget = nullptr;
  writeState();
  ComponentDialog::closeEvent(e);
}
