#pragma once
#include <QIcon>
#include <string_view>
#include <vector>

// One tool button of the schematic's Edit tab: the tab it sits on, its
// object name, hint, the type id it places, and whether it is shown.
struct SchematicTool {
  int tab;  // 0 "Passive", 1 "Analog/digital", 2 "Box/cabinet", 3 "Other"
  const char* name;
  const char* hint;
  int typeId;
  bool shown;
};

// The 33 buttons in tab order.
const std::vector<SchematicTool>& SchematicTools();
inline constexpr const char* kSchematicToolTabs[] = {"Passive", "Analog/digital", "Box/cabinet", "Other"};

// The button's picture, as the kind registered it beside its window
// (ComponentUiRegistry::registerToolPicture): its own schematic symbol, or a
// short text for a kind drawn without one.
QIcon SchematicToolIcon(int typeId);
