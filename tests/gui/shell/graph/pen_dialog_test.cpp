/*
 * Drives PenDialog with simulated keys, clicks and window switches and checks what becomes of the
 * TPen it was given. The dialog edits that pen in place, so a test reads its own pen, or the
 * fixture curve's, right after each step. A PostedCodeRecorder passed as the context collects the
 * posted update codes, and clearing it between steps ties each code to one action. Colour choosers
 * are passed in as callbacks, so no real colour dialog opens. Tests that depend on losing the
 * focus first wait until the window is really active.
 */
#include "shell/graph/pen_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>
#include <vector>

#include "test_environment.h"
#include "core/plot/curve.h"
#include "core/plot_view.h"
#include "core/plot/plot_xy.h"
#include "core/teditnum.h"
#include "core/document/update_codes.h"
#include "editor_hook_plot.h"
#include "shell/graph/plot_editors.h"
#include "../main_window/posted_code_recorder.h"

namespace {

// Compared with the whole recorded list, so a missing, repeated or different code fails alike.
const std::vector<int> kOneRedraw{UPD_GRAPHS};

// Types text into the width edit and presses Enter, as the user does.
void TypeWidth(PenDialog& dialog, const char* text) {
  TEditNum& edit = *dialog.widthEdit();
  // With the old text selected, the typed digits replace it instead of joining it.
  edit.selectAll();
  QTest::keyClicks(&edit, text);
  QTest::keyClick(&edit, Qt::Key_Return);
}

// Makes another window the active one, as a click elsewhere does.
void ActivateElsewhere(QWidget& other) {
  other.show();
  other.activateWindow();
  // A fatal assertion leaves only this helper; the calling test carries on after it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
}

void Activate(QWidget& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(pen_dialog, StyleListFollowsTheWidth) {
  TPen pen{COLOR_RED, PS_DOT, 3};
  PostedCodeRecorder recorder;
  PenDialog dialog(nullptr, &recorder, pen);
  EXPECT_EQ(dialog.widthEdit()->text(), "3");
  // Width 3 allows solid lines only, so the list is locked on "Solid" although the pen holds
  // PS_DOT.
  EXPECT_FALSE(dialog.styleList()->isEnabled());
  EXPECT_EQ(dialog.styleList()->currentText(), "Solid");
  EXPECT_TRUE(recorder.Received().empty());

  // At width 1 the list is free again and shows the style the pen kept all along.
  TypeWidth(dialog, "1");
  EXPECT_EQ(pen.width, 1);
  EXPECT_TRUE(dialog.styleList()->isEnabled());
  EXPECT_EQ(dialog.styleList()->currentText(), "Dot");
  EXPECT_EQ(pen.style, PS_DOT);  // showing "Solid" never changed the pen
  EXPECT_EQ(recorder.Received(), kOneRedraw);

  // Back up to 2: solid only again; the pen keeps its style.
  recorder.codes.clear();
  // The arrow key steps the width from 1 to 2 and commits it without Enter.
  QTest::keyClick(dialog.widthEdit(), Qt::Key_Up);
  EXPECT_EQ(pen.width, 2);
  EXPECT_FALSE(dialog.styleList()->isEnabled());
  EXPECT_EQ(dialog.styleList()->currentText(), "Solid");
  EXPECT_EQ(pen.style, PS_DOT);
  EXPECT_EQ(recorder.Received(), kOneRedraw);
}

TEST(pen_dialog, WidthStaysWithinOneToTen) {
  TPen pen{COLOR_BLACK, PS_SOLID, 10};
  PostedCodeRecorder recorder;
  PenDialog dialog(nullptr, &recorder, pen);
  // 11 is over the limit: the edit falls back to 10 and, as the pen has not changed, no code is
  // posted.
  TypeWidth(dialog, "11");
  EXPECT_EQ(pen.width, 10);
  EXPECT_EQ(dialog.widthEdit()->text(), "10");
  EXPECT_TRUE(recorder.Received().empty());
  QTest::keyClick(dialog.widthEdit(), Qt::Key_Up);
  EXPECT_EQ(pen.width, 10);
  // Too small a value is refused, not raised to the minimum: the pen keeps 10 and does not become
  // 1.
  TypeWidth(dialog, "0");
  EXPECT_EQ(pen.width, 10);
}

TEST(pen_dialog, EachChangeRedrawsTheGraphsOnce) {
  TPen pen{COLOR_BLACK, PS_SOLID, 1};
  PostedCodeRecorder recorder;
  // One answer for each click on the colour button, in order: a colour, then nullopt for Cancel.
  // The callback takes the front entry without checking, so a third click would need a third
  // answer. Both vectors are captured by reference and must be declared before the dialog.
  std::vector<std::optional<int>> answers{RGBColor(0, 128, 255), std::nullopt};
  std::vector<int> offered;
  PenDialog dialog(nullptr, &recorder, pen, [&](int color, QWidget*) {
    offered.push_back(color);
    const std::optional<int> answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  dialog.show();

  // The style constant serves as the list index. This step comes before the width changes, because
  // the list is enabled at width 1 but not at 2.
  dialog.styleList()->setCurrentIndex(PS_DASHDOT);
  EXPECT_EQ(pen.style, PS_DASHDOT);
  EXPECT_EQ(recorder.Received(), kOneRedraw);

  recorder.codes.clear();
  QTest::keyClick(dialog.widthEdit(), Qt::Key_Up);
  EXPECT_EQ(pen.width, 2);
  EXPECT_EQ(recorder.Received(), kOneRedraw);

  recorder.codes.clear();
  dialog.colorButton()->click();
  // Red 0, green 128 (0x80) and blue 255 (0xFF) pack with blue highest, giving 0xFF8000.
  EXPECT_EQ(pen.color, 0xFF8000);  // 0x00BBGGRR
  EXPECT_EQ(recorder.Received(), kOneRedraw);

  // Cancelled: the colour stays, the graphs are still told.
  recorder.codes.clear();
  dialog.colorButton()->click();
  EXPECT_EQ(pen.color, 0xFF8000);
  EXPECT_EQ(recorder.Received(), kOneRedraw);
  // The chooser is offered the pen's present colour each time: black first, then the colour picked
  // by the first click.
  EXPECT_EQ(offered, (std::vector<int>{COLOR_BLACK, 0xFF8000}));
  EXPECT_TRUE(dialog.isVisible());
}

TEST(pen_dialog, DeactivationCommitsTheTypedWidthAndCloses) {
  TPen pen{COLOR_BLUE, PS_SOLID, 1};
  PostedCodeRecorder recorder;
  QWidget elsewhere;
  PenDialog dialog(nullptr, &recorder, pen);
  Activate(dialog);
  dialog.widthEdit()->setFocus();
  dialog.widthEdit()->selectAll();
  QTest::keyClicks(dialog.widthEdit(), "4");  // no Enter
  // Typing alone leaves the pen as it was; the width is taken over on Enter, an arrow key or, as
  // here, on losing the activation.
  EXPECT_EQ(pen.width, 1);
  ActivateElsewhere(elsewhere);
  EXPECT_EQ(pen.width, 4);
  EXPECT_FALSE(dialog.isVisible());
  // Committing and closing together post a single code.
  EXPECT_EQ(recorder.Received(), kOneRedraw);
}

TEST(pen_dialog, ColourChooserDoesNotCloseIt) {
  TPen pen{COLOR_BLACK, PS_SOLID, 1};
  PostedCodeRecorder recorder;
  QWidget chooser;
  bool inactiveWhileChoosing = false;
  PenDialog dialog(nullptr, &recorder, pen, [&](int, QWidget* parent) -> std::optional<int> {
    // Takes the activation away while the callback runs, the same event that closes the dialog in
    // the test before.
    ActivateElsewhere(chooser);
    // Noted here because the state may change again once the chooser hides. Checking it later
    // proves that the dialog really was inactive and still stayed open.
    inactiveWhileChoosing = !parent->isActiveWindow() && parent->isVisible();
    chooser.hide();
    return COLOR_RED;
  });
  Activate(dialog);
  dialog.colorButton()->click();
  EXPECT_TRUE(inactiveWhileChoosing);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(pen.color, COLOR_RED);
  EXPECT_EQ(recorder.Received(), kOneRedraw);
}

TEST(pen_dialog, GlyphShowsALineInThePen) {
  TPen pen{RGBColor(200, 0, 100), PS_SOLID, 3};
  PenDialog dialog(nullptr, nullptr, pen);
  const QImage glyph = dialog.glyph().toImage();
  const QSize button = dialog.colorButton()->size();
  // The glyph is 10 pixels smaller than its button in each direction.
  ASSERT_EQ(glyph.size(), button - QSize(10, 10));
  const int w = glyph.width(), h = glyph.height();
  // Opposite corners are grey and the field near the top is white, so the line's colour at
  // mid-height can only come from the pen.
  EXPECT_EQ(glyph.pixelColor(0, 0), QColor(192, 192, 192));
  EXPECT_EQ(glyph.pixelColor(w - 1, h - 1), QColor(192, 192, 192));
  EXPECT_EQ(glyph.pixelColor(w / 2, 2), QColor(Qt::white));
  EXPECT_EQ(glyph.pixelColor(w / 2, h / 2), QColor(200, 0, 100));
  EXPECT_EQ(glyph.pixelColor(w / 2, h / 2 + 1), QColor(200, 0, 100));  // 3 wide

  // A new colour shows at once.
  PenDialog chosen(nullptr, nullptr, pen, [](int, QWidget*) { return std::optional<int>(COLOR_BLUE); });
  chosen.colorButton()->click();
  // Reuses w and h of the first glyph, which holds as long as both dialogs have the same button
  // size.
  EXPECT_EQ(chosen.glyph().toImage().pixelColor(w / 2, h / 2), QColor(0, 0, 255));
}

TEST(pen_dialog, WindowAsTheUserSeesIt) {
  TPen pen{RGBColor(0, 0, 255), PS_DASH, 1};
  PenDialog dialog(nullptr, nullptr, pen);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Pen");
  EXPECT_TRUE(dialog.windowFlags() & Qt::Tool);
  EXPECT_EQ(dialog.size(), QSize(180, 106));
  // A title bar of this width, with its buttons, leaves room for the caption.
  QStyleOptionTitleBar bar;
  bar.initFrom(&dialog);
  // Only the width matters to the check below; it is the dialog's own, 180 pixels.
  bar.rect = QRect(0, 0, dialog.width(), 24);
  bar.text = dialog.windowTitle();
  bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                      Qt::WindowCloseButtonHint;
  bar.subControls = QStyle::SC_All;
  const QRect caption = dialog.style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel);
  EXPECT_GE(caption.width(), dialog.fontMetrics().horizontalAdvance("Pen") * 2) << caption.width();
  EXPECT_EQ(dialog.colorButton()->toolTip(), "Set pen color");
  EXPECT_EQ(dialog.widthEdit()->toolTip(), "Pen width");
  EXPECT_EQ(dialog.styleList()->toolTip(), "Penstyle");
  QStringList items;
  for (int i = 0; i < dialog.styleList()->count(); ++i) items << dialog.styleList()->itemText(i);
  // The order matters as well as the names, since the other tests select an entry by its PS_
  // constant.
  EXPECT_EQ(items, QStringList({"Solid", "Dash", "Dot", "DashDot", "DashDotDot"}));
  EXPECT_EQ(dialog.styleList()->currentText(), "Dash");
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(TestOutputPath("pen_dialog.png"))));
}

// A legend marker opens the dialog on that curve's pen, not modal: a click
// into another window of the program acts there, and the dialog, having
// lost the focus, closes.
TEST(pen_dialog, LegendMarkerOpensItThroughTheInstalledHook) {
  EditorHookPlot fixture;
  const TPlotXY& plot = fixture.plot;
  fixture.view.show();
  // The marker of the first legend row.
  const TRectD box = plot.legendDrawn();
  // The box height is shared among the curves plus one, and the first marker lies one share below
  // the top. With one curve and a box 0.2 high, that is 0.1 down, the middle.
  const double row = (box.y2 - box.y1) / (plot.legendCount + 1);
  // Scales the box's fractions to pixels, adding 0.5 to round to the nearest. The 0.01 moves the
  // point about 10 pixels in from the left edge: x1 = 0.5 gives 0.51 * 961 + 0.5, so 490.
  const QPoint marker(static_cast<int>((box.x1 + 0.01) * 961 + 0.5), static_cast<int>((box.y1 + row) * 691 + 0.5));
  QTest::mousePress(&fixture.view, Qt::LeftButton, {}, marker);
  QTest::mouseRelease(&fixture.view, Qt::LeftButton, {}, marker);
  // A QPointer turns null when the dialog is destroyed, which the last check relies on.
  QPointer<PenDialog> dialog;
  // The mouse press hands back no pointer, so the dialog is looked up among the visible top-level
  // windows.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* pen = qobject_cast<PenDialog*>(w); pen && pen->isVisible()) dialog = pen;
  ASSERT_FALSE(dialog.isNull());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.data()));
  dialog->styleList()->setCurrentIndex(PS_DOT);
  EXPECT_EQ(fixture.curve.pen.style, PS_DOT);
  EXPECT_EQ(fixture.recorder.Received(), kOneRedraw);

  QPushButton elsewhere("Elsewhere");
  int clicks = 0;
  QObject::connect(&elsewhere, &QPushButton::clicked, [&] { ++clicks; });
  ActivateElsewhere(elsewhere);
  QTest::mouseClick(&elsewhere, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  // Carries out pending deleteLater calls now, as no event loop is running to do it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

}  // namespace
