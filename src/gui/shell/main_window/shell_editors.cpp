/*
 * Gives the context three callbacks that open the editors, so callers need neither the dialog
 * classes nor their headers.
 */
#include "shell_editors.h"

#include "shell/graph/callout_editor.h"
#include "core/plot/curve.h"
#include "shell/graph/parameter_dialog.h"
#include "shell/graph/pen_dialog.h"
#include "shell/graph/plot_editors.h"
#include "shell/services/shell_context.h"

void RegisterSmallEditors(ShellContext& context) {
  context.registerPenEditor([](TCurve& curve, QPoint at, QWidget* owner, QObject* notifyTarget) {
    PenDialog::Edit(owner, notifyTarget, curve.pen, at);
  });
  context.registerCalloutEditor([](std::string& text, QPoint at, QWidget* owner, QObject* notifyTarget) {
    CalloutEditor::Edit(owner, notifyTarget, text, at);
  });
  context.registerParameterEditor([](TComp& parameter, QWidget* owner, int left, int top,
                                      QObject* notifyTarget,
                                      const ShellContext::ParameterLimits* limits) -> QWidget* {
    ParameterDialog* dialog = OpenParameterDialog(owner, QPoint(left, top), parameter, notifyTarget);
    // Null limits leave the dialog's range as OpenParameterDialog set it. The dialog goes back to
    // the caller through the return value, which the pen and callout editors don't have.
    if (limits) dialog->setLimits(limits->minimum, limits->maximum);
    return dialog;
  });
}
