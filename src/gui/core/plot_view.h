#pragma once
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

#include "core/plot/plot_base.h"

class TCurve;

// Shows one plot (not owned) at the widget's size and hands the mouse to
// it: the legend and the callout box are dragged, the readout is emitted,
// and the pen and callout editors are opened through hooks (no-ops until
// the dialogs exist). After an editor returns, graphsChanged() is emitted
// (the owner posts UPD_GRAPHS) and the plot is drawn again.
class PlotView : public QWidget {
  Q_OBJECT

 public:
  using PenHook = std::function<void(TCurve& curve, QPoint globalPos)>;
  using CalloutHook = std::function<void(std::string& text, QPoint globalPos)>;

  explicit PlotView(QWidget* parent = nullptr);

  void setPlot(TPlot1* plot);
  TPlot1* plot() const { return plot_; }
  void setPenHook(PenHook hook) { penHook_ = std::move(hook); }
  void setCalloutHook(CalloutHook hook) { calloutHook_ = std::move(hook); }
  // One line drawn in the middle of the plot area, in place of the plot,
  // for a page without curves that says why (empty: the plot shows).
  void setEmptyNote(const QString& note);
  const QString& emptyNote() const { return emptyNote_; }
  // The picture shown, as last drawn.
  const QImage& image() const { return image_; }

 public slots:
  // Draws the plot again into the widget's image and repaints.
  void refresh();

 signals:
  void readoutChanged(const QString& text);
  void graphsChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Handle(const PlotMouseResult& result, QPoint globalPos);
  static int ButtonBits(Qt::MouseButtons buttons);
  bool IsPolar() const;

  TPlot1* plot_ = nullptr;
  QImage image_;
  QString emptyNote_;
  PenHook penHook_;
  CalloutHook calloutHook_;
};
