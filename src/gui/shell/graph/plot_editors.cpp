/*
 * Connects a plot view's pen and callout hooks to their editors, and opens the parameter dialog
 * for other callers.
 */
#include "plot_editors.h"

#include <QPointer>

#include "core/plot/curve.h"
#include "core/plot_view.h"
#include "callout_editor.h"
#include "parameter_dialog.h"
#include "pen_dialog.h"

void InstallPlotEditors(PlotView& view, QObject* notifyTarget, QWidget* owner) {
  // The hooks may outlast both objects. A deleted target then reads as null, and a deleted owner
  // falls back to the view's window, which is looked up at each click.
  const QPointer<QObject> target(notifyTarget);
  const QPointer<QWidget> explicitOwner(owner);
  PlotView* const viewPtr = &view;
  // The hooks live in the view, so the view outlives every call.
  const auto ownerOf = [viewPtr, explicitOwner]() -> QWidget* {
    return explicitOwner ? explicitOwner.data() : viewPtr->window();
  };
  view.setPenHook([ownerOf, target](TCurve& curve, QPoint screenPos) {
    PenDialog::Edit(ownerOf(), target, curve.pen, screenPos);
  });
  view.setCalloutHook([ownerOf, target](std::string& text, QPoint screenPos) {
    CalloutEditor::Edit(ownerOf(), target, text, screenPos);
  });
}

ParameterDialog* OpenParameterDialog(QWidget* owner, QPoint screenPos, TComp& parameter,
                                     QObject* notifyTarget) {
  return ParameterDialog::Open(owner, screenPos, parameter, notifyTarget);
}
