#pragma once
#include <QDialog>
#include <QPointer>

class QLabel;
class TComp;
class TEditNum;

// The value of one parameter with its optimizer range (min, max). Edits go
// straight into the parameter; a new value widens the range to include it,
// recomputes the owning component and tells the notify target to redraw the
// graphs (UPD_GRAPHS). A min above the max, or a max below the min, is
// refused like any value outside its edit's limits. Modeless; it closes when
// it loses the focus, committing typed values first; Escape closes it
// dropping them.
class ParameterDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 124;
  static constexpr int kClientHeight = 84;
  // Codes the three edits send.
  static constexpr int kValueChanged = 1;
  static constexpr int kMinChanged = 2;
  static constexpr int kMaxChanged = 4;

  // Placed with its top-left corner at screenPos. parameter must outlive
  // the dialog.
  ParameterDialog(QWidget* owner, QPoint screenPos, TComp& parameter, QObject* notifyTarget);

  // Opens the dialog for a parameter and shows it; it deletes itself when
  // closed. Callers may narrow the edits' limits on the returned dialog.
  static ParameterDialog* Open(QWidget* owner, QPoint screenPos, TComp& parameter,
                               QObject* notifyTarget);

  TEditNum* valueEdit() const { return valueEdit_; }
  TEditNum* minEdit() const { return minEdit_; }
  TEditNum* maxEdit() const { return maxEdit_; }
  // Sets the accepted range of all three edits.
  void setLimits(double minimum, double maximum);

  void HandleUpdateMessage(int code);
  // Escape: typed values that were not committed are dropped.
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  TEditNum* AddRow(int row, const char* name, const char* hint, int code);
  // The limit edits' ranges: their own limits, cut by the other limit.
  void keepLimitsInOrder();

  TComp& parameter_;
  QPointer<QObject> notifyTarget_;
  // How much wider than the standard field the fields are, for the widest
  // value the font shows ("-100000.00").
  int extraWidth_ = 0;
  TEditNum* valueEdit_;
  TEditNum* minEdit_;
  TEditNum* maxEdit_;
  // The limit edits' own ranges.
  double minEditLow_ = 0, minEditHigh_ = 0;
  double maxEditLow_ = 0, maxEditHigh_ = 0;
};
