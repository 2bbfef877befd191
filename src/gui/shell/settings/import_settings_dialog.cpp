/*
 * Shows one checkable row per import choice and writes the checks back when OK is clicked. Row i
 * stands for choices_[i] throughout, so the texts, the rows and the array must keep the same
 * order. The dialog holds the caller's array by reference, which therefore has to outlive it.
 */
#include "import_settings_dialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

const char* ImportChoiceText(int choice) {
  static constexpr const char* kTexts[kImportChoices] = {
      "General (infDist,snapType...)", "Working/display range #points, selected set",
      "SPL", "Impedance", "Xfer", "GDelay", "Overlay", "Polar", "Timedomain", "Reference"};
  // An index outside 0 to kImportChoices - 1 yields an empty string rather than a read past the
  // table.
  return choice >= 0 && choice < kImportChoices ? kTexts[choice] : "";
}

ImportSettingsDialog::ImportSettingsDialog(ImportChoices& choices, QWidget* owner)
    : QDialog(owner), choices_(choices) {
  setWindowTitle("Import settings");
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("list");
  for (int i = 0; i < kImportChoices; ++i) {
    // Passing list_ as parent appends the item and gives the list ownership, so nothing here
    // deletes it.
    auto* item = new QListWidgetItem(ImportChoiceText(i), list_);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(choices_[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
  }
  list_->setMinimumSize(280, 200);
  layout->addWidget(list_);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKBtn");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &ImportSettingsDialog::OKBtnClick);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
}

void ImportSettingsDialog::OKBtnClick() {
  for (int i = 0; i < kImportChoices; ++i) {
    // Copied before accept(), so the caller sees the final choices once the dialog reports
    // acceptance.
    choices_[static_cast<std::size_t>(i)] = list_->item(i)->checkState() == Qt::Checked;
  }
  accept();
}
