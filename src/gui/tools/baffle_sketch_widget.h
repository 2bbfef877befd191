#pragma once
#include <QWidget>

class TAdd;
class TAddData;

// The sketch of the selected calculator item's baffle: the panel and the
// driver's two circles; empty unless the item uses the diffraction model.
class BaffleSketchWidget : public QWidget {
  Q_OBJECT
 public:
  explicit BaffleSketchWidget(const TAdd& cabinet, QWidget* parent = nullptr);
  // The item to draw, or null; repaints.
  void showItem(const TAddData* item);
  const TAddData* item() const { return item_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TAdd& cabinet_;
  const TAddData* item_ = nullptr;
};
