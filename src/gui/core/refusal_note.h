#pragma once
#include <QString>

class QLabel;
class QWidget;

// Says in one line, just under a field, why typed text was refused: no modal
// box, no focus taken. The note closes after a few seconds or when the
// caller closes it (the next key in the field), and outlives the field, since
// an in-place editor closes as it refuses text on losing the focus.
QLabel* ShowRefusalNote(QWidget* field, const QString& text);
