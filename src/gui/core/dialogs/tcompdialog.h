#pragma once
#include <QPoint>
#include <QPointer>

#include "component_dialog.h"
#include "core/components/num_field.h"
#include "core/document/app_context.h"

class QLabel;
class TComp;
class TEditNum;

// The borderless in-place value editor: one field and its unit, opened on a
// schematic symbol or a grid cell. Forms: the value of a resistor, inductor
// or capacitor, a generator's level, a gain block's Re, a delay, a
// connector's number, or one TComp parameter of any component.
//
// Leaving it takes the typed text, as leaving every field does, with one
// wait: the window manager moves the focus to the window below on a press
// on that window's title bar, and a press on its close button ends in a
// close. So when the window it was opened over becomes active while text is
// typed, the text is taken at the next press of a mouse button or key in
// the program (Escape drops it) or when that window is left, and dropped
// when it closes first.
class TCompDialog : public ComponentDialog {
  Q_OBJECT
 public:
  // The form follows the component's kind.
  TCompDialog(QWidget* owner, QPoint at, TComponentBase& component);
  // The parameter form; notifyTarget (may be null) gets (2, 1) after edits.
  // view, when set, replaces the parameter's format and display scale.
  TCompDialog(QWidget* owner, QPoint at, TComp& parameter, double step, double bigStep,
              EMode mode, QObject* notifyTarget, const ParameterValueView& view = {});

  // A dB parameter's limits taken from at least this level, so that a hard
  // minimum of 0 gives a finite limit.
  void FloorDbLimits(double level);

  // Opened on a grid's value cell: the field as wide as that cell and the
  // unit as wide as the unit cell beside it, drawn over it; the editor as
  // tall as the row, its field without a frame as a table's editor.
  void fitCells(int valueWidth, int unitWidth, int rowHeight);

  TEditNum* comp() const { return comp_; }
  QLabel* unit() const { return unit_; }
  TComp* parameter() const { return parameter_; }

 signals:
  // A value was committed (Enter, an arrow, a focus loss that took text).
  void committed();

 protected:
  void handle(int code, long param) override;
  void onDeactivate() override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build(QPoint at, int fieldWidth);
  void handleParameter(int code);
  // The end of every deactivation: takes the typed text and closes.
  void commitAndClose();
  void dropAndClose();
  void waitForNextPress(bool wait);
  // Follows the window it was opened over, to go with it when it closes.
  void sitOver(QWidget* window);

  TEditNum* comp_ = nullptr;
  QLabel* unit_ = nullptr;
  TComp* parameter_ = nullptr;
  bool building_ = true;
  // Left for the window below with text typed: waiting for the next press.
  bool waiting_ = false;
  QPointer<QWidget> origin_;  // the window it was opened over
  QPointer<QObject> notifyWindow_;
};
