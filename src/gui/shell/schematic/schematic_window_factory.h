#pragma once
#include <functional>
#include <memory>

#include "schematic_view.h"

class EmulatorService;
class ProjectSession;
class QWidget;
class SchematicHost;
class ShellContext;
class TGenFilter;

// What the program's schematic window needs of the shell when it is made.
// The shell makes its schematic window only through CreateSchematicWindow.
struct SchematicWindowParts {
  ShellContext* context = nullptr;    // dialogs, prompter, simulation lock
  QWidget* mainWindow = nullptr;      // owner
  SchematicHost* host = nullptr;      // the shell's side of the editor
  ProjectSession* session = nullptr;  // the designs the store areas work on
  EmulatorService* emulator = nullptr;
  // A recall is about to replace the shown design's components: windows
  // other than the schematic let go of them.
  std::function<void(TGenFilter&)> designReplacing;
};

std::unique_ptr<SchematicView> CreateSchematicWindow(const SchematicWindowParts& parts);
