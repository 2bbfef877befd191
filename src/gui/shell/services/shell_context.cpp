/*
 * Lends the model and the dialogs their shared editors and the FFT buffers. The pen, callout and
 * parameter windows are reached through callbacks registered at run time, so an open request with
 * no callback does nothing or returns false. Value-only parameter edits bypass the callbacks and
 * go straight to the component UI registry.
 */
#include "shell_context.h"

#include <cmath>

#include "core/component_ui_registry.h"
#include "core/dialogs/tcompdialog.h"
#include "core/components/comp.h"
#include "core/components/component_base.h"
#include "shell/small_window_rules.h"

ShellContext::ShellContext(AppPaths paths, ShellPrompter& prompter, QWidget* mainWindow)
    : GuiContext(std::move(paths), prompter, mainWindow, mainWindow),
      prompter_(prompter),
      mainWindow_(mainWindow) {}

// Must run before fftWork(), which dereferences the pointer unchecked. A second call frees the
// first set, so references taken earlier dangle.
void ShellContext::allocateFftBuffers() { fftWork_ = std::make_unique<TFftWorkBuffers>(); }

void ShellContext::openPenDialog(TCurve& curve, QPoint at, QWidget* owner) {
  if (penEditor_) penEditor_(curve, at, owner, mainWindow_);
}

void ShellContext::openCalloutEditor(std::string& text, QPoint at, QWidget* owner) {
  if (calloutEditor_) calloutEditor_(text, at, owner, mainWindow_);
}

bool ShellContext::openParameterEditor(TComponentBase& component, TComp& param, int x, int y,
                                       bool valueOnly) {
  auto* dialog = static_cast<QObject*>(component.notifyTarget);
  if (valueOnly) {
    // Decibel parameters step in dB; others by one and ten per cent.
    // dB limits as the parameter dialog's: a hard minimum of 0 is -240 dB.
    const bool decibels = param.stepMode == StepMode::Level;
    // A Level parameter moves by adding 0.1 or 1, so -6 becomes -5.9 or -5; others multiply, so
    // 100 becomes 101 or 110.
    QWidget* editor = ComponentUi().openParameterEditor(param, QPoint(x, y), decibels ? 0.1 : 1.01, decibels ? 1 : 1.1,
                                                        decibels ? EMode::Additive : EMode::Multiplicative, dialog,
                                                        nullptr);
    // A null editor fails the cast too, so nothing is floored when no window opened.
    if (auto* valueEditor = qobject_cast<TCompDialog*>(editor)) valueEditor->FloorDbLimits(kSmallestDbLevel);
    return editor != nullptr;
  }
  if (!parameterEditor_) return false;
  // An infinite, NaN, equal or reversed pair gives no limits at all, even if one side alone would
  // be usable.
  const bool bounded = std::isfinite(param.hardMin) && std::isfinite(param.hardMax) &&
                       param.hardMin < param.hardMax;
  const ParameterLimits limits{param.hardMin, param.hardMax};
  // `limits` is a local, so the pointer handed over is good only during this call.
  QWidget* editor = parameterEditor_(param, mainWindow_, x, y, dialog ? dialog : mainWindow_.data(),
                                     bounded ? &limits : nullptr);
  // It edits a part: it closes with the part's dialog and before the part goes.
  if (editor) ComponentUi().bind(editor, &component);
  return editor != nullptr;
}
