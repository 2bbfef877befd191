#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "shell/services/tool_services.h"

// A tool's window until the tool itself is built: its caption and the line
// "Not available yet". Made on first use and kept; closing only hides it.
class ToolStandInWindow : public QWidget {
  Q_OBJECT
 public:
  ToolStandInWindow(const QString& caption, QWidget* owner);
};

class OptimizerWindow : public ToolStandInWindow, public OptimizerService {
  Q_OBJECT
 public:
  explicit OptimizerWindow(QWidget* owner) : ToolStandInWindow("Optimizer", owner) {}
  void RefreshControls() override { ++refreshCount; }
  bool IsRunning() const override { return running; }
  void Stop() override { running = false; }
  int refreshCount = 0;
  bool running = false;  // never set by the stand-in itself; tests set it
};

