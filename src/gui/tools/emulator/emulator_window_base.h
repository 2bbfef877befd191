#pragma once
#include <QWidget>

#include "core/tool_services.h"

// The emulator's control window as the tool windows hold it: a window with
// a graph window of its own.
class EmulatorWindowBase : public QWidget, public EmulatorWindowService {
 public:
  using QWidget::QWidget;
  virtual QWidget* graphWindow() const = 0;
};
