#pragma once
#include <QLineEdit>
#include <QLabel>
#include <QPointer>
#include <string_view>

#include "core/components/num_field.h"
#include "core/components/value_description.h"
#include "core/document/update_codes.h"

// A numeric edit field bound to a double or an int of the model. A committed
// value is written straight into the bound variable and the dialog named by
// setNotifyParent gets an UpdateEvent synchronously, so the variable already
// holds the new value when the dialog reacts. There is no OK or Cancel.
//
// Enter and the arrow keys commit (and always notify); losing the focus takes
// typed text and notifies only when it changed the variable. Text that is not
// a number, or lies outside the limits, is refused: the old value shows again
// and a one-line note under the field gives the allowed range. Only text the
// user typed is read: the shown value, a field hidden in its window and a
// disabled one are never taken nor refused. Escape drops typed text.
class TEditNum : public QLineEdit {
  Q_OBJECT
 public:
  explicit TEditNum(QWidget* parent = nullptr);

  void init(std::string_view fmt, double min, double max, double step, double bigStep,
            EMode mode);
  // Limits, steps, format and scale from the value's one description.
  void init(const ValueDescription& description) { InitField(field_, description); }
  void init20Log10(std::string_view fmt, double minDb, double maxDb, double stepDb,
                   double bigStepDb);
  void limits(double min, double max) { field_.limits(min, max); }
  void leastMagnitude(double m) { field_.leastMagnitude(m); }
  void steps(double step, double bigStep, EMode mode) { field_.steps(step, bigStep, mode); }
  void format(std::string_view fmt) { field_.format(fmt); }
  void setScale(double scale) { field_.setScale(scale); }

  // Binds the variable and shows it. Binding one kind keeps the other; the
  // int wins when both are bound.
  void setRef(double* ref);
  void setRef(int* ref);
  // Drops both bindings and the notification: the variable is going away.
  void unbind();

  void setNotifyParent(QObject* window, int message, int code, long param);
  void notifyParent();

  // Shows v as the field's value; notifies nobody.
  void setValue(double v);
  // Reloads the value from the bound variable and shows it.
  void setValue();
  bool modRef() { return field_.modRef(); }
  void modifyToLimits();
  bool insideLimits(double x) const { return field_.insideLimits(x); }
  double getValue() const { return field_.value(); }

  // Takes typed text as losing the focus does; dialogs call it to commit a
  // pending edit when they are deactivated. A disabled field never commits.
  void DoExit();

  const NumField& field() const { return field_; }
  // The note of the last refusal while it shows, else null.
  QLabel* refusalNote() const { return note_ && note_->isVisible() ? note_.data() : nullptr; }
  // Shows the bound value again, dropping typed text (Escape, and every way
  // a design or its windows close).
  void discardTyped() { setValue(); }
  // The refusal note stays when the field's window closes: the in-place
  // editor closes as it refuses text on losing the focus. Other fields' notes
  // go with their window.
  void setNoteOutlivesWindow(bool outlives) { noteOutlivesWindow_ = outlives; }
  // Leaving the window does not take typed text: the window decides when
  // (the in-place editor may wait for the next press).
  void setWindowTakesTyped(bool takes) { windowTakesTyped_ = takes; }
  // True when the text differs from the bound value: typed and not taken.
  bool typed() const;

  // While a hold lives (a box or dialog the program asks with), text typed
  // in every field stays as it is, neither taken nor dropped: the box
  // taking the focus is no end of editing, and a Cancel finds the text
  // where it was. Holds nest.
  class Hold {
   public:
    Hold() { ++holds_; }
    ~Hold() { --holds_; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  };
  static bool Held() { return holds_ > 0; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Right button presses belong to the window behind (the in-place editor
  // opens the part's dialog on them); there is no context menu.
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void showValue();
  void commit();
  void showRefusal();
  void closeRefusal();

  NumField field_;
  QPointer<QLabel> note_;
  QPointer<QObject> notifyWindow_;
  int notifyMessage_ = WM_UPDATE_NOTIFY;
  int notifyWParam_ = 0;
  long notifyLParam_ = 0;
  bool noteOutlivesWindow_ = false;
  bool windowTakesTyped_ = false;
  static inline int holds_ = 0;
};

// Every value field of a window shows its bound value again, dropping text
// typed and not taken: each window calls it as it closes, whatever closes
// it, so that losing the focus as the window goes finds nothing to take.
void DropTypedText(QWidget& window);
