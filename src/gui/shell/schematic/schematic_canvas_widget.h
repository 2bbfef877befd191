#pragma once
#include <QImage>
#include <QWidget>
#include <functional>

// The 1920 x 1200 drawing of the schematic: shows its backing store and
// hands mouse events on in canvas pixels.
class SchematicCanvasWidget : public QWidget {
  Q_OBJECT
 public:
  enum class Event { Press, Move, Release };
  using MouseHandler = std::function<void(Event, Qt::MouseButton, Qt::MouseButtons, bool shift, QPoint)>;

  SchematicCanvasWidget(QImage& backingStore, QWidget* parent);
  void setMouseHandler(MouseHandler handler) { handler_ = std::move(handler); }
  // A dotted frame around a group whose window opened, drawn over the
  // picture until the next press on the canvas.
  void showFocusFrame(QRect frame);
  QRect focusFrame() const { return focusFrame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Forward(Event kind, QMouseEvent* event);

  QImage& image_;
  MouseHandler handler_;
  QRect focusFrame_;
};
