// The splash, the about box, the missing-files window and the application's
// exception reporting.
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include <QTest>

#include "test_environment.h"
#include "core/components/comp.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/component_ui_registry.h"
#include "core/dialogs/tcompdialog.h"
#include "core/teditnum.h"
#include "posted_code_recorder.h"
#include "shell/graph/parameter_dialog.h"
#include "core/document/update_codes.h"
#include "main_window_support.h"
#include "shell/main_window/quenor_application.h"
#include "shell/main_window/small_windows.h"

namespace {

TEST(SplashWindow, ModalFixedSizeClosedByItsTimer) {
  SplashWindow splash(nullptr, QString::fromStdString(ShippedResources() + "/quenor_splash.png"));
  EXPECT_EQ(splash.size(), QSize(500, 400));
  EXPECT_TRUE(splash.isModal());
  EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(splash.timer().isSingleShot());
  EXPECT_EQ(splash.timer().interval(), 2000);
  EXPECT_TRUE(splash.timer().isActive());
  // Start-up goes on once the timer closed the modal window.
  EXPECT_EQ(splash.exec(), QDialog::Accepted);
}

TEST(AboutBox, CloseButtonClosesIt) {
  AboutBox about(nullptr, QString::fromStdString(ShippedResources() + "/quenor_about.png"), "label");
  EXPECT_EQ(about.size(), QSize(479, 391));
  EXPECT_EQ(about.closeButton()->text(), "Close");
  QTimer::singleShot(0, about.closeButton(), &QPushButton::click);
  EXPECT_EQ(about.exec(), QDialog::Accepted);
}

// WCAG relative luminance of an sRGB colour.
double Luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The version text shows whole and legible on the dark picture.
TEST(AboutBox, TheVersionTextIsWholeAndLegible) {
  AboutBox about(nullptr, QString::fromStdString(ShippedResources() + "/quenor_about.png"),
                 TQuenorMainForm::Caption());
  about.show();
  auto* label = about.findChild<QLabel*>("buildLabel");
  ASSERT_TRUE(label);
  label->ensurePolished();
  EXPECT_LE(label->heightForWidth(label->width()), label->height());
  EXPECT_FALSE(label->geometry().intersects(about.closeButton()->geometry()));

  // The text's colour against the mean of the picture behind it: at least
  // the 4.5 : 1 contrast of legible body text.
  const QImage picture = QImage(QString::fromStdString(ShippedResources() + "/quenor_about.png"))
                             .scaled(AboutBox::kWidth, AboutBox::kHeight);
  double r = 0, g = 0, b = 0;
  const QRect area = label->geometry();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      r += c.redF(), g += c.greenF(), b += c.blueF();
    }
  const double n = static_cast<double>(area.width()) * area.height();
  const double back = Luminance(QColor::fromRgbF(static_cast<float>(r / n), static_cast<float>(g / n),
                                                 static_cast<float>(b / n)));
  const double text = Luminance(label->palette().color(QPalette::WindowText));
  EXPECT_GE((std::max(text, back) + 0.05) / (std::min(text, back) + 0.05), 4.5);
  EXPECT_TRUE(about.grab().save(QString::fromStdString(TestOutputPath("about_box.png"))));
}

TEST(MissingFilesWindow, ListsEachNameOnce) {
  MissingFilesWindow window(nullptr, {{"a", ""}, {"b", "line 2 is not ..."}, {"a", ""}});
  EXPECT_EQ(window.listText(), "a\nb\n    line 2 is not ...");
  EXPECT_EQ(window.windowTitle(), "Missing files");
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  const auto labels = window.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), "The file(s) listed below failed to load when the project was opened");
}

TEST(ExceptionReporter, ExceptionsAreReportedAndDeliveryGoesOn) {
  ExceptionReporter reporter;
  std::vector<QString> shown;
  reporter.setShower([&](const QString& text) { shown.push_back(text); });
  EXPECT_FALSE(reporter.Guarded([]() -> bool { throw std::runtime_error("broken"); }));
  EXPECT_FALSE(reporter.Guarded([]() -> bool { throw 42; }));
  EXPECT_TRUE(reporter.Guarded([] { return true; }));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "broken");
  EXPECT_EQ(QString(ExceptionReporter::kCaption), "Unexpected error");
}

// While a box is up (its own event loop runs), further failures go to
// stderr only.
TEST(ExceptionReporter, OneBoxAtATime) {
  ExceptionReporter reporter;
  int boxes = 0;
  reporter.setShower([&](const QString&) {
    ++boxes;
    reporter.Guarded([]() -> bool { throw std::runtime_error("inside the box"); });
  });
  reporter.Guarded([]() -> bool { throw std::runtime_error("first"); });
  EXPECT_EQ(boxes, 1);
  reporter.Guarded([]() -> bool { throw std::runtime_error("later"); });
  EXPECT_EQ(boxes, 2);
}

}  // namespace

namespace {

// The plots' callout boxes reach the callout editor through the context.
TEST_F(MainWindowTest, CalloutEditorOpensThroughTheContext) {
  Start();
  std::string text = "word\n\n\n";
  QTimer::singleShot(0, [] {
    if (QWidget* editor = QApplication::activeModalWidget()) editor->close();
  });
  window->context().openCalloutEditor(text, QPoint(10, 10), window.get());
  EXPECT_EQ(text, "word");
}

}  // namespace

namespace {

template <class W>
W* OpenTopLevel() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
  return nullptr;
}

// A parameter grid's range request (right click) opens the value-and-range
// dialog at the point, limited to the parameter's arrow-key limits, and the
// dialog notifies the component's open window; its value request opens the
// in-place editor.
TEST_F(MainWindowTest, ParameterEditorOpensForAGridRow) {
  Start();
  std::unique_ptr<TComponentBase> part(CreateComponent(CT_RESISTOR, &current()));
  ASSERT_NE(part, nullptr);
  TComp gain(part.get(), StepMode::Level, "gain", 1.0, 1e-10, 1e10, "%1.2f", "%1.2f", "dB", 1.0);
  gain.hardMin = 1e-10;
  gain.hardMax = 1e10;
  PostedCodeRecorder blockDialog;
  part->notifyTarget = &blockDialog;

  EXPECT_TRUE(window->context().openParameterEditor(*part, gain, 40, 50, false));
  QPointer<ParameterDialog> range = OpenTopLevel<ParameterDialog>();
  ASSERT_NE(range, nullptr);
  for (TEditNum* edit : {range->valueEdit(), range->minEdit(), range->maxEdit()}) {
    EXPECT_EQ(edit->field().minValue(), 1e-10);
    EXPECT_EQ(edit->field().maxValue(), 1e10);
  }
  range->valueEdit()->setText("6");  // dB, as the gain is shown
  QTest::keyClick(range->valueEdit(), Qt::Key_Return);
  EXPECT_NEAR(gain.val, std::pow(10.0, 0.3), 1e-12);
  EXPECT_EQ(blockDialog.Received(), std::vector<int>{UPD_GRAPHS});
  delete range;

  EXPECT_TRUE(window->context().openParameterEditor(*part, gain, 40, 50, true));
  QPointer<TCompDialog> inPlace = OpenTopLevel<TCompDialog>();
  ASSERT_NE(inPlace, nullptr);
  EXPECT_EQ(inPlace->parameter(), &gain);
  EXPECT_EQ(inPlace->comp()->text(), "6.00");  // dB
  part->notifyTarget = nullptr;
  delete inPlace;
}

}  // namespace
