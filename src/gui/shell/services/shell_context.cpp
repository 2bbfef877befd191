#include "shell_context.h"

ShellContext::ShellContext(AppPaths paths, ShellPrompter& prompter, QWidget* mainWindow)
    : GuiContext(std::move(paths), prompter, mainWindow, mainWindow),
      prompter_(prompter),
      mainWindow_(mainWindow) {}

void ShellContext::allocateFftBuffers() {
  fftBuffers_.assign(kFftBuffers, {});
  for (int i = 0; i < kFftBuffers; ++i) {
    // Value-initialised, so every buffer starts zeroed; 0, 2 and 4 must be.
    fftBuffers_[static_cast<std::size_t>(i)].resize(kFftBufferSize);
  }
}

void ShellContext::openPenDialog(TCurve& curve, QPoint at, QWidget* owner) {
  if (penEditor_) penEditor_(curve, at, owner, mainWindow_);
}

void ShellContext::openCalloutEditor(std::string& text, QPoint at, QWidget* owner) {
  if (calloutEditor_) calloutEditor_(text, at, owner, mainWindow_);
}

void ShellContext::openNoteEditor(QWidget* control, std::vector<std::string>& lines, const QRect& place) {
  if (noteEditor_) noteEditor_(control, lines, place);
}

void ShellContext::openParameterDialog(TComp& parameter, QWidget* owner, int left, int top) {
  if (parameterEditor_) parameterEditor_(parameter, owner, left, top, mainWindow_);
}
