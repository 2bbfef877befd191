// The parameter grid over a transfer-function block: rows and boxes from
// the block, the arrow step, the in-place and range editors.
#include <QSignalSpy>
#include <QTest>
#include <cstdio>

#include "core/param_grid.h"
#include "gs_gui_fixture.h"
#include "solve_counting_context.h"
#include "test_environment.h"

namespace {

// Puts a grid straight on a block, with no dialog around it, and checks its item texts, its
// signals and the editor requests that reach the context. Grid rows and block parameters are
// offset by one: row 0 is the gain and row r is parameter r - 1. Keys and boxes change the block
// directly; the two signals then tell a listener what happened, so the tests check both the field
// and the signal count.
class gui_param_grid : public GsGuiFixture {
 protected:
  void Save(QWidget& w, const std::string& name) {
    w.grab().save(QString::fromStdString(TestOutputPath(name)));
    std::printf("picture: %s\n", TestOutputPath(name).c_str());
  }
  static QString Text(ParamGrid& g, int r, int c) { return g.item(r, c)->text(); }
};

TEST_F(gui_param_grid, ShowsTheBlocksRowsWithTheirBoxes) {
  TGsComponent* b = AddBlock();
  // Set before the grid is filled, so the first fill has to pick it up. The array counts from 0
  // and the labels from 1: fc[1] here is the row labelled fc[2], grid row 3.
  b->lpHp.data[0].fc[1].opt = false;
  ParamGrid grid;
  // The spies are attached before setBlock so that they also catch signals sent while the grid
  // fills itself.
  QSignalSpy stepped(&grid, &ParamGrid::stepped), toggled(&grid, &ParamGrid::optToggled);
  grid.setBlock(b);
  grid.resize(230, 320);
  grid.show();
  EXPECT_EQ(grid.rowCount(), 17);
  EXPECT_EQ(grid.columnCount(), 4);
  EXPECT_EQ(Text(grid, 0, 0), " gain");
  EXPECT_EQ(Text(grid, 0, 1), "0.00");
  EXPECT_EQ(Text(grid, 0, 2), "dB");
  EXPECT_EQ(Text(grid, 1, 0), "  fc[1]");
  EXPECT_EQ(Text(grid, 1, 1), "1000.0");
  EXPECT_EQ(Text(grid, 2, 1), "0.7070");
  const int opt = grid.optColumn();
  EXPECT_EQ(grid.item(0, opt)->checkState(), Qt::Checked);
  EXPECT_TRUE(grid.item(1, opt)->flags() & Qt::ItemIsUserCheckable);
  EXPECT_EQ(grid.item(3, opt)->checkState(), Qt::Unchecked);  // fc[2]
  EXPECT_FALSE(grid.item(10, opt)->flags() & Qt::ItemIsUserCheckable);  // no row
  EXPECT_EQ(Text(grid, 10, 0), "");
  // Filling sets check states too, and that must not be reported as if the user had clicked.
  EXPECT_EQ(stepped.count() + toggled.count(), 0);
  Save(grid, "lp.png");

  // The user's click on a box sets the flag and tells the dialog once.
  grid.item(3, opt)->setCheckState(Qt::Checked);
  EXPECT_TRUE(b->lpHp.data[0].fc[1].opt);
  EXPECT_EQ(toggled.count(), 1);
  // Writes the boxes again from the block; the count staying at 1 shows that a refill is kept
  // apart from a click.
  grid.refill();
  EXPECT_EQ(toggled.count(), 1);
}

TEST_F(gui_param_grid, ArrowKeysStepTheValueAndSolveAtOnce) {
  TGsComponent* b = AddBlock();
  ParamGrid grid;
  QSignalSpy stepped(&grid, &ParamGrid::stepped);
  grid.setBlock(b);
  grid.show();
  grid.setFocus();
  grid.setCurrentCell(1, ParamGrid::kValueColumn);
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_DOUBLE_EQ(b->lpHp.data[0].fc[0].val, 1100);
  ASSERT_EQ(stepped.count(), 1);
  // The signal's first argument is the grid row, not the parameter index, which would be 0 here.
  EXPECT_EQ(stepped.at(0).at(0).toInt(), 1);
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_EQ(grid.currentColumn(), ParamGrid::kValueColumn);
  QTest::keyClick(&grid, Qt::Key_Left);
  // Left undoes Right exactly: 1000 to 1100 and back to 1000.
  EXPECT_DOUBLE_EQ(b->lpHp.data[0].fc[0].val, 1000);
  EXPECT_TRUE(ctx.posted.empty());

  QTest::keyClick(&grid, Qt::Key_Up);  // moves the cell; steps nothing
  EXPECT_EQ(stepped.count(), 2);
  EXPECT_EQ(grid.currentRow(), 0);
  grid.setCurrentCell(12, ParamGrid::kValueColumn);  // no row there
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_EQ(stepped.count(), 2);
}

// In the program an arrow step solves and redraws at once, posting nothing:
// one immediate solve per step, none for a key that steps nothing.
TEST(gui_param_grid_solves, AnArrowStepSolvesOnceAndPostsNothing) {
  // Outlives the design and the grid, which are declared after it and so destroyed before it.
  SolveCountingContext context;
  TGenFilter design(context, false);
  design.editMode = false;
  SetLogGrid(design);
  auto* b = static_cast<TGsComponent*>(CreateComponent(CT_GS, &design));
  ASSERT_NE(b, nullptr);
  design.components.Append(b);
  ParamGrid grid;
  grid.setBlock(b);
  grid.show();
  grid.setFocus();
  grid.setCurrentCell(1, ParamGrid::kValueColumn);
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_DOUBLE_EQ(b->lpHp.data[0].fc[0].val, 1100);
  EXPECT_EQ(context.solves, 1);
  QTest::keyClick(&grid, Qt::Key_Up);  // moves the cell only
  grid.setCurrentCell(12, ParamGrid::kValueColumn);  // no row there
  QTest::keyClick(&grid, Qt::Key_Right);
  // Still the one solve from the first Right: neither the Up key nor the Right on the empty row
  // added any.
  EXPECT_EQ(context.solves, 1);
}

TEST_F(gui_param_grid, ClicksOpenTheEditors) {
  TGsComponent* b = AddBlock();
  ParamGrid grid;
  std::vector<std::pair<int, QPoint>> ranges;
  // The callback records the row and the point, then hands them to the block, whose answer goes
  // back to the grid. It captures by reference, so the list and the block pointer must stay alive
  // for as long as clicks can arrive.
  grid.setRangeEditor([&](int row, QPoint at) {
    ranges.push_back({row, at});
    return b->EditRange(row, at.x(), at.y());
  });
  grid.setBlock(b);
  grid.show();
  // The screen position compared below depends on where the window really is, so the test waits
  // until it is shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  // visualRect gives viewport coordinates, which is why the mouse events go to the viewport and
  // not to the grid itself.
  const QRect fc = grid.visualRect(grid.model()->index(1, 1));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, fc.center());
  EXPECT_EQ(grid.currentColumn(), 1);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, fc.center());
  ASSERT_EQ(ctx.valueEditorRequests.size(), 1u);
  const auto& edit = ctx.valueEditorRequests[0];
  EXPECT_EQ(edit.param, &b->lpHp.data[0].fc[0]);
  EXPECT_EQ(QPoint(edit.x, edit.y), grid.cellScreenPos(1, 1));
  EXPECT_EQ(edit.step, 10);
  EXPECT_EQ(edit.bigStep, 1000);

  // Column 0 is the name, not the value: the range editor goes by the row alone, and the click
  // also makes that row current.
  const QRect q = grid.visualRect(grid.model()->index(2, 0));
  QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, q.center());
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].first, 2);
  EXPECT_EQ(grid.currentRow(), 2);
  ASSERT_EQ(ctx.parameterDialogRequests.size(), 1u);
  EXPECT_EQ(ctx.parameterDialogRequests[0].param, &b->lpHp.data[0].q[0]);  // row r: parameter r - 1
}

TEST_F(gui_param_grid, TwoColumnsForThePoleZeroKind) {
  TGsComponent* b = AddBlock(10);
  ParamGrid grid(nullptr, 2);
  grid.setBlock(b);
  grid.resize(200, 330);
  grid.show();
  EXPECT_EQ(grid.columnCount(), 3);
  // Index 2 holds the unit in the four-column form, so code that needs the boxes has to ask
  // optColumn() and not use a fixed number.
  EXPECT_EQ(grid.optColumn(), 2);
  EXPECT_EQ(grid.rows().size(), 17u);
  Save(grid, "pole_zero.png");
}

}  // namespace
