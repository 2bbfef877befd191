#pragma once
#include <functional>

class ComponentUiRegistry;

// What the group windows ask of the main window after they solved the
// design themselves.
struct GroupWindowServices {
  std::function<void()> refreshGraphs;
  std::function<void()> redrawSchematic;
};

// Registers the value-set list, the group properties, the enclosure window
// of an enclosure card and the group-name window with the registry.
void RegisterGroupWindows(ComponentUiRegistry& registry, GroupWindowServices services);
