#pragma once

class ComponentUiRegistry;

// The windows of the acoustic kinds: each element and driver opens its
// dialog or editor on a click or Edit.
void RegisterLoudspeakerUis(ComponentUiRegistry& registry);
