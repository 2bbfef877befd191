#pragma once
#include <QDialog>
#include <QRgb>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "shell/shell_hooks.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The splash window shown at start (TStartForm): borderless, 500 x 400,
// centred, a picture filling it; modal, closed by its own 2000 ms timer.
class SplashWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 400;
  static constexpr int kShowMs = 2000;

  SplashWindow(QWidget* owner, const QString& picturePath);
  const QTimer& timer() const { return timer_; }

 private:
  QTimer timer_;
};

// The about box (TAbout): borderless, centred, client 479 x 391, a picture
// and a "Close" button; modal.
class AboutBox : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 479;
  static constexpr int kHeight = 391;
  // The build text's colour, light on the picture.
  static constexpr QRgb kLabelColor = 0xffdfe6f5;

  AboutBox(QWidget* owner, const QString& picturePath, const QString& buildLabel);
  QPushButton* closeButton() const { return close_; }

 private:
  QPushButton* close_;
};

// The data files that failed to load while a project was opened
// (TMissingFiles): a tool window on top, each name once.
class MissingFilesWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 624;
  static constexpr int kHeight = 281;
  static constexpr const char* kText =
      "The file(s) listed below failed to load when the project was opened";

  // Each path once, with its reason on the line below when there is one.
  MissingFilesWindow(QWidget* owner, const std::vector<MissingFile>& files);
  QString listText() const;

 private:
  QPlainTextEdit* list_;
};
