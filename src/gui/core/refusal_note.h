#pragma once
#include <QString>

class QLabel;
class QWidget;

// Says in one line, just under a field, why typed text was refused: no modal
// box, no focus taken. One note shows at a time, whole on the screen. It
// closes after a few seconds, when the caller closes it (the next key in the
// field), or when the field's window closes or hides; with outlivesWindow it
// stays then, since an in-place editor closes as it refuses text on losing
// the focus.
QLabel* ShowRefusalNote(QWidget* field, const QString& text, bool outlivesWindow = false);

// A field whose refused text is kept for the user to correct: its base is
// tinted towards red and its tooltip says why, until UnmarkRefusedText.
// The refresh of a marked field from the model leaves the typed text.
void MarkRefusedText(QWidget* field, const QString& why);
void UnmarkRefusedText(QWidget* field);
bool HoldsRefusedText(const QWidget* field);
