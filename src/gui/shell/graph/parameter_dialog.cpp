/*
 * Builds three number edits that write straight into a parameter's value, minimum and maximum, and
 * keeps those three consistent. Each edit notifies the dialog with its own code, which event()
 * unpacks and passes to HandleUpdateMessage. A changed limit only re-trims the ranges the two
 * limit edits accept, while a changed value also recomputes the component and posts a redraw. The
 * untrimmed ranges are kept in four fields, since trimming overwrites those in the edits.
 */
#include "parameter_dialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <algorithm>

#include "core/components/comp.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/teditnum.h"
#include "core/document/text_format.h"
#include "core/document/update_codes.h"
#include "core/update_event.h"
#include "shell/small_window_rules.h"
#include "core/window_placement.h"

namespace {

// The rows start at y 4, 30 and 56, so the last edit ends at 78, inside the client height of 84.
constexpr int kRowHeight = 26;
constexpr int kTop = 4;
const QRect kNameRect(3, 2, 28, 17);
const QRect kEditRect(32, 0, 56, 22);
const QRect kUnitRect(91, 2, 32, 17);

// Decibels take precedence over keepDefaults, which sets the format alone and leaves the edit's
// range and steps as they are. The scale is applied in all three cases.
void SetUp(TEditNum& edit, const ParameterEditSetup& setup, const TComp& parameter) {
  if (setup.decibels) {
    edit.init20Log10(setup.format, setup.minimum, setup.maximum, setup.step, setup.bigStep);
  } else if (setup.keepDefaults) {
    edit.format(setup.format);
  } else {
    edit.init(setup.format, setup.minimum, setup.maximum, setup.step, setup.bigStep,
              setup.additive ? EMode::Additive : EMode::Multiplicative);
  }
  edit.setScale(parameter.scale);
}

}  // namespace

ParameterDialog::ParameterDialog(QWidget* owner, QPoint screenPos, TComp& parameter,
                                 QObject* notifyTarget)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint),
      parameter_(parameter),
      notifyTarget_(notifyTarget) {
  setWindowTitle(QString::fromStdString(DisplayText(parameter.name)));
  constexpr int kFieldFrame = 10;  // the edit's frame and margins
  // If the sample text is 70 pixels wide, 70 + 10 - 56 gives 24 extra pixels; at 40 pixels the sum
  // is negative and the standard width stays.
  extraWidth_ = std::max(0, fontMetrics().horizontalAdvance("-100000.00") + kFieldFrame - kEditRect.width());
  setFixedSize(kClientWidth + extraWidth_, kClientHeight);
  PlaceWindowAt(*this, screenPos);

  valueEdit_ = AddRow(0, "val", "Value", kValueChanged);
  minEdit_ = AddRow(1, "min", "Min value for optmization", kMinChanged);
  maxEdit_ = AddRow(2, "max", "Max value for optmization", kMaxChanged);

  const ParameterDialogSetup setup = SetUpParameterDialog(parameter);
  SetUp(*valueEdit_, setup.value, parameter);
  SetUp(*minEdit_, setup.min, parameter);
  SetUp(*maxEdit_, setup.max, parameter);
  // Read after SetUp has set the ranges and before keepLimitsInOrder first trims them. Read later,
  // a trimmed bound would pass for the edit's own and could not widen again.
  minEditLow_ = minEdit_->field().minValue();
  minEditHigh_ = minEdit_->field().maxValue();
  maxEditLow_ = maxEdit_->field().minValue();
  maxEditHigh_ = maxEdit_->field().maxValue();
  // Bound last, so the values show in the formats just set.
  valueEdit_->setRef(&parameter.val);
  minEdit_->setRef(&parameter.minVal);
  maxEdit_->setRef(&parameter.maxVal);
  keepLimitsInOrder();
}

// With own ranges of 1 to 1000, a minimum of 10 and a maximum of 200, the min edit accepts 1 to
// 200 and the max edit 10 to 1000.
void ParameterDialog::keepLimitsInOrder() {
  minEdit_->limits(minEditLow_, std::min(minEditHigh_, parameter_.maxVal));
  maxEdit_->limits(std::max(maxEditLow_, parameter_.minVal), maxEditHigh_);
}

TEditNum* ParameterDialog::AddRow(int row, const char* name, const char* hint, int code) {
  const QPoint offset(0, kTop + row * kRowHeight);
  auto* label = new QLabel(QString::fromLatin1(name), this);
  label->setGeometry(kNameRect.translated(offset));
  auto* edit = new TEditNum(this);
  // Only the right edge grows by extraWidth_; the unit label moves right by the same amount, so
  // the gap between them stays.
  edit->setGeometry(kEditRect.adjusted(0, 0, extraWidth_, 0).translated(offset));
  edit->setToolTip(QString::fromLatin1(hint));
  edit->setNotifyParent(this, WM_UPDATE_NOTIFY, code, 0);
  auto* unit = new QLabel(QString::fromStdString(DisplayText(parameter_.unit)), this);
  unit->setGeometry(kUnitRect.translated(offset + QPoint(extraWidth_, 0)));
  return edit;
}

ParameterDialog* ParameterDialog::Open(QWidget* owner, QPoint screenPos, TComp& parameter,
                                       QObject* notifyTarget) {
  auto* dialog = new ParameterDialog(owner, screenPos, parameter, notifyTarget);
  // The returned pointer is good only until the dialog closes, so callers should not keep it
  // unguarded.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  dialog->activateWindow();
  return dialog;
}

void ParameterDialog::setLimits(double minimum, double maximum) {
  valueEdit_->limits(minimum, maximum);
  // The stored ranges must change too, or the next keepLimitsInOrder would bring the old ones
  // back.
  minEditLow_ = maxEditLow_ = minimum;
  minEditHigh_ = maxEditHigh_ = maximum;
  keepLimitsInOrder();
}

bool ParameterDialog::event(QEvent* event) {
  if (event->type() == UpdateEvent::EventType()) {
    HandleUpdateMessage(static_cast<UpdateEvent*>(event)->code());
    return true;
  }
  return QDialog::event(event);
}

void ParameterDialog::HandleUpdateMessage(int code) {
  // A new limit is stored by its edit and needs nothing else.
  if (code != kValueChanged) {
    keepLimitsInOrder();
    return;
  }
  // The parameter's limits are widened first, because the trimming and the two setValue calls that
  // show them again read the result.
  WidenLimitsToValue(parameter_);
  keepLimitsInOrder();
  minEdit_->setValue();
  maxEdit_->setValue();
  TComponentBase* component = parameter_.owner;
  // The settings are reached through the component's owner, so both pointers are checked.
  // Computing comes before the post, so the redraw finds the new results.
  if (component && component->owner) component->Compute(component->owner->Settings().s.data());
  if (notifyTarget_) QCoreApplication::postEvent(notifyTarget_, new UpdateEvent(UPD_GRAPHS));
}

void ParameterDialog::reject() {
  // Dropped before the base class hides the dialog, so that losing the focus finds nothing typed
  // to commit.
  for (TEditNum* edit : {minEdit_, maxEdit_, valueEdit_}) edit->discardTyped();
  QDialog::reject();
}

void ParameterDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Closing also takes the activation away; the visibility test keeps that from committing and
  // closing a second time.
  if (event->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible()) return;
  if (TEditNum::Held()) return;  // a box the program asks with ends no editing
  // Limits first: a new value shows the widened limits again, which would
  // overwrite a limit still being typed.
  for (TEditNum* edit : {minEdit_, maxEdit_, valueEdit_}) edit->DoExit();
  close();
}
