#pragma once
#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

#include "core/plot/pen.h"

class QComboBox;
class QLabel;
class QToolButton;
class TEditNum;

// The pen of one curve: colour, width and style, each change written into
// the pen at once and reported to the notify target (UPD_GRAPHS) so the
// graphs redraw while the dialog is open. It closes when it loses the focus,
// committing a typed width first, but not while its colour chooser is up.
class PenDialog : public QDialog {
  Q_OBJECT

 public:
  // Wide enough that a window manager's title bar, with its buttons, still
  // shows the caption.
  static constexpr int kClientWidth = 180;
  static constexpr int kClientHeight = 106;
  static constexpr int kWidthChanged = 4;  // code the width edit sends

  // Asks for a colour (0x00BBGGRR) starting from the given one; nullopt
  // when cancelled. Tests script it; the program uses the Qt colour dialog.
  using ColorChooser = std::function<std::optional<int>(int color, QWidget* parent)>;
  static std::optional<int> ChooseWithColorDialog(int color, QWidget* parent);

  // pen must outlive the dialog.
  PenDialog(QWidget* owner, QObject* notifyTarget, TPen& pen,
            ColorChooser chooseColor = ChooseWithColorDialog);

  // Opens the dialog, not modal, with its top-left corner at a screen point;
  // it deletes itself when it closes.
  static void Edit(QWidget* owner, QObject* notifyTarget, TPen& pen, QPoint screenPos);

  QToolButton* colorButton() const { return colorButton_; }
  TEditNum* widthEdit() const { return widthEdit_; }
  QComboBox* styleList() const { return styleList_; }
  // The bitmap shown on the colour button.
  QPixmap glyph() const;

  // The width edit's notification: the pen takes the edited width.
  void HandleUpdateMessage(int code);

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ChooseColor();
  void StyleChosen(int index);
  void ShowStyleList();
  void RedrawGlyph();
  void NotifyGraphs();

  TPen& pen_;
  QPointer<QObject> notifyTarget_;
  ColorChooser chooseColor_;
  int width_;
  bool choosingColor_ = false;
  QToolButton* colorButton_;
  QLabel* widthLabel_;
  TEditNum* widthEdit_;
  QComboBox* styleList_;
};
