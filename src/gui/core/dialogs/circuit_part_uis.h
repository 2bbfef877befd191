#pragma once
#include <QPoint>

class ComponentUiRegistry;
class QWidget;
class TPassiveComponent;

// Registers how the windows of the circuit parts open: the in-place editor,
// the value, block and transformer dialogs and the note editor.
void RegisterCircuitPartUis(ComponentUiRegistry& registry);

// Opens the value dialog of a resistor, inductor or capacitor at a screen
// point as the active component dialog.
QWidget* OpenValueDialog(TPassiveComponent& part, QPoint at, QWidget* owner);
