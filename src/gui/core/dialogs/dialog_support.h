#pragma once
#include <QString>

class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class TEditNum;
class TPassiveComponent;
class TComponentBase;

// Pieces the component dialogs share.

// The value field of a resistor, inductor or capacitor: "%2.3f", the kind's
// limits, the steps of its series (multiplicative with a series), the
// display factor of its unit; binds val and shows it. Returns the unit.
QString SetUpPassiveValueField(TEditNum& field, TPassiveComponent& part);
// A field for a value with a unit chosen from its size (min/max, ri, esr):
// "%2.3f", the given limits, StepSizesForValue steps (at least minStep, big
// step bigFactor x step unless 0 keeps the computed one), Additive.
QString SetUpSizedField(TEditNum& field, TPassiveComponent& part, int unitType, double* ref,
                        double min, double max, double minStep, double bigFactor);
// Limits of val, minVal and maxVal, the kind's (PassiveValueLimitsOf): a
// resistor may go negative.
double PassiveLowerLimit(int typeId);
double PassiveUpperLimit(int typeId);

// A nickname edit: shows the stored bytes decoded as the file layer does.
void ShowNickName(QLineEdit& edit, const TComponentBase& part);
// Stores typed text into the part (cut to its capacity on a character edge).
void StoreNickName(const QLineEdit& edit, TComponentBase& part);

// A push button that never acts as a default button (Enter in a field must
// not press it).
QPushButton* PlainButton(const QString& text, QWidget* parent);

// The hidden check list of a component's optimizer targets, filled without
// signals (at most maxRows rows) and enabled by the part's optimise mark.
void FillTargetList(QListWidget& list, const TComponentBase& part, int maxRows);
// The user's ticks back into the part's flags.
void ReadTargetList(const QListWidget& list, TComponentBase& part);
