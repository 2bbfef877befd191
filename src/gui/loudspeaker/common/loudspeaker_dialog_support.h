#pragma once
#include <QString>

#include "loudspeaker/enclosures/dialog_models.h"

class QComboBox;
class QTabWidget;
class TComponentBase;
class QWidget;
class TEditNum;
class TICheckBox;
struct ValueDescription;

// Pieces the loudspeaker dialogs share.

// A check box that notifies the dialog with code.
TICheckBox* NotifyingBox(const QString& text, QWidget* dialog, int code);
// A value field notifying the dialog with code (0: none), additive steps,
// shown times scale.
TEditNum* NotifyingField(QWidget* dialog, int code, const char* format, double min, double max,
                         double step, double bigStep, double scale);
// The same, set up from the value's one description.
TEditNum* NotifyingField(QWidget* dialog, int code, const ValueDescription& description);
// Shows a reference list without notifying; its selection as the list has it.
void ShowReferenceList(QComboBox& combo, const ReferenceList& list);
// The temperature-increment field of voice-coil heating: from 0.001 K/W on
// the increment follows from the heating coefficient and shows "---".
void ShowHeatIncrement(TEditNum& increment, double kPerW);
// The pages of an editor's two page controls, kept in `file` of the user
// directory; a missing or damaged file gives the defaults, a failed write
// is not worth a message.
void ReadPages(const TComponentBase& c, const char* file, QTabWidget& outer, QTabWidget& inner,
               DialogState defaults);
void WritePages(const TComponentBase& c, const char* file, const QTabWidget& outer, const QTabWidget& inner);
// The warning of a heating box ticked while the settings' thermal model is off.
void WarnIfThermalModelOff(TComponentBase& c, bool ticked);
