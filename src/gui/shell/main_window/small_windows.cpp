/*
 * Builds three small windows: two borderless modal dialogs filled by a picture, and a tool window
 * listing files that failed to load. The splash closes itself by a timer, the about box by its
 * button, and the list deletes itself when closed. Each sets its size before it is centred, as the
 * centre depends on it.
 */
#include "small_windows.h"

#include <algorithm>

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/document/text_format.h"
#include "core/window_placement.h"
#include "shell/shell_text.h"

namespace {

// A picture scaled to the label; a missing file leaves the window plain.
QLabel* PictureLabel(QWidget* parent, const QString& path, int width, int height) {
  auto* label = new QLabel(parent);
  label->setGeometry(0, 0, width, height);
  QPixmap picture(path);
  if (!picture.isNull()) {
    // The picture is stretched to fill the label, so one with other proportions is distorted
    // rather than cropped.
    label->setPixmap(picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  return label;
}

}  // namespace

SplashWindow::SplashWindow(QWidget* owner, const QString& picturePath)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::Dialog) {
  setModal(true);
  setFixedSize(kWidth, kHeight);
  PictureLabel(this, picturePath, kWidth, kHeight);
  CentreWindowOnScreen(*this);
  timer_.setSingleShot(true);
  timer_.setInterval(kShowMs);
  // accept ends the exec() that showSplash is waiting in.
  connect(&timer_, &QTimer::timeout, this, &QDialog::accept);
  timer_.start();
}

AboutBox::AboutBox(QWidget* owner, const QString& picturePath, const QString& buildLabel)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::Dialog) {
  setModal(true);
  setFixedSize(kWidth, kHeight);
  PictureLabel(this, picturePath, kWidth, kHeight);
  // The version in the picture's own light text colour (the picture is dark
  // navy), over the whole width left of the button, two lines when needed.
  auto* build = new QLabel(buildLabel, this);
  build->setObjectName("buildLabel");
  build->setStyleSheet(QString("color: %1;").arg(QColor(kLabelColor).name()));
  build->setWordWrap(true);
  build->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  // At 479 x 391 the text spans x 16 to 367 and y 339 to 379; the button starts at x 383, leaving
  // a gap of 16 pixels.
  build->setGeometry(16, kHeight - 52, kWidth - 16 - 112, 40);
  close_ = new QPushButton("Close", this);
  close_->setGeometry(kWidth - 96, kHeight - 40, 80, 26);
  close_->setDefault(true);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  CentreWindowOnScreen(*this);
}

MissingFilesWindow::MissingFilesWindow(QWidget* owner, const std::vector<MissingFile>& files)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setWindowTitle("Missing files");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(kWidth, kHeight);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(kText, this));
  list_ = new QPlainTextEdit(this);
  list_->setReadOnly(true);
  list_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QStringList lines;
  std::vector<std::string> seen;
  for (const MissingFile& file : files) {
    // Compares the stored path, not the displayed text. A path listed twice with different reasons
    // keeps the first one.
    if (std::find(seen.begin(), seen.end(), file.path) != seen.end()) continue;
    seen.push_back(file.path);
    lines << QString::fromStdString(DisplayText(file.path));
    if (!file.reason.empty()) lines << "    " + QString::fromStdString(DisplayText(file.reason));
  }
  list_->setPlainText(lines.join('\n'));
  layout->addWidget(list_);
  CentreWindowOnScreen(*this);
}

QString MissingFilesWindow::listText() const { return list_->toPlainText(); }
