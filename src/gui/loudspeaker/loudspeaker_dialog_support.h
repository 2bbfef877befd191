#pragma once
#include <QString>

#include "loudspeaker/dialog_models.h"

class QComboBox;
class QWidget;
class TEditNum;
class TICheckBox;

// Pieces the loudspeaker dialogs share.

// A check box that notifies the dialog with code.
TICheckBox* NotifyingBox(const QString& text, QWidget* dialog, int code);
// A value field notifying the dialog with code (0: none), additive steps,
// shown times scale.
TEditNum* NotifyingField(QWidget* dialog, int code, const char* format, double min, double max,
                         double step, double bigStep, double scale);
// Shows a reference list without notifying; its selection as the list has it.
void ShowReferenceList(QComboBox& combo, const ReferenceList& list);
// The temperature-increment field of voice-coil heating: from 0.001 K/W on
// the increment follows from the heating coefficient and shows "---".
void ShowHeatIncrement(TEditNum& increment, double kPerW);
