#pragma once
#include <QPoint>
#include <QWidget>
#include <array>

#include "core/dialogs/component_dialog.h"

class QCheckBox;
class QLineEdit;
class ParamGrid;
class THornComponent;
class TICheckBox;

// The horn drawn side-on from its radius profile.
class HornProfileView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 209;
  static constexpr int kHeight = 177;
  HornProfileView(const THornComponent& horn, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const THornComponent& horn_;
};

// "Horn": the horn's parameters (five rows for a conical horn, seven
// otherwise) beside a picture of its profile. An edit runs the horn's
// dependency rule for the row edited, so the areas and the flare rate stay
// consistent; a value the rule refuses leaves the grid on the kept values.
class THornConfig : public ComponentDialog {
  Q_OBJECT
 public:
  THornConfig(QWidget* owner, THornComponent& horn, QPoint at);
  ~THornConfig() override;
  THornComponent& horn() const;

  HornProfileView* image = nullptr;
  QLineEdit* nickName = nullptr;
  ParamGrid* componentList = nullptr;
  TICheckBox* showParam = nullptr;
  TICheckBox* isConical = nullptr;
  // Kept for the optimizer's layout; never shown nor bound.
  std::array<QCheckBox*, 4> optCb{};
  // The row the last value editor opened on (-1: none).
  int editedRow() const { return editedRow_; }

 protected:
  void handle(int code, long param) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void showRows();
  void refill();
  // The horn's area rule for an edited row; a refused edit says why in a
  // note under the grid.
  void applyRule(int row);
  void compute();
  int editedRow_ = -1;
};
