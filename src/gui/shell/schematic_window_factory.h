#pragma once
#include <functional>
#include <memory>

#include "schematic_view.h"

class AppContext;
class QWidget;
class TGenFilter;

// What a schematic window needs of the shell when it is made. The shell
// makes its schematic window only through CreateSchematicWindow, so the
// read-only viewer can give way to the editor by replacing that one
// function.
struct SchematicWindowParts {
  AppContext* context = nullptr;
  QWidget* mainWindow = nullptr;                // owner
  std::function<TGenFilter*()> currentDesign;   // may return null
  std::function<void()> refreshGraphs;          // the main window's RefreshGraphs
  std::function<void(bool)> showGraphWindow;    // simulate mode shows it, edit mode hides it
  std::function<void()> clearComponentList;     // the main window's component-list memo
};

std::unique_ptr<SchematicView> CreateSchematicWindow(const SchematicWindowParts& parts);
