#include "shell/graph/callout_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <string>

#include "test_environment.h"
#include "core/document/update_codes.h"
#include "editor_hook_plot.h"
#include "../main_window/posted_code_recorder.h"

namespace {

// Opens the editor on text, lets edit change the memo, closes it and returns
// what was written back; posted codes go to recorder.
std::string EditAndClose(std::string text, PostedCodeRecorder& recorder,
                         const std::function<void(QPlainTextEdit&)>& edit = {}) {
  CalloutEditor editor(nullptr, &recorder, text);
  editor.show();
  if (edit) edit(*editor.memo());
  editor.close();
  return text;
}

TEST(callout_editor, ClosingWritesTheTrimmedTextBackAndRedrawsOnce) {
  struct Case {
    std::string given;
    std::string stored;
  };
  const std::string many(1200, 'x');
  // 998 bytes then a two-byte character: the character does not fit.
  const std::string split = std::string(998, 'y') + "\xC3\xA9z";
  const Case cases[] = {
      {"word\n\n\n", "word"},
      {"a b  \r\n  ", "a b"},
      {"two\nlines \n", "two\nlines"},
      {many, many.substr(0, 999)},
      {split, std::string(998, 'y')},
      {"", ""},
  };
  for (const Case& c : cases) {
    PostedCodeRecorder recorder;
    EXPECT_EQ(EditAndClose(c.given, recorder), c.stored) << c.given.substr(0, 20);
    EXPECT_EQ(recorder.Received(), std::vector<int>{UPD_GRAPHS});
  }
}

TEST(callout_editor, TypedTextIsStoredAsUtf8) {
  PostedCodeRecorder recorder;
  const std::string stored = EditAndClose("old", recorder, [](QPlainTextEdit& memo) {
    memo.setPlainText(QString::fromUtf8("Tiefton \xC3\xBC" "ber 80 Hz\n\n"));
  });
  EXPECT_EQ(stored, "Tiefton \xC3\xBC" "ber 80 Hz");
}

TEST(callout_editor, ShowsWindows1252TextDecoded) {
  std::string text = "caf\xE9";  // not UTF-8: an older file's text
  PostedCodeRecorder recorder;
  CalloutEditor editor(nullptr, &recorder, text);
  EXPECT_EQ(editor.memo()->toPlainText(), QString::fromUtf8("caf\xC3\xA9"));
}

TEST(callout_editor, TypingBeyondTheLimitIsRefusedWhereTyped) {
  std::string text(999, 'a');
  PostedCodeRecorder recorder;
  CalloutEditor editor(nullptr, &recorder, text);
  editor.show();
  QTextCursor cursor = editor.memo()->textCursor();
  cursor.setPosition(10);
  editor.memo()->setTextCursor(cursor);
  QTest::keyClicks(editor.memo(), "bcd");
  EXPECT_EQ(editor.memo()->toPlainText(), QString(999, QChar('a')));
  EXPECT_EQ(editor.memo()->textCursor().position(), 10);
  // Room for one more character again after one was deleted.
  QTest::keyClick(editor.memo(), Qt::Key_Backspace);
  QTest::keyClicks(editor.memo(), "bc");
  EXPECT_EQ(editor.memo()->toPlainText().left(11), QString(9, QChar('a')) + "ba");
  EXPECT_EQ(editor.memo()->toPlainText().size(), 999);
}

TEST(callout_editor, WindowAsTheUserSeesIt) {
  std::string text = "Crossover at 2.4 kHz\nLR4, woofer inverted";
  PostedCodeRecorder recorder;
  CalloutEditor editor(nullptr, &recorder, text);
  editor.show();
  EXPECT_EQ(editor.windowTitle(), "Callout text");
  EXPECT_TRUE(editor.windowFlags() & Qt::Tool);
  EXPECT_EQ(editor.size(), QSize(361, 255));
  EXPECT_EQ(editor.memo()->geometry(), editor.rect());
  EXPECT_EQ(editor.memo()->toolTip(), "Write text and click outside box when done");
  EXPECT_TRUE(editor.grab().save(QString::fromStdString(TestOutputPath("callout_editor.png"))));
}

// A right click in the plot's text box opens the editor modally; what the user leaves in it
// is the plot's callout when the editor returns.
TEST(callout_editor, PlotTextBoxOpensItThroughTheInstalledHook) {
  EditorHookPlot fixture;
  TPlotXY& plot = fixture.plot;
  plot.showText = true;
  *plot.textBox = {0.7, 0.7, 0, 0};
  fixture.view.refresh();  // draws the text box, which places it

  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<CalloutEditor*>(QApplication::activeModalWidget());
    if (!editor) return;
    opened = true;
    editor->memo()->setPlainText("new callout\n");
    editor->close();
  });
  const QPoint box(static_cast<int>(0.71 * 961), static_cast<int>(0.71 * 691));
  QTest::mouseClick(&fixture.view, Qt::RightButton, {}, box);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*plot.text, "new callout");
  EXPECT_EQ(fixture.recorder.Received(), std::vector<int>{UPD_GRAPHS});
}

}  // namespace
