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

