#pragma once
#include <QDialog>

#include "shell/settings_actions.h"

class QListWidget;

// "Import settings": which groups of settings to take from another project
// file. OK copies the checks into the choices; closing otherwise leaves
// them as they were.
class ImportSettingsDialog : public QDialog {
 public:
  ImportSettingsDialog(ImportChoices& choices, QWidget* owner);

  QListWidget* list() const { return list_; }
  void OKBtnClick();

 private:
  ImportChoices& choices_;
  QListWidget* list_ = nullptr;
};

// The items of the list, in the order of the choices.
const char* ImportChoiceText(int choice);
