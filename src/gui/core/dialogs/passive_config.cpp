/*
 * Builds one window for three kinds of part, creating the extra fields by typeId and binding
 * nearly all of them directly to the part's own data. The constructor lays out the controls, binds
 * those with fixed formats, and ends with the set-up pass, which binds the fields whose unit and
 * steps depend on the value. After that each committed edit arrives in handle() as a bit code
 * telling which group changed. There the part is brought back into a consistent state before the
 * design is told to redraw or simulate again.
 */
#include "passive_config.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>

#include "core/components/component_types.h"
#include "core/settings/optimize_targets.h"
#include "core/components/passive_component.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "core/document/update_codes.h"
#include "dialog_support.h"
#include "core/window_placement.h"
#include "core/components/part_number.h"

namespace {

constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::WindowStaysOnTopHint;
// optToRadiator has this many flags; further radiators are not listed.
constexpr int kListedRadiators = 50;

// The code is the bit that handle() tests after an edit: 1 for anything that needs a recompute, 2
// and 4 for the range ends, 8 for the number, 16 for the optimize mark.
TEditNum* Field(QWidget* parent, const QString& hint, int code) {
  auto* e = new TEditNum(parent);
  e->setToolTip(hint);
  e->setNotifyParent(parent, WM_UPDATE_NOTIFY, code, 0);
  e->setFixedWidth(70);
  return e;
}

// A label that names its field (and gives it the label's mnemonic focus).
QLabel* Label(const QString& text, QWidget* field) {
  auto* label = new QLabel(text, field->parentWidget());
  label->setBuddy(field);
  return label;
}

}  // namespace

TPassiveConfig::TPassiveConfig(QWidget* owner, TPassiveComponent& p, QPoint at)
    : ComponentDialog(owner, kToolFlags, &p), number_(p.num) {
  const int type = p.typeId;
  const bool res = type == CT_RESISTOR;
  const QString noun = res ? "Resistor" : type == CT_INDUCTOR ? "Inductor" : "Capacitor";
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);
  int row = 0;

  val = Field(this, res ? "Value" : noun + " value", 1);
  unit = new QLabel(this);
  grid->addWidget(Label(res ? "R" : type == CT_INDUCTOR ? "L" : "C", val), row, 0);
  grid->addWidget(val, row, 1);
  grid->addWidget(unit, row++, 2);

  minVal = Field(this, noun + " min value for optimization", 2);
  maxVal = Field(this, res ? noun + " min value for optimization" : noun + " max value for optimization", 4);
  minUnit = new QLabel(this);
  maxUnit = new QLabel(this);
  grid->addWidget(Label("min", minVal), row, 0);
  grid->addWidget(minVal, row, 1);
  grid->addWidget(minUnit, row++, 2);
  grid->addWidget(Label("max", maxVal), row, 0);
  grid->addWidget(maxVal, row, 1);
  grid->addWidget(maxUnit, row++, 2);

  // ri, esr and loss stay null for the kinds that lack them, so later code tests the pointer and
  // not the kind.
  if (type == CT_INDUCTOR) {
    ri = Field(this, "Internal resistance", 1);
    riUnit = new QLabel(this);
    grid->addWidget(Label("Ri", ri), row, 0);
    grid->addWidget(ri, row, 1);
    grid->addWidget(riUnit, row++, 2);
  }
  if (type == CT_CAPACITOR) {
    esr = Field(this, "Equivalent series resistance", 1);
    esrUnit = new QLabel(this);
    grid->addWidget(Label("ESR", esr), row, 0);
    grid->addWidget(esr, row, 1);
    grid->addWidget(esrUnit, row++, 2);
    loss = Field(this, "Capacitor loss factor", 1);
    grid->addWidget(Label("Loss", loss), row, 0);
    grid->addWidget(loss, row, 1);
    grid->addWidget(new QLabel("%", this), row++, 2);
  }

  num = Field(this, "Component number", 8);
  num->setFixedWidth(40);
  opt = new TICheckBox("Optimize", this);
  opt->setToolTip("Include component in optimization run");
  opt->setNotifyParent(this, WM_UPDATE_NOTIFY, 16, 0);
  // Every field has its label (the number and nickname had only hints).
  grid->addWidget(Label("No.", num), row, 0);
  grid->addWidget(num, row, 1);
  grid->addWidget(opt, row++, 2, Qt::AlignRight);

  tolBox = new TICheckBox("Tolerance analysis", this);
  tolBox->setNotifyParent(this, WM_UPDATE_NOTIFY, 1, 0);
  grid->addWidget(tolBox, row++, 0, 1, 3);
  tolUp = Field(this, QString(), 1);
  tolDown = Field(this, QString(), 1);
  tolUp->setFixedWidth(45);
  tolDown->setFixedWidth(45);
  auto* tolRow = new QHBoxLayout;
  tolRow->addWidget(Label("+", tolUp));
  tolRow->addWidget(tolUp);
  tolRow->addWidget(Label("-", tolDown));
  tolRow->addWidget(tolDown);
  tolRow->addWidget(new QLabel("%", this));
  grid->addLayout(tolRow, row++, 0, 1, 3);

  nickName = new QLineEdit(this);
  nickName->setToolTip("Nickname of component");
  grid->addWidget(Label("Name", nickName), row, 0);
  grid->addWidget(nickName, row++, 1, 1, 2);

  // The list is in no layout, and the explicit hide keeps it from appearing when its parent is
  // shown.
  optList = new QListWidget(this);
  optList->setToolTip("Optimize component with respect to...");
  optList->hide();

  setWindowTitle(noun);
  PlaceWindowAt(*this, at);

  // Bindings; every value is shown by the set-up pass below.
  num->init(kPartNumber);
  // The field edits a copy, so the part's number changes only through SetNumber in handle().
  num->setRef(&number_);
  opt->setRef(&p.optM);
  tolBox->setRef(&p.current().tol.enable);
  const ToleranceLimits& tolerance = TPassiveComponent::kToleranceLimits;
  // Tolerances are stored as fractions and shown in percent: with the scale of 100, 0.05 reads
  // +5.0 and the small step of 0.001 is 0.1 percent.
  tolUp->init("%+2.1f", tolerance.up.lo, tolerance.up.hi, 0.001, 0.01, EMode::Additive);
  tolUp->setScale(100);
  tolUp->setRef(&p.current().tol.tup);
  tolDown->init("%+2.1f", tolerance.down.lo, tolerance.down.hi, 0.001, 0.01, EMode::Additive);
  tolDown->setScale(100);
  tolDown->setRef(&p.current().tol.tdown);
  if (loss) {
    // Loss gets no scale, since the stored number is itself the percentage shown.
    loss->init("%2.1f", TPassiveComponent::kLossRange.lo, TPassiveComponent::kLossRange.hi, 0.1, 2.0,
               EMode::Additive);
    loss->setRef(&p.current().loss);
  }
  ShowNickName(*nickName, p);
  fillTargets();
  // textEdited fires for the user's typing but not for setText, so showing the name does not mark
  // the design. The name is stored at each keystroke, without waiting for a commit.
  connect(nickName, &QLineEdit::textEdited, this, [this] {
    StoreNickName(*nickName, part());
    markModified();
    post(UPD_RESIMULATE_REDRAW);
  });
  connect(optList, &QListWidget::itemChanged, this, [this] { targetsClicked(); });
  // This runs while the base is still under construction, so it reaches TPassiveConfig::handle,
  // not an override in a derived class.
  setUp();
}

TPassiveComponent& TPassiveConfig::part() const {
  return static_cast<TPassiveComponent&>(*component_);
}

void TPassiveConfig::setUpValue() { unit->setText(SetUpPassiveValueField(*val, part())); }

// Each end gets a unit from its own size, so min and max can show different units. The two zeros
// keep the computed steps as they are.
void TPassiveConfig::setUpRange(int bit) {
  TPassiveComponent& p = part();
  TEditNum* field = bit == 2 ? minVal : maxVal;
  QLabel* label = bit == 2 ? minUnit : maxUnit;
  double* ref = bit == 2 ? &p.current().minVal : &p.current().maxVal;
  label->setText(
      SetUpSizedField(*field, p, p.typeId, ref, PassiveLowerLimit(p.typeId), PassiveUpperLimit(p.typeId), 0, 0));
  field->leastMagnitude(PassiveValueLimitsOf(p.typeId).smallest);
}

// Both values are resistances, so the unit is chosen as for a resistor, whatever the part is. A
// resistor has neither field and nothing happens.
void TPassiveConfig::setUpResistance() {
  TPassiveComponent& p = part();
  const ValueRange& range = TPassiveComponent::kSeriesResistanceRange;
  if (ri) riUnit->setText(SetUpSizedField(*ri, p, CT_RESISTOR, &p.current().ri, range.lo, range.hi, 0.001, 10));
  if (esr)
    esrUnit->setText(SetUpSizedField(*esr, p, CT_RESISTOR, &p.current().esr, range.lo, range.hi, 0.001, 10));
}

void TPassiveConfig::fillTargets() { FillTargetList(*optList, part(), 2 + kListedRadiators); }

// One changed tick rereads the whole list, which is harmless because the other rows still match
// the part's flags.
void TPassiveConfig::targetsClicked() {
  ReadTargetList(*optList, part());
  markModified();
  post(UPD_SCHEMATIC);
}

void TPassiveConfig::handle(int code, long) {
  TPassiveComponent& p = part();
  // Both refresh codes return before markModified, so showing values does not count as an edit.
  if (code == UPD_DIALOG_SETUP) {
    setUpValue();
    setUpRange(2);
    setUpRange(4);
    setUpResistance();
    return;
  }
  if (code == UPD_DIALOG_VALUES) {
    val->setValue();
    opt->set();  // marked in the optimizer's list meanwhile
    optList->setEnabled(p.optM);
    return;
  }
  markModified();
  if (code & 1) {
    // Snapping may change the value just typed, so the field is set up again afterwards to show
    // the result and choose its unit and steps anew.
    p.SnapToSeries(p.current().val);
    setUpValue();
    auto& d = p.current();
    // The range is widened to hold the value, not the value clamped: 5 in a range of 10 to 20
    // makes it 5 to 20, and 30 makes it 10 to 30.
    if (d.val < d.minVal) {
      d.minVal = d.val;
      setUpRange(2);
    }
    // Written as a negation so that a maxVal that is not a number is replaced as well.
    if (!(d.maxVal >= d.val)) {
      d.maxVal = d.val;
      setUpRange(4);
    }
    // Code 1 may have come from ri or esr, whose unit and steps must follow their new size.
    setUpResistance();
    p.Compute(nullptr);
    post(UPD_RESIMULATE_REDRAW);
  }
  // A changed range end only needs its own unit and steps renewed; nothing is recomputed or
  // posted.
  if (code & 2) setUpRange(2);
  if (code & 4) setUpRange(4);
  if (code & 8) {
    p.SetNumber(number_);
    post(UPD_SCHEMATIC);
  }
  if (code & 16) {
    optList->setEnabled(p.optM);
    post(UPD_SCHEMATIC);
  }
}

// These classes only make the protected base constructor reachable; the controls and the title
// follow part.typeId, not the class.
TResConfig::TResConfig(QWidget* owner, TPassiveComponent& part, QPoint at)
    : TPassiveConfig(owner, part, at) {}
TIndConfig::TIndConfig(QWidget* owner, TPassiveComponent& part, QPoint at)
    : TPassiveConfig(owner, part, at) {}
TCapConfig::TCapConfig(QWidget* owner, TPassiveComponent& part, QPoint at)
    : TPassiveConfig(owner, part, at) {}
