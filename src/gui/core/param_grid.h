#pragma once
#include <QTableWidget>
#include <functional>
#include <vector>

#include "core/components/component_base.h"

// After a double click on a value cell opened a part's in-place editor (the
// last value editor, if it is not `before`, the one open before the click):
// the editor covers that cell and the unit cell on its right, its unit
// drawn over the grid's, and is no taller than the row (it hid the top of
// the next row's value). For every grid of name, value and unit columns.
void FitNewValueEditor(const QTableWidget& grid, int row, int valueColumn, const QWidget* before);

// The parameter grid of a component dialog (filter and processor blocks,
// the acoustic elements): 17 rows (or as many as set) of name, value and
// unit (or name and value), filled from the block's FillGrid rows, with an
// optimise box beside each row that has an opt binding. The block does the
// work:
// - a double click on a value opens the block's in-place editor there;
// - a right-button release selects the row and opens its range editor;
// - Left/Right on a value step it through the block's GridKeyDown; the
//   grid then tells its dialog (stepped) and solves at once.
// A user's click on a box toggles the flag and tells the dialog
// (optToggled). Filling never emits either signal.
class ParamGrid : public QTableWidget {
  Q_OBJECT
 public:
  static constexpr int kRows = 17;
  static constexpr int kValueColumn = 1;

  // columns: 3 (name, value, unit) or 2 (name, value); the optimise boxes
  // take one more column at the right.
  explicit ParamGrid(QWidget* parent = nullptr, int columns = 3);

  // The block whose rows are shown; null shows an empty grid.
  void setBlock(TComponentBase* block);
  TComponentBase* block() const { return block_; }
  // The range editor of a row (a right click); without one nothing opens.
  using RangeEditor = std::function<bool(int row, QPoint screen)>;
  void setRangeEditor(RangeEditor editor) { rangeEditor_ = std::move(editor); }

  // Refills every row from the block; emits nothing.
  void refill();
  int textColumns() const { return textColumns_; }
  // How many rows the grid has (17 unless set); refills.
  void setVisibleRows(int rows);
  // Supplies the optimise flag of a row whose FillGrid row has none (null:
  // no box on that row).
  using OptBinder = std::function<bool*(int row)>;
  void setOptBinder(OptBinder binder) { optBinder_ = std::move(binder); }
  // The hint of every optimise box (none by default); set before filling.
  void setOptHint(const QString& hint) { optHint_ = hint; }
  // A second column of boxes right of the optimise boxes (the driver
  // editor's "fixed" flags); null binder: no such column. Refills.
  void setFixBinder(OptBinder binder);
  int fixColumn() const { return textColumns_ + 1; }
  // Switches between 3 and 2 text columns (the boxes follow); refills.
  void setTextColumns(int columns);
  int optColumn() const { return textColumns_; }
  const std::vector<ParamRow>& rows() const { return rows_; }
  // The screen point of a cell's top-left corner.
  QPoint cellScreenPos(int row, int column) const;

 signals:
  void stepped(int row);
  void optToggled(int row);
  // A double click on a value or a right click is about to open an editor
  // for the row (the dialog records the row it edits).
  void editOpened(int row);
  // A user's click on a box of the second column.
  void fixToggled(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void applyColumnWidths();
  void onCellClicked(int row, int column);
  void onCellDoubleClicked(int row, int column);
  void onItemChanged(QTableWidgetItem* item);

  int textColumns_;
  TComponentBase* block_ = nullptr;
  std::vector<ParamRow> rows_;
  RangeEditor rangeEditor_;
  OptBinder optBinder_;
  QString optHint_;
  OptBinder fixBinder_;
  std::vector<bool*> fixFlags_;
};
