#pragma once

class ComponentUiRegistry;

// The openers of the filter blocks' dialogs.
void RegisterDspUis(ComponentUiRegistry& registry);
