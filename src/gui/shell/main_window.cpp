/*
 * Gives a bare top-level frame its caption and starting size.
 */
#include "main_window.h"

// A non-null parent owns and deletes this window.
TQuenorMainForm::TQuenorMainForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Quenor");
  resize(900, 600);
}
