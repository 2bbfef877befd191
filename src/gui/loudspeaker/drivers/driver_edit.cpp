/*
 * Edits a driver component: its list of setups, and for the current setup the wiring, heating,
 * baffle and the data of up to two units. Bound fields and boxes write straight into the setup or
 * unit and then notify handle() with a code, while lists, buttons and text boxes have handlers of
 * their own. Both paths mark the design modified and post the kind of update needed.
 * UpdateControls goes the other way, from data to controls, and must rebind the fields whenever
 * the setup, the edited unit or a unit's data source changes.
 */
#include "driver_edit.h"

#include <cmath>

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/curves/data.h"
#include "core/dialogs/dialog_support.h"
#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"
#include "core/document/update_codes.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/driver_edit_model.h"
#include "loudspeaker/common/loudspeaker_dialog_support.h"
#include "core/whole_scroll_area.h"
#include "core/window_placement.h"
#include "core/asking_window.h"
#include "core/curve_file_dialog.h"

namespace {

constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::WindowStaysOnTopHint;
constexpr DialogState kDefaultPages{1, 0};  // "Driver parameters", "Imported data"
constexpr int kFileFieldChars = 70;  // the tail of a file name shown

// Returns nothing when the user cancels. A start containing '*' is a pattern and not a file name,
// so the polar dialog then opens without a start name; the curve dialog gets start as it is.
std::optional<std::string> Ask(TDriverEdit::FileKind kind, const std::string& start) {
  const QString at = QString::fromStdString(start.find('*') == std::string::npos ? start : std::string());
  const QString name =
      kind == TDriverEdit::FileKind::Data
          ? AskCurveFileName(nullptr, "Open", start)
          : AskOpenFileName(nullptr, "Open", at,
                                         "Praxis polar format (*.pxd *.PXD *.txt *.TXT);;All files (*)");
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

// Holds the one chooser that all four browse methods go through, with Ask as its first value.
TDriverEdit::FileChooser& Chooser() {
  static TDriverEdit::FileChooser chooser = Ask;
  return chooser;
}

QLineEdit* FileField(QWidget* parent) {
  auto* f = new QLineEdit(parent);
  f->setReadOnly(true);
  // Wide enough for the whole shown tail of a name.
  f->setMinimumWidth(f->fontMetrics().horizontalAdvance(QString(kFileFieldChars, '0')) + 12);
  return f;
}

// A labelled field with its unit in the next columns of a grid row.
void Field(QGridLayout* grid, int row, int column, QLabel* label, QWidget* field, QLabel* unit = nullptr) {
  grid->addWidget(label, row, column);
  grid->addWidget(field, row, column + 1);
  if (unit) grid->addWidget(unit, row, column + 2);
}

void Field(QGridLayout* grid, int row, int column, const char* label, QWidget* field, const char* unit = nullptr) {
  Field(grid, row, column, new QLabel(label), field, unit ? new QLabel(unit) : nullptr);
}

}  // namespace

// An empty chooser puts the normal file dialogs back.
void TDriverEdit::SetFileChooser(FileChooser chooser) { Chooser() = chooser ? std::move(chooser) : Ask; }

// The order matters: readState selects pages of tab widgets made by buildForm, and baffles_ has to
// be read before it is shown. Handlers are connected once their widgets exist. A driver without an
// owner has no document to take baffles from, so that step is skipped.
TDriverEdit::TDriverEdit(QWidget* owner, TDriverComponent& d, QPoint at) : ComponentDialog(owner, kToolFlags, &d) {
  setWindowTitle("Driver edit");
  buildForm();
  readState();
  if (d.owner) baffles_ = BaffleList(*d.owner, d.current().baffleRef);
  ShowReferenceList(*baffle, baffles_);
  connectHandlers();
  PlaceWindowAt(*this, at);
  setUp();
}

// The constructor accepts only a TDriverComponent, so the cast holds. It dereferences component_,
// which is why the closing and deactivation code asks detached() first.
TDriverComponent& TDriverEdit::driver() const { return static_cast<TDriverComponent&>(*component_); }
TDriver& TDriverEdit::setup() const { return driver().current(); }
// The clamp keeps the index within the two unit slots without changing editedUnit_ itself;
// UpdateControls and showLayout correct the stored value.
TSpeaker& TDriverEdit::unit() const {
  return *setup().units[static_cast<std::size_t>(std::clamp(editedUnit_, 0, 1))];
}

// --- the form ---------------------------------------------------------------------

void TDriverEdit::buildForm() {
  auto* top = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  driverList = new QComboBox(this);
  // The edit line renames the current setup. NoInsert keeps Enter from adding the typed name as a
  // new entry, and without a completer a name that begins like another setup's is not filled in
  // with that one.
  driverList->setEditable(true);
  driverList->setInsertPolicy(QComboBox::NoInsert);
  driverList->setCompleter(nullptr);
  driverList->setMinimumWidth(260);
  driverList->setToolTip("The setups of this driver; type to rename the current one");
  newBtn = PlainButton("New", this);
  cloneBtn = PlainButton("Clone", this);
  deleteBtn = PlainButton("Delete", this);
  head->addWidget(driverList, 1);
  head->addWidget(newBtn);
  head->addWidget(cloneBtn);
  head->addWidget(deleteBtn);
  top->addLayout(head);

  pages = new QTabWidget(this);
  pages->addTab(buildGeneralPage(), "General");
  pages->addTab(buildUnitPage(), "Driver parameters");
  // On a screen too small for the pages they scroll (window_placement.h).
  top->addWidget(new WholeScrollArea(pages, this));
}

QWidget* TDriverEdit::buildGeneralPage() {
  auto* page = new QWidget;
  auto* g = new QGridLayout(page);
  dText = new QPlainTextEdit(page);
  dText->setFixedHeight(64);
  dText->setToolTip("A description of this setup (at most 199 bytes)");
  nDriverUnits = new QComboBox(page);
  nDriverUnits->addItems({"1 driver unit", "2 driver units"});
  connection = new QGroupBox("Connection", page);
  auto* c = new QHBoxLayout(connection);
  ecSeries = new QRadioButton("Series", connection);
  ecParallel = new QRadioButton("Parallel", connection);
  c->addWidget(ecSeries);
  c->addWidget(ecParallel);
  invert = NotifyingBox("Invert polarity", this, 1);
  hilbert = NotifyingBox("Minimum phase", this, 13);
  hilbert->hide();

  auto* heating = new QGroupBox("Voice coil heating", page);
  auto* hg = new QGridLayout(heating);
  // All four heating controls share code 18, which makes handle() decide anew whether the
  // increment can be edited. They are bound later, in UpdateControls: the box to the component,
  // the three values to the current setup.
  vcHeatEnable = NotifyingBox("Enable", this, 18);
  vcHeatIncrement = NotifyingField(this, 18, TDriver::kVcHeatIncrement);
  vcHeatCoeff = NotifyingField(this, 18, TDriver::kVcHeatCoeff);
  vcHeatKperW = NotifyingField(this, 18, TDriver::kVcHeatKperW);
  hg->addWidget(vcHeatEnable, 0, 0, 1, 3);
  Field(hg, 1, 0, "Temp. increment", vcHeatIncrement, "K");
  Field(hg, 2, 0, "Heat coefficient", vcHeatCoeff, "%/K");
  Field(hg, 3, 0, "Heating", vcHeatKperW, "K/W");

  auto* diffraction = new QGroupBox("Baffle diffraction", page);
  auto* dg = new QGridLayout(diffraction);
  baffleListAdd = new QComboBox(diffraction);
  baffleListAdd->addItems({"N/A", "Add", "Sub"});
  baffle = new QComboBox(diffraction);
  baffle->setMinimumWidth(160);
  Field(dg, 0, 0, "Diffraction", baffleListAdd);
  Field(dg, 1, 0, "Baffle", baffle);

  g->addWidget(new QLabel("Description"), 0, 0);
  g->addWidget(dText, 0, 1, 1, 2);
  g->addWidget(new QLabel("Units"), 1, 0);
  g->addWidget(nDriverUnits, 1, 1);
  g->addWidget(invert, 1, 2);
  g->addWidget(connection, 2, 1, 1, 2);
  g->addWidget(heating, 3, 0, 1, 2);
  g->addWidget(diffraction, 3, 2);
  g->setRowStretch(4, 1);
  return page;
}

// The code given to a control decides what its change sets off in handle(). Code 1 marks the
// design and posts a resimulation; code 2, used for the two scales and the "As drv 1" boxes, also
// relinks the units, refreshes the controls and recomputes the driver.
QWidget* TDriverEdit::buildUnitPage() {
  auto* page = new QWidget;
  auto* g = new QGridLayout(page);
  unitLabel = new QLabel("Unit", page);
  nDriverNum = new QComboBox(page);
  auto* unitRow = new QHBoxLayout;
  unitRow->addWidget(unitLabel);
  unitRow->addWidget(nDriverNum);
  unitRow->addStretch();
  g->addLayout(unitRow, 0, 0, 1, 2);

  auto* place = new QGroupBox("Position and orientation", page);
  auto* p = new QGridLayout(place);
  dX = NotifyingField(this, 1, TSpeaker::kOffsetX);
  dY = NotifyingField(this, 1, TSpeaker::kOffsetY);
  dZ = NotifyingField(this, 1, TSpeaker::kOffsetZ);
  phiX = NotifyingField(this, 1, TSpeaker::kAimX);
  phiY = NotifyingField(this, 1, TSpeaker::kAimY);
  Field(p, 0, 0, "dX", dX);
  Field(p, 0, 2, "dY", dY);
  Field(p, 0, 4, "dZ", dZ);
  p->addWidget(new QLabel("mm"), 0, 6);
  Field(p, 1, 0, "phiX", phiX);
  Field(p, 1, 2, "phiY", phiY);
  p->addWidget(new QLabel("deg"), 1, 6);
  p->setColumnStretch(7, 1);
  g->addWidget(place, 1, 0, 1, 2);

  auto* spl = new QGroupBox("SPL data", page);
  auto* sv = new QVBoxLayout(spl);
  splPages = new QTabWidget(spl);
  auto* imported = new QWidget;
  auto* ig = new QGridLayout(imported);
  splFilename = FileField(imported);
  splBrowse = PlainButton("Browse", imported);
  // Set up by hand because the stored scale is a factor while the field works in dB.
  scSpl = new TEditNum(this);
  scSpl->setNotifyParent(this, WM_UPDATE_NOTIFY, 2, 0);
  scSpl->setFixedWidth(64);
  // The limits are converted from factors to dB: a limit of 10 becomes 20 dB and one of 0.1
  // becomes -20 dB. A limit must be above zero to have a logarithm.
  scSpl->init20Log10("%2.1f", 20 * std::log10(TSpeaker::kSplScale.range.lo), 20 * std::log10(TSpeaker::kSplScale.range.hi), 0.1, 2);
  splDelay = NotifyingField(this, 1, TSpeaker::kDelay);
  splSmooth = new QComboBox(imported);
  // The position in this list is the number stored as the smoothing, so reordering the items would
  // change what existing designs mean.
  for (const char* item : kSmoothingItems) splSmooth->addItem(item);
  smoothLabel = new QLabel("Smoothing", imported);
  enPhaseLag = NotifyingBox("Phase lag simulation", this, 1);
  splAs1 = NotifyingBox("As drv 1", this, 2);
  isExtended = new QLabel("Ext. off axis", imported);
  ig->addWidget(splFilename, 0, 0, 1, 4);
  ig->addWidget(splBrowse, 0, 4);
  Field(ig, 1, 0, "Scale", scSpl, "dB");
  ig->addWidget(splAs1, 1, 3);
  ig->addWidget(isExtended, 1, 4);
  Field(ig, 2, 0, "Delay", splDelay, "us");
  ig->addWidget(enPhaseLag, 2, 3, 1, 2);
  ig->addWidget(smoothLabel, 3, 0);
  ig->addWidget(splSmooth, 3, 1, 1, 2);
  ig->setColumnStretch(3, 1);
  splPages->addTab(imported, "Imported data");

  tFuncPanel = new QWidget;
  auto* tg = new QGridLayout(tFuncPanel);
  tFuncFilename = FileField(tFuncPanel);
  tFuncBrowse = PlainButton("Browse", tFuncPanel);
  tFuncOffset = new TEditNum(this);
  tFuncOffset->setNotifyParent(this, WM_UPDATE_NOTIFY, 1, 0);
  tFuncOffset->setFixedWidth(64);
  tFuncOffset->init20Log10("%2.1f", 20 * std::log10(TSpeaker::kTFuncOffset.range.lo),
                           20 * std::log10(TSpeaker::kTFuncOffset.range.hi), 0.1, 2);
  tFuncEnable = NotifyingBox("Enable", this, 1);
  tg->addWidget(tFuncFilename, 0, 0, 1, 4);
  tg->addWidget(tFuncBrowse, 0, 4);
  Field(tg, 1, 0, "Offset", tFuncOffset, "dB");
  tg->addWidget(tFuncEnable, 1, 3);
  tg->setRowStretch(2, 1);
  tg->setColumnStretch(3, 1);
  splPages->addTab(tFuncPanel, "Extra transfer function");
  sv->addWidget(splPages);
  g->addWidget(spl, 2, 0, 1, 2);

  offAxisGroup = new QGroupBox("Off axis simulation", page);
  auto* og = new QGridLayout(offAxisGroup);
  offAxisModel = new QComboBox(offAxisGroup);
  // The item positions are the stored model numbers; browseOffAxis picks the file type by them.
  offAxisModel->addItems({"Piston", "Imp. txt", "Imp. Praxis"});
  dShape = new QComboBox(offAxisGroup);
  dShape->addItems({"Circular", "Rectangular"});
  shapeLabel = new QLabel("Shape", offAxisGroup);
  a = NotifyingField(this, 1, TSpeaker::kRadius);
  h = NotifyingField(this, 1, TSpeaker::kHeight);
  aLabel = new QLabel("Radius", offAxisGroup);
  hLabel = new QLabel("Height", offAxisGroup);
  aUnit = new QLabel("mm", offAxisGroup);
  hUnit = new QLabel("mm", offAxisGroup);
  offAxisFilename = FileField(offAxisGroup);
  offAxisBrowse = PlainButton("Browse", offAxisGroup);
  Field(og, 0, 0, "Model", offAxisModel);
  Field(og, 1, 0, shapeLabel, dShape);
  Field(og, 2, 0, aLabel, a, aUnit);
  Field(og, 3, 0, hLabel, h, hUnit);
  // The file field shares grid row 1 with the shape list, so the two must not be visible together;
  // showLayout switches both from the computed layout.
  og->addWidget(offAxisFilename, 1, 0, 1, 4);
  og->addWidget(offAxisBrowse, 1, 4);
  og->setColumnStretch(3, 1);
  g->addWidget(offAxisGroup, 3, 0, 1, 2);

  auto* imp = new QGroupBox("Impedance data", page);
  auto* zg = new QGridLayout(imp);
  impFilename = FileField(imp);
  impBrowse = PlainButton("Browse", imp);
  scImp = NotifyingField(this, 2, TSpeaker::kImpScale);
  impAs1 = NotifyingBox("As drv 1", this, 2);
  zg->addWidget(impFilename, 0, 0, 1, 4);
  zg->addWidget(impBrowse, 0, 4);
  Field(zg, 1, 0, "Scale", scImp);
  zg->addWidget(impAs1, 1, 3);
  zg->setColumnStretch(3, 1);
  g->addWidget(imp, 4, 0, 1, 2);
  g->setRowStretch(5, 1);
  return page;
}

// --- showing ------------------------------------------------------------------------

void TDriverEdit::UpdateControls(int parts) {
  // Shows the data again without marking or posting anything. kSetups adds the setup list and
  // description; kLayout or kUnit, either one, brings the full rebinding and refill. With neither,
  // only the unit count, the polarity box and the layout are brought up to date.
  TDriverComponent& d = driver();
  TDriver& s = setup();
  invert->setRef(&s.invert);
  if (parts & kSetups) showSetups();
  {
    const QSignalBlocker blocker(nDriverUnits);
    // Unit counts 1 and 2 become list positions 0 and 1; a stored value outside that range shows
    // as the nearest.
    nDriverUnits->setCurrentIndex(std::clamp(s.nDriverUnits, 1, 2) - 1);
  }
  // Must come before unit() is used below: when the second unit was being edited and the setup now
  // uses one, the index goes from 1 to 0.
  editedUnit_ = std::clamp(editedUnit_, 0, s.UsedUnits() - 1);
  if (!(parts & (kLayout | kUnit))) {
    showLayout();
    return;
  }
  bindUnit();
  {
    const QSignalBlocker blocker(offAxisModel);
    offAxisModel->setCurrentIndex(std::clamp<int>(unit().offAxisModel, 0, 2));
  }
  vcHeatIncrement->setRef(&s.vcHeatIncrement);
  vcHeatCoeff->setRef(&s.vcHeatCoeff);
  vcHeatKperW->setRef(&s.vcHeatKperW);
  vcHeatEnable->setRef(&d.vcHeatEnable);
  ShowHeatIncrement(*vcHeatIncrement, s.vcHeatKperW);
  {
    const QSignalBlocker blocker(baffle);
    // Looks the baffle up by its number, as list positions are not what the setup stores. If no
    // entry matches, -1 leaves the list without a selection.
    int at = -1;
    for (std::size_t k = 0; k < baffles_.entries.size(); ++k)
      if (baffles_.entries[k].num == s.baffleRef) at = static_cast<int>(k);
    baffle->setCurrentIndex(at);
  }
  {
    const QSignalBlocker blocker(baffleListAdd);
    baffleListAdd->setCurrentIndex(std::min<int>(d.dType, 2));
  }
  // The curve in use can belong to the other unit, so smoothing and shape are read through splSrc
  // and not from the edited unit's own data.
  const TData& used = *unit().splSrc->splData;
  {
    const QSignalBlocker smoothBlocker(splSmooth);
    const QSignalBlocker shapeBlocker(dShape);
    // A stored number beyond the last item selects the last item.
    splSmooth->setCurrentIndex(std::min<int>(used.splSmoooth, std::size(kSmoothingItems) - 1));
    dShape->setCurrentIndex(std::min<int>(used.dShape, 1));
  }
  {
    // Both buttons are blocked because checking one unchecks the other, and each would signal.
    const QSignalBlocker series(ecSeries);
    const QSignalBlocker parallel(ecParallel);
    (s.elConn == 1 ? ecParallel : ecSeries)->setChecked(true);
  }
  showFiles();
  showLayout();  // after binding, which enables every bound box
}

// What the unit's data allows: shown, hidden, enabled.
void TDriverEdit::showLayout() {
  // driverEditLayout takes the decisions from plain values, and the rest of this method only
  // applies them. Changes to the rules about what is visible or enabled belong there.
  TDriver& s = setup();
  const TSpeaker& u = unit();
  const TData& used = *u.splSrc->splData;
  const DriverEditLayout l = driverEditLayout(s.nDriverUnits, editedUnit_, used.hasOffAxis, u.offAxisModel,
                                              used.dShape, u.splAs1, u.impAs1, u.splData->valid,
                                              u.impData->valid);
  // Taken over before the unit list is refilled, since the list selects its entry by this index.
  editedUnit_ = l.editedUnit;
  connection->setVisible(l.connectionShown);
  {
    // Clearing and refilling the list moves its selection, which must not signal as if the user
    // had chosen a unit.
    const QSignalBlocker blocker(nDriverNum);
    nDriverNum->clear();
    for (int k = 1; k <= s.UsedUnits(); ++k) nDriverNum->addItem(QString("Unit %1").arg(k));
    nDriverNum->setCurrentIndex(editedUnit_);
  }
  nDriverNum->setVisible(l.unitSelectorShown);
  unitLabel->setVisible(l.unitSelectorShown);
  offAxisGroup->setVisible(l.offAxisGroupShown);
  smoothLabel->setVisible(l.offAxisGroupShown);
  splSmooth->setVisible(l.offAxisGroupShown);
  enPhaseLag->setVisible(l.offAxisGroupShown);
  isExtended->setVisible(l.extendedLabelShown);
  for (QWidget* w : std::initializer_list<QWidget*>{shapeLabel, dShape, aLabel, a, aUnit})
    w->setVisible(l.pistonShown);
  for (QWidget* w : std::initializer_list<QWidget*>{hLabel, h, hUnit}) w->setVisible(l.heightShown);
  // One field serves both shapes: the value bound to it is the radius of one and the width of the
  // other, so only the label changes.
  aLabel->setText(l.widthLabel ? "Width" : "Radius");
  offAxisFilename->setVisible(l.offAxisFileShown);
  offAxisBrowse->setVisible(l.offAxisFileShown);
  splAs1->setVisible(l.asDrv1Shown);
  impAs1->setVisible(l.asDrv1Shown);
  splAs1->setEnabled(l.splAs1Enabled);
  impAs1->setEnabled(l.impAs1Enabled);
  // Disabling tFuncPanel disables everything on that page with it, so its fields need no entries
  // of their own.
  for (QWidget* w : std::initializer_list<QWidget*>{scSpl, splDelay, splSmooth, dShape, a, h, tFuncPanel,
                                                    enPhaseLag, offAxisModel})
    w->setEnabled(l.splControlsEnabled);
  scImp->setEnabled(l.scImpEnabled);
}

// Points every unit field at the memory it edits. It has to run again after a change of setup,
// unit or source, or the fields would go on writing to the previous unit. Most values belong to
// the edited unit itself; the extra transfer function's offset and switch belong to the unit that
// supplies the SPL data.
void TDriverEdit::bindUnit() {
  TSpeaker& u = unit();
  TSpeaker& source = *u.splSrc;
  dX->setRef(&u.dX);
  dY->setRef(&u.dY);
  dZ->setRef(&u.dZ);
  phiX->setRef(&u.phiX);
  phiY->setRef(&u.phiY);
  a->setRef(&u.radius);
  h->setRef(&u.height);
  splDelay->setRef(&u.delay);
  scSpl->setRef(&u.scSPL);
  scImp->setRef(&u.scImp);
  tFuncOffset->setRef(&source.tFuncOffset);
  tFuncEnable->setRef(&source.tFuncEnable);
  enPhaseLag->setRef(&u.enPhaseLag);
  splAs1->setRef(&u.splAs1);
  impAs1->setRef(&u.impAs1);
  hilbert->setRef(&u.minPhase);
}

void TDriverEdit::showSetups() {
  const TDriverComponent& d = driver();
  {
    // The textChanged handler of the description stores the text and marks the design modified, so
    // merely showing it must not signal.
    const QSignalBlocker blocker(dText);
    dText->setPlainText(QString::fromStdString(DisplayText(setup().dText)));
  }
  const QSignalBlocker blocker(driverList);
  driverList->clear();
  for (const auto& s : d.setups) driverList->addItem(QString::fromStdString(DisplayText(s->nickName)));
  // The upper limit is count() - 1, so the component must have at least one setup.
  driverList->setCurrentIndex(std::clamp(d.dIndex, 0, driverList->count() - 1));
}

void TDriverEdit::showFiles() {
  // Names come from the source units, so a unit set to "As drv 1" shows the file it actually uses.
  // The field gets a shortened name and the tooltip the full one, the latter only when the data is
  // loaded.
  const TSpeaker& u = unit();
  auto show = [](QLineEdit* field, const std::string& name, bool loaded) {
    field->setText(QString::fromStdString(DisplayText(DriverFileField(name, loaded))));
    field->setToolTip(loaded ? QString::fromStdString(DisplayText(name)) : QString());
    field->setCursorPosition(0);  // the shown text is at most the field's width
  };
  show(splFilename, u.splSrc->splData->fName, u.splSrc->splData->valid);
  show(impFilename, u.impSrc->impData->fName, u.impSrc->impData->valid);
  show(offAxisFilename, u.splSrc->offAxis.fName, u.splSrc->offAxis.loaded);
  show(tFuncFilename, u.splSrc->tFuncData->fName, u.splSrc->tFuncData->valid);
}

// --- editing ------------------------------------------------------------------------

void TDriverEdit::connectHandlers() {
  // Lists are connected through activated and buttons through clicked, which only the user sets
  // off, not a call to setCurrentIndex or setChecked. The description has just textChanged, which
  // also fires for program changes, hence the blockers around it.
  connect(newBtn, &QPushButton::clicked, this, [this] { newSetup(); });
  connect(cloneBtn, &QPushButton::clicked, this, [this] { cloneSetup(); });
  connect(deleteBtn, &QPushButton::clicked, this, [this] { deleteSetup(); });
  connect(splBrowse, &QPushButton::clicked, this, [this] { browseSpl(); });
  connect(impBrowse, &QPushButton::clicked, this, [this] { browseImp(); });
  connect(tFuncBrowse, &QPushButton::clicked, this, [this] { browseTFunc(); });
  connect(offAxisBrowse, &QPushButton::clicked, this, [this] { browseOffAxis(); });
  connect(driverList, &QComboBox::activated, this, [this](int index) {
    // Picking the setup that is already current stops here and does not count as a change.
    if (index < 0 || index == driver().dIndex) return;
    driver().dIndex = index;
    setupChanged();
  });
  connect(driverList->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    TDriver& s = setup();
    // The name is stored at each keystroke, then read back: if SetNickName kept something other
    // than what was typed, the line shows the stored form. textEdited does not fire for setText,
    // so this cannot call itself.
    s.SetNickName(text.toStdString());
    const QString stored = QString::fromStdString(DisplayText(s.nickName));
    if (stored != text) driverList->lineEdit()->setText(stored);
    driverList->setItemText(driver().dIndex, stored);
    // Curve names and the redraw wait for commitName, so they are not repeated for each letter.
    nameEdited_ = true;
    markModified();
  });
  connect(driverList->lineEdit(), &QLineEdit::editingFinished, this, [this] { commitName(); });
  connect(dText, &QPlainTextEdit::textChanged, this, [this] {
    TDriver& s = setup();
    s.SetText(dText->toPlainText().toStdString());
    const QString stored = QString::fromStdString(DisplayText(s.dText));
    if (stored != dText->toPlainText()) {
      // Putting the stored text back would fire textChanged again and re-enter this handler. It
      // also resets the cursor to the start, so the cursor is moved to the end to let typing go
      // on.
      const QSignalBlocker blocker(dText);
      dText->setPlainText(stored);
      dText->moveCursor(QTextCursor::End);
    }
    markModified();
    post(UPD_SCHEMATIC);
  });
  connect(nDriverUnits, &QComboBox::activated, this, [this](int index) {
    setup().nDriverUnits = std::clamp(index, 0, 1) + 1;
    UpdateControls(kLayout);
    markModified();
    driver().Compute(nullptr);
    post(UPD_RESIMULATE_SCHEMATIC);
  });
  connect(nDriverNum, &QComboBox::activated, this, [this](int index) {
    // Choosing which unit to look at changes no data, so nothing is marked or posted.
    editedUnit_ = std::max(0, index);
    UpdateControls(kUnit);
  });
  auto connectionClick = [this](QRadioButton* button, std::uint8_t value) {
    connect(button, &QRadioButton::clicked, this, [this, value] {
      setup().elConn = value;
      driver().Compute(nullptr);
      markModified();
      post(UPD_RESIMULATE_SCHEMATIC);
    });
  };
  // 0 is series and 1 is parallel, the same values UpdateControls tests when it checks a button.
  connectionClick(ecSeries, 0);
  connectionClick(ecParallel, 1);
  connect(splSmooth, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    unit().splSrc->splData->splSmoooth = static_cast<std::uint8_t>(index);
    setup().LinkUnitData();  // smooths both units: the other may use this data
    markModified();
    post(UPD_RESPONSE_SCHEMATIC);
  });
  connect(dShape, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    unit().splSrc->splData->dShape = static_cast<std::uint8_t>(index);
    markModified();
    post(UPD_RESPONSE_SCHEMATIC);
    // The shape decides whether the height is shown and whether the other size reads "Width" or
    // "Radius".
    UpdateControls(kUnit);
  });
  connect(offAxisModel, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    unit().offAxisModel = static_cast<std::uint8_t>(index);
    UpdateControls(kLayout);
    driver().Compute(nullptr);
    markModified();
    post(UPD_RESPONSE_REDRAW);
  });
  connect(baffleListAdd, &QComboBox::activated, this, [this](int index) {
    driver().dType = static_cast<std::uint8_t>(std::clamp(index, 0, 2));
    markModified();
    post(UPD_RESIMULATE_REDRAW);
  });
  connect(baffle, &QComboBox::activated, this, [this](int index) {
    // Translates the list position into the baffle's number, the form in which the setup keeps it.
    const int num = ReferenceAt(baffles_, index);
    if (num < 0) return;  // an empty list writes nothing
    setup().baffleRef = num;
    driver().Compute(nullptr);
    markModified();
    post(UPD_RESPONSE_REDRAW);
  });
  // This is separate from the box's code 18 notification: clicked comes from the user alone, so
  // refreshing the box gives no warning.
  connect(vcHeatEnable, &QCheckBox::clicked, this, [this](bool on) { WarnIfThermalModelOff(driver(), on); });
}

void TDriverEdit::handle(int code, long) {
  // A refresh only shows the data; returning before markModified keeps it from counting as an
  // edit.
  if (IsRefresh(code)) {
    UpdateControls(kAll);
    return;
  }
  if (code != 1 && code != 2 && code != 13 && code != 18) return;
  markModified();
  // The units are relinked first, because UpdateControls binds and enables fields according to the
  // source that SelectDriver has set; the computation then works on the new links.
  if (code == 2) {
    driver().SelectDriver();
    UpdateControls(kUnit);
    driver().Compute(nullptr);
  }
  // Crossing 0.001 K/W in either direction switches the increment field between its value and
  // "---".
  if (code == 18) ShowHeatIncrement(*vcHeatIncrement, setup().vcHeatKperW);
  post(UPD_RESIMULATE_SCHEMATIC);
}

// The current setup changed: the driver sets record it, the units relink.
void TDriverEdit::setupChanged() {
  // Expects dIndex to name the new setup already. The controls are rebound through UpdateControls
  // before anything is posted, as their references still point into the setup that was current
  // before, which may have been deleted.
  TDriverComponent& d = driver();
  if (d.owner) d.owner->driverSet.StoreChoices();
  d.SelectDriver();
  d.UpdateCurveNames();
  UpdateControls(kAll);
  d.Compute(nullptr);
  markModified();
  post(UPD_RESIMULATE_REDRAW);
}

void TDriverEdit::newSetup() {
  AddDriverSetup(driver());
  setupChanged();
}

void TDriverEdit::cloneSetup() {
  CloneDriverSetup(driver());
  setupChanged();
}

void TDriverEdit::deleteSetup() {
  // When nothing was deleted, the controls and the modified mark stay as they are.
  if (DeleteDriverSetup(driver())) setupChanged();
}

// A cancelled dialog or a file that takeCurveFile turns down leaves the unit untouched. After a
// successful load "As drv 1" is cleared so that the unit uses its own new curve, and SelectDriver
// has to relink before the controls read splSrc.
void TDriverEdit::browseSpl() {
  TSpeaker& u = unit();
  const std::optional<std::string> name = Chooser()(FileKind::Data, u.splData->fName);
  if (!name) return;
  if (!takeCurveFile(*u.splData, *name)) return;
  u.splAs1 = false;
  driver().SelectDriver();
  UpdateControls(kLayout | kUnit);
  markModified();
  post(UPD_RESPONSE_REDRAW);
}

// Follows the same steps as browseSpl, but also recomputes the driver and asks for a resimulation
// instead of a response update.
void TDriverEdit::browseImp() {
  TSpeaker& u = unit();
  const std::optional<std::string> name = Chooser()(FileKind::Data, u.impData->fName);
  if (!name) return;
  if (!takeCurveFile(*u.impData, *name)) return;
  u.impAs1 = false;
  driver().SelectDriver();
  UpdateControls(kUnit);
  driver().Compute(nullptr);
  markModified();
  post(UPD_RESIMULATE);
}

void TDriverEdit::browseTFunc() {
  TSpeaker& u = unit();
  const std::optional<std::string> name = Chooser()(FileKind::Data, u.tFuncData->fName);
  if (!name) return;
  if (!takeCurveFile(*u.tFuncData, *name)) return;
  // Clearing "As drv 1" makes the unit its own source again, so the function just loaded into it
  // is the one shown and switched on; with the box left ticked, the first unit's would apply.
  u.splAs1 = false;
  u.tFuncEnable = true;
  driver().SelectDriver();
  UpdateControls(kUnit);
  markModified();
  post(UPD_RESPONSE_REDRAW);
}

void TDriverEdit::browseOffAxis() {
  TSpeaker& u = unit();
  // Only the imported-text model reads ordinary curve files; any other model asks for the polar
  // format.
  const FileKind kind = u.offAxisModel == kImportedText ? FileKind::Data : FileKind::PraxisPolar;
  const std::optional<std::string> name = Chooser()(kind, u.offAxis.fName);
  if (!name) return;
  // Read on trial, as every curve file: a file without data is named with
  // its reason and the set in use stays.
  TOffAxis trial(&u);
  trial.fName = *name;
  if (!trial.LoadFromFile()) {
    // The prompter is reached through the owner, so without one the failure is silent.
    if (driver().owner)
      driver().context().prompter().warning(OffAxisLoadFailureText(trial, kind == FileKind::PraxisPolar),
                                            kCurveFileCaption);
    return;
  }
  // The trial object is local, so the file that has just proved readable is loaded a second time
  // into the unit's own set.
  u.offAxis.fName = trial.fName;
  u.offAxis.LoadFromFile();
  UpdateControls(kUnit);
  markModified();
  post(UPD_RESPONSE_REDRAW);
}

// Renaming ends: the curves take the name and the schematic shows it.
void TDriverEdit::commitName() {
  // Leaving the edit line, deactivating and closing can all end one rename; the flag lets the
  // first do the work and the others return.
  if (!nameEdited_) return;
  nameEdited_ = false;
  driver().UpdateCurveNames();
  showSetups();
  post(UPD_REDRAW);
}

void TDriverEdit::onDeactivate() {
  // The base class goes first, and detached() is asked only afterwards, as commitName needs the
  // component.
  ComponentDialog::onDeactivate();
  if (!detached()) commitName();
}

void TDriverEdit::readState() { ReadPages(driver(), kStateFile, *pages, *splPages, kDefaultPages); }

void TDriverEdit::writeState() const { WritePages(driver(), kStateFile, *pages, *splPages); }

// A pending rename is finished and the open pages are saved before the base class closes the
// dialog. Both need the component, the pages for the path of their file, so a detached dialog
// skips them.
void TDriverEdit::closeEvent(QCloseEvent* e) {
  if (!detached()) {
    commitName();
    writeState();
  }
  ComponentDialog::closeEvent(e);
}
