#include "gui_context.h"

#include <QCoreApplication>

#include "component_editor_registry.h"
#include "core/fft.h"
#include "core/pool.h"
#include "update_event.h"

GuiContext::GuiContext(AppPaths paths, Prompter& prompter, QObject* updateReceiver,
                       QWidget* dialogOwner, const ComponentEditorRegistry* editors)
    : paths_(std::move(paths)),
      prompter_(prompter),
      updateReceiver_(updateReceiver),
      dialogOwner_(dialogOwner),
      editors_(editors ? *editors : ComponentEditors()),
      fft_(std::make_unique<TFFT>()),
      pool_(std::make_unique<TDPoZeFiltList>(&prompter)) {}

// The pool goes first: filters it owns may still hold its buffers.
GuiContext::~GuiContext() {
  pool_.reset();
  fft_.reset();
}

void GuiContext::postUpdate(int code) {
  if (updateReceiver_) QCoreApplication::postEvent(updateReceiver_, new UpdateEvent(code));
}

bool GuiContext::openComponentEditor(TComponentBase& component, EditAction action, int x, int y) {
  return editors_.open(component, action, x, y, dialogOwner_);
}

void GuiContext::closeActiveComponentDialog() {
  QPointer<QWidget> dialog = activeDialog_;
  activeDialog_.clear();
  if (dialog) dialog->close();
}

void GuiContext::clearActiveComponentDialog(QWidget* dialog) {
  if (activeDialog_ == dialog) activeDialog_.clear();
}
