#pragma once
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class TGenFilter;

// A picture of a polar map at the top left of its widget; mouse moves over
// it are reported in picture pixels.
class MapImage : public QWidget {
 public:
  using MoveHook = std::function<void(QPoint)>;

  explicit MapImage(QWidget* parent = nullptr);
  void setPicture(const QImage& picture);
  const QImage& picture() const { return picture_; }
  // Why there is no picture, drawn in its place as a graph page says it;
  // empty while a picture is shown.
  void setEmptyNote(const QString& note);
  const QString& emptyNote() const { return emptyNote_; }
  void setMoveHook(MoveHook hook) { moveHook_ = std::move(hook); }
  void setResizeHook(std::function<void()> hook) { resizeHook_ = std::move(hook); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage picture_;
  QString emptyNote_;
  MoveHook moveHook_;
  std::function<void()> resizeHook_;
};

// The "Polar map" page of the graph window: the sub-pages "Horizontal" and
// "Vertical", each with the picture of the design's map in that direction
// (scrolled when the window is smaller) and a "Compute" button. A map is
// drawn only once computed; until then its place says why there is none
// (nothing radiates, or Compute was not pressed) and gives no readout.
// Compute is disabled while nothing radiates. A map the design has changed since is
// drawn under a line that says so.
class PolarMapPage : public QWidget {
 public:
  using ReadoutHook = std::function<void(const QString&)>;

  explicit PolarMapPage(QWidget* parent = nullptr);

  void setDesign(TGenFilter* design) { design_ = design; }
  void setReadoutHook(ReadoutHook hook) { readoutHook_ = std::move(hook); }

  // The active sub-page: true for "Horizontal".
  bool horizontalActive() const;
  void setHorizontalActive(bool horizontal);

  // Computes the map under the wait cursor, then draws it.
  void Compute(bool horizontal);
  // Draws the map into its picture, or says in its place why there is none
  // while the map is not computed; shows whether the map is out of date.
  // Nothing while the optimizer's fast mode is on.
  void Draw(bool horizontal);
  void DrawActive() { Draw(horizontalActive()); }

  // The picture of a computed map for the clipboard and the printer: the
  // whole map with its scales, nothing cut. Null when not computed.
  QImage Picture(bool horizontal) const;
  // The height of the whole picture; on screen it is drawn at least so tall.
  int PictureHeight() const;

  MapImage& image(bool horizontal) { return *images_[horizontal ? 0 : 1]; }
  // The line above a map that no longer shows the design (hidden otherwise).
  QLabel& outOfDateNote(bool horizontal) { return *notes_[horizontal ? 0 : 1]; }
  QPushButton& computeButton(bool horizontal) { return *buttons_[horizontal ? 0 : 1]; }

 private:
  QImage Render(bool horizontal, int height) const;
  void ShowValue(bool horizontal, QPoint at);

  TGenFilter* design_ = nullptr;
  ReadoutHook readoutHook_;
  QTabWidget* tabs_ = nullptr;
  std::array<MapImage*, 2> images_{};  // horizontal, vertical
  std::array<QPushButton*, 2> buttons_{};
  std::array<QLabel*, 2> notes_{};
};
