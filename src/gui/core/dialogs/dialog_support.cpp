/*
 * Translates between a part's stored data and the widgets that edit it. The two field set-up
 * functions ask the part for a display unit, derive the steps and bind the field straight to a
 * double, which must outlive that binding. The target list works in two halves: one builds rows
 * from the part, the other builds them again and writes the ticks back by position.
 */
#include "dialog_support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QPushButton>
#include <algorithm>

#include "core/components/component_types.h"
#include "core/components/e_series.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/helpers.h"
#include "core/components/passive_component.h"
#include "core/settings/optimize_targets.h"
#include "core/teditnum.h"
#include "core/document/text_format.h"

double PassiveLowerLimit(int typeId) { return PassiveValueLimitsOf(typeId).lowest; }
double PassiveUpperLimit(int typeId) { return PassiveValueLimitsOf(typeId).highest; }

QString SetUpPassiveValueField(TEditNum& field, TPassiveComponent& part) {
  const TPassiveComponent::ValueDisplay display = part.GetValueDisplay();
  double step = 1, bigStep = 1;
  part.GetValueSteps(&step, &bigStep);
  // A part without an owner has no settings to read, so it counts as unsnapped and gets additive
  // steps. Under E12 or E24 the steps are factors.
  const int snap = part.owner ? part.owner->Settings().snapType : static_cast<int>(SNAP_NONE);
  const EMode mode =
      snap == SNAP_E12 || snap == SNAP_E24 ? EMode::Multiplicative : EMode::Additive;
  field.init("%2.3f", PassiveLowerLimit(part.typeId), PassiveUpperLimit(part.typeId), step, bigStep, mode);
  field.leastMagnitude(PassiveValueLimitsOf(part.typeId).smallest);
  field.setScale(display.factor);
  field.setRef(&part.current().val);
  return QString::fromStdString(display.unit);
}

QString SetUpSizedField(TEditNum& field, TPassiveComponent& part, int unitType, double* ref,
                        double min, double max, double minStep, double bigFactor) {
  const TPassiveComponent::ValueDisplay display = part.SelectValueUnit(unitType, *ref);
  double step = 1, bigStep = 1;
  StepSizesForValue(*ref, &step, &bigStep);
  // The floor is applied before the big step, which builds on it: a computed step of 0.0005 with
  // minStep 0.001 and bigFactor 10 gives steps of 0.001 and 0.01.
  step = std::max(step, minStep);
  if (bigFactor > 0) bigStep = bigFactor * step;
  field.init("%2.3f", min, max, step, bigStep, EMode::Additive);
  field.setScale(display.factor);
  field.setRef(ref);
  return QString::fromStdString(display.unit);
}

void ShowNickName(QLineEdit& edit, const TComponentBase& part) {
  edit.setText(QString::fromStdString(DisplayText(part.nickName)));
}

void StoreNickName(const QLineEdit& edit, TComponentBase& part) {
  part.SetNickName(edit.text().toStdString());
}

QPushButton* PlainButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

void FillTargetList(QListWidget& list, const TComponentBase& part, int maxRows) {
  // setCheckState makes the list emit itemChanged, which a connected dialog would take for a
  // user's tick.
  const QSignalBlocker block(&list);
  list.clear();
  std::vector<TargetRow> rows = FillOptimizeTargetList(part);
  if (static_cast<int>(rows.size()) > maxRows) rows.resize(static_cast<std::size_t>(maxRows));
  for (const TargetRow& r : rows) {
    auto* item = new QListWidgetItem(QString::fromStdString(r.label), &list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(r.checked ? Qt::Checked : Qt::Unchecked);
  }
  list.setEnabled(part.optM);
}

void ReadTargetList(const QListWidget& list, TComponentBase& part) {
  // Starting from the part's current rows keeps the flags of rows the list left out: with 60 rows
  // and 52 items, rows 52 to 59 go back unchanged.
  std::vector<TargetRow> rows = FillOptimizeTargetList(part);
  const int n = std::min<int>(static_cast<int>(rows.size()), list.count());
  for (int i = 0; i < n; ++i)
    rows[static_cast<std::size_t>(i)].checked = list.item(i)->checkState() == Qt::Checked;
  ReadOptimizeTargetList(rows, part);
}
