/*
 * Shows the current design's driver sets in an editable combo and turns choices, typed names and
 * button presses into calls on that design. Each handler fetches the design anew through a
 * callback, so no pointer to it is kept between events. Choosing, adding and deleting yield a
 * code, which is posted to the context when it is not zero, before the combo is refilled. A refill
 * overwrites the edit field, so typed text must be stored first.
 */
#include "driver_set_bar_widget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "shell/driver_set_bar.h"

namespace {

// A combo that reports the opening of its list before it shows.
class DriverSetCombo : public QComboBox {
 public:
  DriverSetCombo(std::function<void()> aboutToOpen, QWidget* parent)
      : QComboBox(parent), aboutToOpen_(std::move(aboutToOpen)) {}
  void showPopup() override {
    // The callback rebuilds the rows, so it has to run before the base class opens the list;
    // otherwise the popup would show the old names.
    aboutToOpen_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> aboutToOpen_;
};

}  // namespace

DriverSetBarWidget::DriverSetBarWidget(AppContext& context, std::function<TGenFilter*()> design,
                                       QWidget* parent)
    : QWidget(parent), context_(context), design_(std::move(design)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  driverList_ = new DriverSetCombo(
      [this] {
        StoreText(false);
        Refresh();
      },
      this);
  driverList_->setObjectName("driverList");
  driverList_->setEditable(true);
  // Return in the edit field must not add a row: the typed text renames the current set instead.
  driverList_->setInsertPolicy(QComboBox::NoInsert);
  driverList_->setMinimumContentsLength(14);
  driverList_->setToolTip("Enter a nickname for current driver set");
  driverList_->installEventFilter(this);
  driverList_->lineEdit()->installEventFilter(this);
  newPreset_ = new QPushButton("New", this);
  newPreset_->setObjectName("newPreset");
  newPreset_->setToolTip("Create a new driver set");
  deletePreset_ = new QPushButton("Delete", this);
  deletePreset_->setObjectName("deletePreset");
  deletePreset_->setToolTip("Delete current driver set");
  row->addWidget(driverList_);
  row->addWidget(newPreset_);
  row->addWidget(deletePreset_);
  connect(driverList_, &QComboBox::activated, this, &DriverSetBarWidget::OnChosen);
  connect(newPreset_, &QPushButton::clicked, this, &DriverSetBarWidget::OnNew);
  connect(deletePreset_, &QPushButton::clicked, this, &DriverSetBarWidget::OnDelete);
  hide();
}

void DriverSetBarWidget::UpdateControls(bool editMode) {
  // Having no design counts as edit mode, since there is nothing to list.
  if (editMode || !design_()) {
    hide();
    return;
  }
  Refresh();
  show();
  selectAll_ = true;
}

void DriverSetBarWidget::Refresh() {
  TGenFilter* d = design_();
  if (!d) return;
  const DriverSetBarRows rows = DriverSetRows(*d);
  // Clearing and refilling pass through an empty combo and a changed index; blocked, these interim
  // states reach no listener.
  const QSignalBlocker block(driverList_);
  driverList_->clear();
  for (const std::string& name : rows.names) driverList_->addItem(QString::fromStdString(name));
  driverList_->setCurrentIndex(rows.current);
}

void DriverSetBarWidget::Post(int code) {
  if (code) context_.postUpdate(code);
}

void DriverSetBarWidget::OnChosen(int index) {
  TGenFilter* d = design_();
  if (!d) return;
  const int code = ChooseDriverSet(*d, index, driverList_->itemText(index).toStdString());
  // Zero ends the handler here, with nothing posted and the combo left as it is.
  if (!code) return;
  Post(code);
  UpdateControls(false);
}

void DriverSetBarWidget::OnNew() {
  TGenFilter* d = design_();
  if (!d) return;
  context_.closeActiveComponentDialog();
  Post(AddDriverSet(*d));
  UpdateControls(false);
}

void DriverSetBarWidget::OnDelete() {
  TGenFilter* d = design_();
  if (!d) return;
  context_.closeActiveComponentDialog();
  Post(DeleteDriverSet(*d));
  // The list must not keep offering the set just deleted.
  UpdateControls(false);
}

void DriverSetBarWidget::StoreText(bool markModified) {
  if (TGenFilter* d = design_()) RenameDriverSet(*d, driverList_->currentText().toStdString(), markModified);
}

bool DriverSetBarWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == driverList_->lineEdit()) {
    if (event->type() == QEvent::KeyRelease && selectAll_) {
      driverList_->lineEdit()->selectAll();
      // Works once for each call of UpdateControls that shows the bar, which sets the flag again.
      selectAll_ = false;
    }
  }
  // The combo or its line edit may carry the focus; leaving either counts once.
  if (watched == driverList_ || watched == driverList_->lineEdit()) {
    if (event->type() == QEvent::FocusIn) listFocused_ = true;
    // Opening the list also takes the focus, but that is not leaving the combo, hence the test on
    // its view. The flag is cleared before the text is stored and the combo refilled, so a second
    // focus-out from the other watched widget does nothing.
    if (event->type() == QEvent::FocusOut && listFocused_ && isVisible() &&
        !driverList_->view()->isVisible()) {
      listFocused_ = false;
      StoreText(true);
      UpdateControls(false);
    }
  }
  if (watched == driverList_ && event->type() == QEvent::MouseButtonPress)
    context_.closeActiveComponentDialog();
  return QWidget::eventFilter(watched, event);
}
