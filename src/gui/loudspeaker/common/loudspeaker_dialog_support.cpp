/*
 * Supplies the loudspeaker dialogs with controls that report changes to their dialog under a
 * numeric code, with quiet refilling of lists and with storage of the open tab pages. The dialog
 * passed in becomes both the parent and the receiver of the notifications.
 */
#include "loudspeaker_dialog_support.h"

#include <QComboBox>
#include <QTabWidget>
#include <QSignalBlocker>

#include "core/component_ui_registry.h"
#include "core/components/component_base.h"
#include "core/document/app_context.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"
#include "core/settings/gen_settings.h"
#include "loudspeaker/driver_edit_model.h"
#include "core/document/update_codes.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"

TICheckBox* NotifyingBox(const QString& text, QWidget* dialog, int code) {
  auto* b = new TICheckBox(text, dialog);
  b->setNotifyParent(dialog, WM_UPDATE_NOTIFY, code, 0);
  return b;
}

TEditNum* NotifyingField(QWidget* dialog, int code, const char* format, double min, double max,
                         double step, double bigStep, double scale) {
  auto* e = new TEditNum(dialog);
  if (code) e->setNotifyParent(dialog, WM_UPDATE_NOTIFY, code, 0);
  e->setFixedWidth(64);
  e->init(format, min, max, step, bigStep, EMode::Additive);
  e->setScale(scale);
  return e;
}

// The zero range and unit steps only get the field built; init(description) then sets it up
// properly.
TEditNum* NotifyingField(QWidget* dialog, int code, const ValueDescription& description) {
  TEditNum* e = NotifyingField(dialog, code, description.format, 0, 0, 1, 1, 1);
  e->init(description);
  return e;
}

// Clearing, filling and selecting would each make the combo signal a change, so its signals stay
// blocked until the function returns.
void ShowReferenceList(QComboBox& combo, const ReferenceList& list) {
  const QSignalBlocker blocker(&combo);
  combo.clear();
  for (const ReferenceEntry& e : list.entries) combo.addItem(QString::fromStdString(DisplayText(e.label)));
  combo.setCurrentIndex(list.selected);
}

// At 0.001 the field is disabled and shows "---"; at 0.0005 it is enabled and shows its bound
// value again.
void ShowHeatIncrement(TEditNum& increment, double kPerW) {
  const bool derived = kPerW >= 0.001;
  increment.setEnabled(!derived);
  if (derived) {
    increment.setText("---");
  } else {
    increment.setValue();
  }
}

namespace {

// The path is empty when the component has no owner or there is no user directory.
std::string PagesPath(const TComponentBase& c, const char* file) {
  if (!c.owner) return {};
  const std::string& dir = c.context().paths().userDir();
  return dir.empty() ? std::string() : dir + "/" + file;
}

}  // namespace

void ReadPages(const TComponentBase& c, const char* file, QTabWidget& outer, QTabWidget& inner,
               DialogState defaults) {
  const DialogState state = ReadDialogStateFile(PagesPath(c, file), outer.count(), inner.count(), defaults);
  outer.setCurrentIndex(state.outer);
  inner.setCurrentIndex(state.inner);
}

void WritePages(const TComponentBase& c, const char* file, const QTabWidget& outer, const QTabWidget& inner) {
  WriteDialogStateFile(PagesPath(c, file), {outer.currentIndex(), inner.currentIndex()});
}

// The owner is tested first because both the settings and the prompter are reached through the
// document.
void WarnIfThermalModelOff(TComponentBase& c, bool ticked) {
  if (ticked && c.owner && !c.owner->Settings().powerSettings.enable)
    c.context().prompter().warning(
        "Voice coil heating (thermal modeling) must be enabled also in Settings dialog\nOpen Settings "
        "dialog and see Nonlinear/thermal modeling tab",
        "Thermal modeling");
}

