/*
 * Shows a block's parameters as a table of name, value and optional unit, followed by an optimise
 * box and, when a fix binder is set, a second box. refill() rebuilds every cell from the block and
 * keeps pointers to the flags behind the boxes; onItemChanged writes the user's ticks through
 * those pointers. Values are changed by the block itself, through EditValue on a double click or
 * GridKeyDown on an arrow key. Setters that change the layout end in refill(), because cells and
 * flag pointers must match the current columns and block.
 */
#include "param_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "core/gui_context.h"
#include "core/document/text_format.h"
#include "core/component_ui_registry.h"
#include "core/dialogs/tcompdialog.h"

namespace {

constexpr int kRowHeight = 18;

// The item flags leave out editing, so text changes only through the block's editors and never in
// the cell.
QTableWidgetItem* TextItem(const std::string& text, bool bold) {
  auto* item = new QTableWidgetItem(QString::fromStdString(DisplayText(text)));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (bold) {
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
  }
  return item;
}

}  // namespace

// Any column count other than 2 is taken as 3; the extra column holds the optimise box.
ParamGrid::ParamGrid(QWidget* parent, int columns)
    : QTableWidget(kRows, (columns == 2 ? 2 : 3) + 1, parent), textColumns_(columns == 2 ? 2 : 3) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  applyColumnWidths();
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setToolTip("Double click: edit the value. Right click: value and optimizer range. "
             "Left/Right arrow: step the value. Box: optimise the parameter.");
  connect(this, &QTableWidget::cellClicked, this, &ParamGrid::onCellClicked);
  connect(this, &QTableWidget::cellDoubleClicked, this, &ParamGrid::onCellDoubleClicked);
  connect(this, &QTableWidget::itemChanged, this, &ParamGrid::onItemChanged);
}

// Without a unit column the values take its width: long values (pole and
// zero radii) would be cut otherwise.
void ParamGrid::applyColumnWidths() {
  setColumnWidth(0, 70);
  setColumnWidth(1, textColumns_ == 3 ? 70 : 106);
  if (textColumns_ == 3) setColumnWidth(2, 36);
  setColumnWidth(optColumn(), 22);
  if (fixBinder_) setColumnWidth(fixColumn(), 22);
}

void ParamGrid::setTextColumns(int columns) {
  const int wanted = columns == 2 ? 2 : 3;
  if (wanted != textColumns_) {
    // Items are cleared because a column changes its meaning: column 2 holds the unit with three
    // text columns but the optimise box with two. Signals stay blocked so that this does not look
    // like a user's tick.
    const QSignalBlocker blocker(this);
    textColumns_ = wanted;
    clear();
    setColumnCount(textColumns_ + (fixBinder_ ? 2 : 1));
    applyColumnWidths();
  }
  refill();
}

void ParamGrid::setVisibleRows(int rows) {
  {
    const QSignalBlocker blocker(this);
    setRowCount(rows < 0 ? 0 : rows);
  }
  refill();
}

// An empty binder removes the second box column again. With three text columns the table has 5
// columns with a binder and 4 without.
void ParamGrid::setFixBinder(OptBinder binder) {
  {
    const QSignalBlocker blocker(this);
    fixBinder_ = std::move(binder);
    setColumnCount(textColumns_ + (fixBinder_ ? 2 : 1));
    applyColumnWidths();
  }
  refill();
}

void ParamGrid::setBlock(TComponentBase* block) {
  block_ = block;
  refill();
}

void ParamGrid::refill() {
  // Setting items would otherwise emit itemChanged, and onItemChanged would treat the filling as
  // ticks by the user.
  const QSignalBlocker blocker(this);
  rows_.clear();
  if (block_) block_->FillGrid(rows_, false);
  // The binder only supplies flags for rows where the block gave none; a flag from the block takes
  // precedence.
  if (optBinder_) {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      if (!rows_[r].opt) rows_[r].opt = optBinder_(static_cast<int>(r));
    }
  }
  // Every visible row is rewritten, so rows past the block's last parameter, or all rows without a
  // block, become blank with disabled boxes. Parameters beyond rowCount() stay in rows_ but are
  // not shown.
  for (int r = 0; r < rowCount(); ++r) {
    const bool shown = r < static_cast<int>(rows_.size());
    const ParamRow row = shown ? rows_[static_cast<std::size_t>(r)] : ParamRow{};
    setItem(r, 0, TextItem(row.name, false));
    setItem(r, kValueColumn, TextItem(row.value, row.bold));
    if (textColumns_ == 3) setItem(r, 2, TextItem(row.unit, false));
    auto* box = new QTableWidgetItem;
    if (row.opt) {
      box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      box->setCheckState(*row.opt ? Qt::Checked : Qt::Unchecked);
      box->setToolTip(optHint_);
    } else {
      box->setFlags(Qt::NoItemFlags);
    }
    setItem(r, optColumn(), box);
    if (!fixBinder_) continue;
    bool* fix = shown ? fixBinder_(r) : nullptr;
    if (fixFlags_.size() < static_cast<std::size_t>(rowCount())) fixFlags_.resize(static_cast<std::size_t>(rowCount()));
    // Null is stored too, so a row without a flag does not keep the pointer of an earlier block.
    fixFlags_[static_cast<std::size_t>(r)] = fix;
    auto* fixBox = new QTableWidgetItem;
    if (fix) {
      fixBox->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      fixBox->setCheckState(*fix ? Qt::Checked : Qt::Unchecked);
    } else {
      fixBox->setFlags(Qt::NoItemFlags);
    }
    setItem(r, fixColumn(), fixBox);
  }
}

QPoint ParamGrid::cellScreenPos(int row, int column) const {
  // visualRect answers in viewport coordinates, so the mapping to the screen has to start from the
  // viewport, not from the table.
  const QRect cell = visualRect(model()->index(row, column));
  return viewport()->mapToGlobal(cell.topLeft());
}

void ParamGrid::onCellClicked(int row, int column) {
  // A click on a text cell selects the row's value cell, the only column where the arrow keys
  // step. Clicks on the boxes leave the current cell alone.
  if (column != optColumn() && !(fixBinder_ && column == fixColumn())) setCurrentCell(row, kValueColumn);
}

void ParamGrid::onCellDoubleClicked(int row, int column) {
  if (column != kValueColumn || !block_) return;
  // Listeners hear of the edit before the editor exists.
  emit editOpened(row);
  const QPoint at = cellScreenPos(row, column);
  // Remembered so that FitNewValueEditor can tell an editor opened by this call from one that was
  // there before.
  const QWidget* before = ComponentUi().lastValueEditor();
  block_->EditValue(row, at.x(), at.y(), false);
  FitNewValueEditor(*this, row, kValueColumn, before);
}

// Sizes the editor to cover the value cell and the cell to its right. With the grid's default
// widths and three text columns that is 70 and 36 pixels, and a row of 18 gives a height of 17
// when grid lines are shown. Nothing happens if no new editor appeared or it is not a TCompDialog.
void FitNewValueEditor(const QTableWidget& grid, int row, int valueColumn, const QWidget* before) {
  auto* editor = qobject_cast<TCompDialog*>(ComponentUi().lastValueEditor());
  if (editor && editor != before)
    editor->fitCells(grid.columnWidth(valueColumn), grid.columnWidth(valueColumn + 1),
                     grid.rowHeight(row) - (grid.showGrid() ? 1 : 0));  // the grid line is the next row's
}

// Writes a tick straight into the model's flag, then reports the row. The flag pointers date from
// the last refill(), so the block must outlive them or be replaced through setBlock() first.
void ParamGrid::onItemChanged(QTableWidgetItem* item) {
  const int r = item->row();
  if (fixBinder_ && item->column() == fixColumn()) {
    if (r < 0 || r >= static_cast<int>(fixFlags_.size()) || !fixFlags_[static_cast<std::size_t>(r)]) return;
    *fixFlags_[static_cast<std::size_t>(r)] = item->checkState() == Qt::Checked;
    emit fixToggled(r);
    return;
  }
  // Text cells and rows beyond the block's parameters have no flag to write.
  if (item->column() != optColumn() || r >= static_cast<int>(rows_.size())) return;
  bool* flag = rows_[static_cast<std::size_t>(r)].opt;
  if (!flag) return;
  *flag = item->checkState() == Qt::Checked;
  emit optToggled(r);
}

void ParamGrid::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Left || key == Qt::Key_Right) && currentColumn() == kValueColumn && block_) {
    const int row = currentRow();
    // The block decides whether the key steps this row; if it declines, the base class handles the
    // arrow as ordinary cell navigation.
    if (block_->GridKeyDown(row, key == Qt::Key_Left ? kGridKeyLeft : kGridKeyRight, false)) {
      event->accept();
      emit stepped(row);
      // Restores the row in case a slot of stepped moved the current cell, so that repeated
      // presses keep stepping the same value.
      setCurrentCell(row, kValueColumn);
      // Solving comes after the step, so it sees the new value. A context that is not a GuiContext
      // skips it.
      if (auto* gui = dynamic_cast<GuiContext*>(&block_->context())) gui->solveAndRefreshNow();
      return;
    }
  }
  QTableWidget::keyPressEvent(event);
}

void ParamGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // rowAt gives -1 below the last row; such a click is consumed without opening anything.
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0) {
      setCurrentCell(row, kValueColumn);
      emit editOpened(row);
      // The row is selected and editOpened emitted even when no range editor is set.
      if (rangeEditor_) rangeEditor_(row, event->globalPosition().toPoint());
    }
    event->accept();
    return;
  }
  QTableWidget::mouseReleaseEvent(event);
}
