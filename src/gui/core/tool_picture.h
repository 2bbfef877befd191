#pragma once
#include <functional>
#include <string_view>

class QPainter;

// The picture on a kind's tool button, painted over a white square `side`
// pixels wide. Each kind says its own where it registers its windows
// (ComponentUiRegistry::registerToolPicture), so the schematic's tool buttons
// never name a kind.
using ToolPicture = std::function<void(QPainter& painter, int side)>;

// The kind's schematic symbol (symbols.h), centred; a large one is shrunk to
// fit.
ToolPicture SymbolToolPicture(std::string_view symbol);
// A short text in a box, for a kind drawn without a symbol; an empty text
// leaves the box alone (a kind that registered no picture).
ToolPicture LabelToolPicture(std::string_view text);
