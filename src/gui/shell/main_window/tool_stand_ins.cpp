/*
 * Builds a placeholder for a tool: a titled window with one centred line, owned by the given
 * widget.
 */
#include "tool_stand_ins.h"

#include <QLabel>
#include <QVBoxLayout>

ToolStandInWindow::ToolStandInWindow(const QString& caption, QWidget* owner) : QWidget(owner, Qt::Tool) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* line = new QLabel("Not available yet", this);
  line->setAlignment(Qt::AlignCenter);
  layout->addWidget(line);
  resize(300, 120);
}
