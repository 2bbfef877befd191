#pragma once
#include <QMainWindow>

// The program's main window; for now an empty frame titled "Quenor".
class TQuenorMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TQuenorMainForm(QWidget* parent = nullptr);
};
