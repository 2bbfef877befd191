#pragma once
#include <string>

class TComponentBase;

// Name of the schematic symbol picture a component shows at its current
// rotation (and, for a switch, its state); empty for kinds drawn without one.
std::string SchematicSymbolName(const TComponentBase& component);
