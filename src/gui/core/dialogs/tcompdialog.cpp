#include "tcompdialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "circuit_part_uis.h"
#include "core/components/active_delay.h"
#include "core/components/active_gain.h"
#include "core/components/active_generator.h"
#include "core/components/comp.h"
#include "core/components/component_types.h"
#include "core/component_ui_registry.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/components/passive_component.h"
#include "core/teditnum.h"
#include "core/update_event.h"
#include "dialog_support.h"
#include "core/window_placement.h"
#include "core/components/part_number.h"

namespace {

constexpr Qt::WindowFlags kEditorFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

bool IsValuePart(int typeId) {
  return typeId == CT_RESISTOR || typeId == CT_INDUCTOR || typeId == CT_CAPACITOR;
}

int FieldWidth(int typeId) {
  switch (typeId) {
    case CT_GENERATOR: return 50;
    case CT_GAIN:
    case CT_DELAY: return 70;
    case CT_CONNECTOR: return 40;
    default: return 55;
  }
}

}  // namespace

TCompDialog::TCompDialog(QWidget* owner, QPoint at, TComponentBase& component)
    : ComponentDialog(owner, kEditorFlags, &component) {
  build(at, FieldWidth(component.typeId));
  switch (component.typeId) {
    case CT_GENERATOR:
      comp_->init(TGeneratorComponent::kGain);
      comp_->setRef(&static_cast<TGeneratorComponent&>(component).val);
      break;
    case CT_GAIN:
      {
        TComp& re = static_cast<TGainComponent&>(component).values[0].re;
        comp_->init("%1.4e", re.hardMin, re.hardMax, 1.05, 1.2, EMode::Multiplicative);
        comp_->setRef(&re.val);
      }
      break;
    case CT_DELAY:
      // The dialog's range; steps and form of the value's own size.
      comp_->init(TDelayComponent::kDelay);
      comp_->format("%1.4e");
      comp_->steps(1.05, 1.2, EMode::Multiplicative);
      comp_->setRef(&static_cast<TDelayComponent&>(component).values[0].delay);
      unit_->setText("s");
      break;
    case CT_CONNECTOR:
      comp_->init(kPartNumber);
      comp_->setRef(&component.num);
      break;
    default:
      break;  // the value parts set up in the refresh below
  }
  setUp();
  comp_->selectAll();  // after the set-up, which shows the value anew
  building_ = false;
}

TCompDialog::TCompDialog(QWidget* owner, QPoint at, TComp& parameter, double step,
                         double bigStep, EMode mode, QObject* notifyTarget,
                         const ParameterValueView& view)
    : ComponentDialog(owner, kEditorFlags, parameter.owner), parameter_(&parameter) {
  build(at, 60);
  const auto format = [&](const std::string& own) -> const std::string& {
    return view.format.empty() ? own : view.format;
  };
  if (parameter.stepMode == StepMode::Level) {
    comp_->init20Log10(format(parameter.valueFormat), 20 * std::log10(parameter.hardMin),
                       20 * std::log10(parameter.hardMax), step, bigStep);
  } else {
    const bool small = parameter.name == "V" && parameter.val < 0.001;
    comp_->init(format(small ? parameter.smallFormat : parameter.valueFormat), parameter.hardMin,
                parameter.hardMax, step, bigStep, mode);
  }
  comp_->setScale(view.scale != 0 ? view.scale : parameter.scale);
  comp_->setRef(&parameter.val);
  unit_->setText(QString::fromStdString(parameter.unit));
  notifyWindow_ = notifyTarget;
  if (auto* target = qobject_cast<QWidget*>(notifyTarget)) sitOver(target->window());
  setUp();
  comp_->selectAll();  // typing replaces the value; after the set-up, which shows it anew
  building_ = false;
}

void TCompDialog::FloorDbLimits(double level) {
  // The field keeps its limits as levels; the dB view follows them.
  if (!parameter_ || parameter_->stepMode != StepMode::Level) return;
  comp_->limits(std::max(parameter_->hardMin, level), std::max(parameter_->hardMax, level));
}

void TCompDialog::build(QPoint at, int fieldWidth) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(1, 0, 1, 0);
  layout->setSpacing(2);
  comp_ = new TEditNum(this);
  comp_->setFixedWidth(fieldWidth);
  // The editor closes as it refuses text on losing the focus; the reason stays.
  comp_->setNoteOutlivesWindow(true);
  comp_->setWindowTakesTyped(true);  // onDeactivate takes it or waits
  unit_ = new QLabel(this);
  // Exactly as wide as the field and its unit: a window would take 200
  // pixels at least, drawn over the grid's next columns.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(comp_);
  layout->addWidget(unit_);
  comp_->setNotifyParent(this, WM_UPDATE_NOTIFY, 1, 0);
  setAutoFillBackground(true);
  PlaceWindowAt(*this, at);
  comp_->setFocus();
  // The window it sits over: the one the user opened it from.
  QWidget* active = QApplication::activeWindow();
  if (active && active != this && !qobject_cast<TCompDialog*>(active)) {
    sitOver(active);
  } else if (QWidget* owner = parentWidget()) {
    sitOver(owner->window());
  }
}

void TCompDialog::sitOver(QWidget* window) {
  if (origin_) origin_->removeEventFilter(this);
  origin_ = window;
  origin_->installEventFilter(this);
}

void TCompDialog::fitCells(int valueWidth, int unitWidth, int rowHeight) {
  const QMargins margins = layout()->contentsMargins();
  const int spacing = static_cast<QHBoxLayout*>(layout())->spacing();
  comp_->setFixedWidth(std::max(valueWidth - margins.left(), comp_->minimumSizeHint().width()));
  unit_->setFixedWidth(std::max(0, unitWidth - spacing - margins.right()));
  // As a table's own editor: without a frame, so that the row's height
  // holds the text.
  comp_->setFrame(false);
  comp_->setFixedHeight(std::max(1, rowHeight - margins.top() - margins.bottom()));
}

void TCompDialog::handle(int code, long) {
  if (parameter_) {
    if (!IsRefresh(code)) handleParameter(code);
    else comp_->setValue();
    return;
  }
  if (IsRefresh(code)) {
    // Set-up and the optimizer's refresh only show the part's value.
    if (IsValuePart(component_->typeId))
      unit_->setText(SetUpPassiveValueField(*comp_, static_cast<TPassiveComponent&>(*component_)));
    else
      comp_->setValue();
    return;
  }
  if (!building_) markModified();
  switch (component_->typeId) {
    case CT_RESISTOR:
    case CT_INDUCTOR:
    case CT_CAPACITOR: {
      auto& part = static_cast<TPassiveComponent&>(*component_);
      if (!building_) part.SnapToSeries(part.current().val);
      unit_->setText(SetUpPassiveValueField(*comp_, part));
      part.Compute(nullptr);
      break;
    }
    case CT_CONNECTOR:
      // Connectors of equal number join: the network is rebuilt.
      if (component_->owner) component_->owner->RebuildNetwork();
      break;
    case CT_DELAY:
      if (component_->owner)
        static_cast<TDelayComponent&>(*component_).ComputeDelayResponse(
            component_->owner->Settings());
      break;
    default:
      break;
  }
  if (code == 1 && !building_) {
    post(UPD_RESIMULATE_REDRAW);
    emit committed();
  }
}

void TCompDialog::handleParameter(int code) {
  TComp& p = *parameter_;
  if (!building_) markModified();
  if (p.minVal > p.val) p.minVal = p.val;
  if (!(p.maxVal >= p.val)) p.maxVal = p.val;
  // An acoustic element's results depend on the parameter: recompute them
  // before anyone is told to draw them.
  TComponentBase* owner = p.owner;
  if (owner && owner->acoustic && owner->owner) owner->Compute(owner->owner->Settings().s.data());
  if (code != 1) return;
  if (notifyWindow_) {
    QCoreApplication::postEvent(notifyWindow_, new UpdateEvent(2, 1));
  } else if (!building_) {
    post(UPD_ALL);
  }
  if (!building_) emit committed();
}

void TCompDialog::onDeactivate() {
  if (waiting_) return;
  const bool toOrigin = origin_ && QApplication::activeWindow() == origin_.data();
  if (toOrigin && comp_->isEnabled() && comp_->typed()) {
    waitForNextPress(true);
    raise();  // the text stays in sight over the window raised below
    return;
  }
  commitAndClose();
}

void TCompDialog::commitAndClose() {
  waitForNextPress(false);
  if (!isVisible()) return;
  // The queued step runs after the close: every deactivation ends with it.
  QCoreApplication::postEvent(this, new UpdateEvent(1, 1));
  comp_->DoExit();
  close();
}

void TCompDialog::dropAndClose() {
  waitForNextPress(false);
  if (!isVisible()) return;
  dropTyped();
  close();
}

void TCompDialog::waitForNextPress(bool wait) {
  if (wait == waiting_) return;
  waiting_ = wait;
  if (wait) {
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
  }
}

bool TCompDialog::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // It goes with the window it sits over, taking nothing, once that window
  // is closed or hidden by the program (a close may be refused; a
  // minimised window gets a hide of the window system's).
  if (watched == origin_.data() && type == QEvent::Hide && !event->spontaneous()) {
    dropAndClose();
    return false;
  }
  if (!waiting_) return false;
  if (watched == this) {
    if (type == QEvent::WindowActivate) waitForNextPress(false);  // back to editing
    return false;
  }
  if (watched == origin_.data() && type == QEvent::WindowDeactivate) {
    // Left for another window: taken; being hidden (closed): dropped.
    if (origin_->isHidden()) {
      dropAndClose();
    } else if (!TEditNum::Held()) {
      commitAndClose();
    }
    return false;
  }
  const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                     type == QEvent::KeyPress || type == QEvent::Wheel;
  const auto* target = qobject_cast<const QWidget*>(watched);
  if (!press || !target || target->window() == this) return false;
  if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    dropAndClose();
  } else {
    commitAndClose();
  }
  return false;
}

void TCompDialog::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton && !parameter_ && IsValuePart(component_->typeId)) {
    OpenValueDialog(static_cast<TPassiveComponent&>(*component_), pos(), parentWidget());
    return;
  }
  ComponentDialog::mousePressEvent(e);
}
