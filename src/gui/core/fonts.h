#pragma once

// Maps the Windows font names that designs and dialogs ask for onto the
// metric-compatible Liberation fonts, so text keeps its size and layout.
void InstallFontSubstitutions();
