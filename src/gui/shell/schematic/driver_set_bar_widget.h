#pragma once
#include <functional>

#include <QWidget>

class AppContext;
class QComboBox;
class QPushButton;
class TGenFilter;

// The schematic's driver-set bar: the current design's driver sets by
// nickname (the combo's text renames the current set), "New" and "Delete".
// Shown in simulate mode only.
class DriverSetBarWidget : public QWidget {
 public:
  DriverSetBarWidget(AppContext& context, std::function<TGenFilter*()> design, QWidget* parent);

  // Edit mode hides the bar; simulate mode shows it and refills the combo.
  void UpdateControls(bool editMode);
  QComboBox* driverList() const { return driverList_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh();
  void OnChosen(int index);
  void OnNew();
  void OnDelete();
  void StoreText(bool markModified);
  void Post(int code);

  AppContext& context_;
  std::function<TGenFilter*()> design_;
  QComboBox* driverList_ = nullptr;
  QPushButton* newPreset_ = nullptr;
  QPushButton* deletePreset_ = nullptr;
  bool listFocused_ = false;  // the combo had the focus (its exit is pending)
  bool selectAll_ = false;  // the next key release in the combo selects its text
};
