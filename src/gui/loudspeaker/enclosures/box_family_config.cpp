/*
 * Builds the tool windows that edit a port, a passive radiator, a box and a box load, and hands
 * the edits to the element behind the window. A shared base lays out the controls, binds them to
 * the element's own fields and turns signals into virtual hooks; the derived windows add their
 * fields and call setUp last. Bound controls report to handle as bit codes, where the element
 * reworks dependent values and the result is posted. The row recorded when an edit opens selects
 * the rule to run. The box load window does without that base and edits a factor stored in the
 * referenced driver.
 */
#include "box_family_config.h"

#include "loudspeaker/common/loudspeaker_dialog_support.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "core/components/component_types.h"
#include "core/dialogs/dialog_support.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/document/update_codes.h"
#include "core/param_grid.h"
#include "core/settings/gen_settings.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "core/window_placement.h"

namespace {

constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::WindowStaysOnTopHint;

}  // namespace

// --- the family ----------------------------------------------------------------

BoxFamilyConfig::BoxFamilyConfig(QWidget* owner, TBoxComponentBase& e, QPoint at, const Layout& layout)
    : ComponentDialog(owner, kToolFlags, &e) {
  // Calls neither setUp nor fillReferences: during base construction a virtual call such as
  // rowsShown cannot reach the derived class, so the derived constructors make these calls
  // themselves.
  setWindowTitle(layout.caption);
  auto* top = new QGridLayout(this);
  top->setContentsMargins(6, 6, 6, 6);
  top->setVerticalSpacing(3);
  nickName = new QLineEdit(this);
  nickName->setToolTip("Name of the element");
  top->addWidget(new QLabel("Name", this), 0, 0);
  top->addWidget(nickName, 0, 1, 1, 3);

  grid = new ParamGrid(this, 3);
  grid->setColumnWidth(2, 52);
  // The two 70s and the 22 are fixed shares of the width and 52 repeats the width given to column
  // 2, so the two 52s must change together. The sum is 214 plus the frame on both sides.
  grid->setFixedWidth(70 + 70 + 52 + 22 + 2 * grid->frameWidth());
  grid->setToolTip("Double left click to modify value, right click for more advanced settings");
  top->addWidget(grid, 1, 0, 1, 4);

  showParam = NotifyingBox("Show parameters", this, 1);
  opt = NotifyingBox("Optimize", this, layout.optCode);
  top->addWidget(showParam, 2, 0, 1, 2);
  top->addWidget(opt, 2, 2, 1, 2);
  if (layout.reference) {
    refNum = new QComboBox(this);
    refNum->setToolTip("The box this element belongs to");
    showRef = NotifyingBox("Show reference", this, 1);
    nUnits = new QComboBox(this);
    // Entry n sits at index n - 1, which is why the handler below passes index + 1: picking "3"
    // gives index 2 and a count of 3.
    for (int n = 1; n <= 4; ++n) nUnits->addItem(QString::number(n));
    enableNonLin = NotifyingBox("Nonlinear modeling", this, 4);
    top->addWidget(new QLabel("Box", this), 3, 0);
    top->addWidget(refNum, 3, 1, 1, 2);
    top->addWidget(showRef, 3, 3);
    top->addWidget(new QLabel(layout.countLabel, this), 4, 0);
    top->addWidget(nUnits, 4, 1);
    top->addWidget(enableNonLin, 4, 2, 1, 2);
    // QComboBox::activated fires on a user's choice only, so filling the list from code does not
    // write the reference back. The number is stored before the hook runs, since the hook resolves
    // it.
    connect(refNum, &QComboBox::activated, this, [this](int index) {
      if (index < 0) return;
      element().refNum = ReferenceAt(references_, index);
      referenceChanged();
    });
    connect(nUnits, &QComboBox::activated, this, [this](int index) { unitCountChanged(index + 1); });
    connect(enableNonLin, &QCheckBox::clicked, this, [this] { nonLinClicked(); });
  }

  ShowNickName(*nickName, e);
  showParam->setRef(&e.showParam);
  opt->setRef(&e.optM);
  // The element reports to one window at a time through this pointer. Closing or destroying the
  // window must release it, or the element would keep a dangling target.
  e.notifyTarget = this;
  // textEdited is not emitted by setText, so showing the name leaves the design unmodified.
  connect(nickName, &QLineEdit::textEdited, this, [this] {
    StoreNickName(*nickName, element());
    markModified();
    element().UpdateCurveNames();
    post(UPD_RESIMULATE_REDRAW);
  });
  connect(grid, &ParamGrid::editOpened, this, [this](int row) { rowEdited(row); });
  grid->setRangeEditor([this](int row, QPoint p) { return element().EditParameter(row, p.x(), p.y()); });
  // The row is recorded first, then the derived class runs its rule for it, and the refill comes
  // last so that values changed by that rule are shown too.
  connect(grid, &ParamGrid::stepped, this, [this](int row) {
    rowEdited(row);
    stepped(row);
    markModified();
    grid->refill();
  });
  connect(grid, &ParamGrid::optToggled, this, [this] { markModified(); });
  PlaceWindowAt(*this, at);
}

BoxFamilyConfig::~BoxFamilyConfig() {
  // The comparison with this keeps a registration that another window has taken over in the
  // meantime.
  if (!detached() && component_ && component_->notifyTarget == this) component_->notifyTarget = nullptr;
}

// The unchecked cast holds because the constructor accepts nothing but a TBoxComponentBase.
TBoxComponentBase& BoxFamilyConfig::element() const { return static_cast<TBoxComponentBase&>(*component_); }

void BoxFamilyConfig::fillReferences() {
  // refNum stays null in a layout without a reference, as for the box, and the list needs the
  // owning design to search in.
  if (!refNum || !element().owner) return;
  references_ = BoxReferenceList(*element().owner, element().refNum);
  ShowReferenceList(*refNum, references_);
}

void BoxFamilyConfig::refresh() {
  // The row count comes first because fitGrid computes the height from it.
  grid->setVisibleRows(rowsShown());
  fitGrid();
  grid->setBlock(&element());
  // Bit 1 in the port's and radiator's handle applies the rule of the current row, so a grid with
  // no selection starts on row 0.
  if (grid->currentRow() < 0) grid->setCurrentCell(0, ParamGrid::kValueColumn);
  // Searching the children by type also reaches fields that derived constructors added, such as
  // loss or xmax, without any registration.
  for (TICheckBox* b : findChildren<TICheckBox*>()) b->set();
  for (TEditNum* f : findChildren<TEditNum*>()) f->setValue();
}

void BoxFamilyConfig::fitGrid() {
  grid->setFixedHeight(grid->rowCount() * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth());
}

void BoxFamilyConfig::nonLinClicked() {
  TGenFilter* design = element().owner;
  // Warns only when the box has just been ticked while the design-wide setting is 0. The tick
  // itself stays, and an element without an owner gets no message.
  if (!design || !enableNonLin->isChecked() || design->Settings().nonLinMod != 0) return;
  element().context().prompter().warning(
      "Nonlinear modeling must be enabled also in Settings dialog\nOpen Settings dialog and see "
      "Nonlinear/thermal modeling tab",
      "Nonlinear modeling");
}

void BoxFamilyConfig::closeEvent(QCloseEvent* e) {
  if (!detached() && component_ && component_->notifyTarget == this) component_->notifyTarget = nullptr;
  // Clears the recorded row while the window is still a complete object; from the base destructor
  // the call would no longer reach the override that also resets the element's lastEdited.
  rowEdited(-1);
  ComponentDialog::closeEvent(e);
}

// --- port ------------------------------------------------------------------------

namespace {
TPortComponent& PortOf(TComponentBase& c) { return static_cast<TPortComponent&>(c); }
TABRComponent& AbrOf(TComponentBase& c) { return static_cast<TABRComponent&>(c); }
}  // namespace

TPortConfig::TPortConfig(QWidget* owner, TBoxComponentBase& element, QPoint at)
    : BoxFamilyConfig(owner, element, at, {"Port configuration", 1, true, "# ports"}) {
  TPortComponent& p = PortOf(element);
  // The base constructor installed a QGridLayout and used its rows 0 to 4, so the fields here go
  // into row 5.
  auto* form = static_cast<QGridLayout*>(layout());
  loss = NotifyingField(this, 1, "%2.2f", 1, 100, 0.1, 1, 1);
  loss->setToolTip("Loss factor multiplier (1.0 = Beranek's loss factor)");
  ecm = NotifyingField(this, 1, "%2.2f", 1, 10, 0.05, 0.5, 1);
  ecm->setToolTip("End correction multiplier (1.0 = Beranek's end correction)");
  form->addWidget(new QLabel("Loss", this), 5, 0);
  form->addWidget(loss, 5, 1);
  form->addWidget(new QLabel("End corr.", this), 5, 2);
  form->addWidget(ecm, 5, 3);
  loss->setRef(&p.current().loss);
  ecm->setRef(&p.current().ecm);
  showRef->setRef(&p.showRef);
  enableNonLin->setRef(&p.current().enableNonLin);
  // Only the length, row 0, has an optimise flag; a null pointer tells the grid that the other
  // rows have none.
  grid->setOptBinder([&p](int row) { return row == 0 ? &p.current().length.opt : nullptr; });
  // The list holds 1 to 4, so a stored count of 6 shows as "4" (index 3) and 0 shows as "1". The
  // stored count is not changed by this.
  nUnits->setCurrentIndex(std::clamp(p.current().nUnits, 1, 4) - 1);
  fillReferences();
  p.lastEdited = -1;
  // Comes last, once the controls exist and are bound.
  setUp();
}

// A reference of -1 means no box. Fb, the fourth row, is then left out, as it needs a box to tune
// against.
int TPortConfig::rowsShown() const { return element().refNum == -1 ? 3 : 4; }

// The row is kept twice: in the window for bit 2 of handle, and in the element itself.
void TPortConfig::rowEdited(int row) {
  editedRow_ = row;
  PortOf(element()).lastEdited = row;
}

void TPortConfig::referenceChanged() {
  TPortComponent& p = PortOf(element());
  // The new number is already stored; it must be resolved to its box before the tuning is worked
  // out from that box.
  p.ResolveReferences(false);
  p.UpdateTuning();
  grid->setVisibleRows(rowsShown());
  fitGrid();
  markModified();
  post(UPD_RESIMULATE_REDRAW);
}

void TPortConfig::unitCountChanged(int count) {
  TPortComponent& p = PortOf(element());
  p.current().nUnits = count;
  p.Compute(nullptr);
  p.UpdateTuning();
  markModified();
  grid->refill();
  post(UPD_RESIMULATE_REDRAW);
}

void TPortConfig::handle(int code, long) {
  // Refresh codes return before markModified, so merely showing values does not mark the design as
  // changed.
  if (IsRefresh(code)) {
    refresh();
    return;
  }
  TPortComponent& p = PortOf(element());
  markModified();
  // The rule of the row edited: Fb solves the length, the geometry retunes.
  auto retune = [&](int row) {
    // Row 3 is Fb: the wanted tuning is kept and the length solved from it. Other rows, and -1 for
    // no row, keep the geometry and update the tuning.
    if (row == 3) {
      p.TuneLength();
    } else {
      p.UpdateTuning();
    }
    p.Compute(nullptr);
    post(UPD_RESIMULATE_REDRAW);
    grid->refill();
  };
  if (code & 1) retune(grid->currentRow());
  // Uses the row the edit opened on, as the current cell need not be that row any more.
  if (code & 2) retune(editedRow_);
  // Sent by "Nonlinear modeling", which alters no dimension, so the port is recomputed without
  // retuning.
  if (code & 4) {
    p.Compute(nullptr);
    post(UPD_ALL);
    grid->refill();
  }
  if (code & 0x10) post(UPD_SCHEMATIC);
}

// --- passive radiator -------------------------------------------------------------

TAbrConfig::TAbrConfig(QWidget* owner, TBoxComponentBase& element, QPoint at)
    : BoxFamilyConfig(owner, element, at, {"Passive radiator", 1, true, "# units"}) {
  TABRComponent& a = AbrOf(element);
  auto* form = static_cast<QGridLayout*>(layout());
  xmax = NotifyingField(this, 1, "%2.1f", 0.1, 100, 1, 10, 1);
  xmax->setToolTip("Maximum excursion, mm peak to peak");
  form->addWidget(new QLabel("Xmax", this), 5, 0);
  form->addWidget(xmax, 5, 1);
  form->addWidget(new QLabel("mm p-p", this), 5, 2);
  xmax->setRef(&a.current().xmax);
  showRef->setRef(&a.showRef);
  enableNonLin->setRef(&a.current().enableNonLin);
  // Rows 0 to 2 carry optimise flags; from row 3 on there is none, and the range test also keeps a
  // negative row out of params.
  grid->setOptBinder([&a](int row) { return row >= 0 && row < 3 ? &a.params[row]->opt : nullptr; });
  nUnits->setCurrentIndex(std::clamp(a.current().nUnits, 1, 4) - 1);
  fillReferences();
  a.lastEdited = -1;
  setUp();
}

// The eighth row, fb, depends on the box and is dropped when the reference is -1.
int TAbrConfig::rowsShown() const { return element().refNum == -1 ? 7 : 8; }

void TAbrConfig::rowEdited(int row) {
  editedRow_ = row;
  AbrOf(element()).lastEdited = row;
}

void TAbrConfig::referenceChanged() {
  TABRComponent& a = AbrOf(element());
  a.ResolveReferences(false);
  // -1 stands for no edited row: the change came from the reference, not from a grid value.
  a.UpdateDependentParameters(-1);
  grid->setVisibleRows(rowsShown());
  fitGrid();
  markModified();
  post(UPD_RESIMULATE_REDRAW);
}

void TAbrConfig::unitCountChanged(int count) {
  TABRComponent& a = AbrOf(element());
  a.current().nUnits = count;
  a.UpdateDependentParameters(-1);
  a.Compute(nullptr);
  markModified();
  grid->refill();
  post(UPD_RESIMULATE_REDRAW);
}

// Runs within the base's step handler, before its refill, so the derived parameters appear with
// the stepped one.
void TAbrConfig::stepped(int row) { AbrOf(element()).UpdateDependentParameters(row); }

void TAbrConfig::handle(int code, long) {
  if (IsRefresh(code)) {
    refresh();
    return;
  }
  TABRComponent& a = AbrOf(element());
  markModified();
  // Unlike the port, no row is singled out here: the row goes to the element, which chooses what
  // to derive. Compute follows so that it sees the settled parameters.
  auto derive = [&](int row) {
    a.UpdateDependentParameters(row);
    a.Compute(nullptr);
    post(UPD_RESIMULATE_REDRAW);
    grid->refill();
  };
  if (code & 1) derive(grid->currentRow());
  if (code & 2) derive(editedRow_);
  if (code & 4) {
    a.Compute(nullptr);
    post(UPD_ALL);
    grid->refill();
  }
  if (code & 0x10) post(UPD_SCHEMATIC);
}

// --- box --------------------------------------------------------------------------

TBoxConfig::TBoxConfig(QWidget* owner, TBoxComponentBase& element, QPoint at)
    : BoxFamilyConfig(owner, element, at, {"Box configuration", 2, false}) {
  grid->setOptBinder([&element](int row) {
    // The grid shows four rows whatever paramCount is, so rows past the element's parameters must
    // yield null instead of reading beyond them.
    return row >= 0 && row < element.paramCount ? &element.params[row]->opt : nullptr;
  });
  setUp();
}

void TBoxConfig::handle(int code, long) {
  if (IsRefresh(code)) {
    refresh();
    return;
  }
  markModified();
  // Bits 1 and 2 share one path because the box has no rule that depends on the row. "Optimize"
  // sends 2 here, not 1 as in the other two windows.
  if (code & 3) {
    element().Compute(nullptr);
    post(UPD_RESIMULATE_REDRAW);
    grid->refill();
  }
  if (code & 0x10) post(UPD_SCHEMATIC);
}

// --- box load ---------------------------------------------------------------------

TBoxLConfig::TBoxLConfig(QWidget* owner, TBoxComponentBase& load, QPoint at)
    : ComponentDialog(owner, kToolFlags, &load) {
  setWindowTitle("Box load config");
  auto* form = new QGridLayout(this);
  form->setContentsMargins(6, 6, 6, 6);
  nickName = new QLineEdit(this);
  refNum = new QComboBox(this);
  refNum->setToolTip("The Thiele/Small driver whose air load this is");
  B = NotifyingField(this, 2, TTSDriverComponent::kAirLoadFactor);
  B->setToolTip("Air-load factor of the driver's box side");
  form->addWidget(new QLabel("Name", this), 0, 0);
  form->addWidget(nickName, 0, 1, 1, 2);
  form->addWidget(new QLabel("Driver", this), 1, 0);
  form->addWidget(refNum, 1, 1, 1, 2);
  form->addWidget(new QLabel("B", this), 2, 0);
  form->addWidget(B, 2, 1);
  ShowNickName(*nickName, load);
  // Without an owner there is no design to search, and the list stays empty.
  if (load.owner) references_ = DriverReferenceList(*load.owner, load.refNum);
  ShowReferenceList(*refNum, references_);
  bindB();
  connect(nickName, &QLineEdit::textEdited, this, [this] {
    StoreNickName(*nickName, *component_);
    markModified();
    post(UPD_RESIMULATE_REDRAW);
  });
  connect(refNum, &QComboBox::activated, this, [this](int index) {
    const int num = ReferenceAt(references_, index);
    if (num < 0) return;  // an empty list writes nothing
    // The order matters: bindB reads refComponent, which still names the former driver until the
    // new number is resolved.
    component_->refNum = num;
    component_->ResolveReferences(false);
    bindB();
    markModified();
    post(UPD_RESIMULATE_REDRAW);
  });
  PlaceWindowAt(*this, at);
  setUp();
}

void TBoxLConfig::bindB() {
  // The cast gives null both for a missing reference and for one that is not a Thiele/Small
  // driver; in either case the field is unbound and disabled.
  auto* driver = dynamic_cast<TTSDriverComponent*>(static_cast<TBoxComponentBase&>(*component_).refComponent);
  if (driver) {
    // The factor lives in the driver, so an edit here changes the driver and not the load.
    B->setRef(&driver->airLoadFactor);
  } else {
    B->unbind();
  }
  B->setEnabled(driver != nullptr);
}

void TBoxLConfig::handle(int code, long) {
  if (IsRefresh(code)) {
    B->setValue();
    return;
  }
  markModified();
  auto* driver = dynamic_cast<TTSDriverComponent*>(static_cast<TBoxComponentBase&>(*component_).refComponent);
  // Bit 2 comes from the B field. As the factor is the driver's, the driver is what has to be
  // recomputed before the simulation is redone.
  if ((code & 2) && driver) driver->Compute(nullptr);
  post(UPD_RESIMULATE_REDRAW);
}
