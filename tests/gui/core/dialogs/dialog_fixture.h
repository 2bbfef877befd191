/*
 * Gives the dialog tests a design, a context and simulated user input. A part asks its context for
 * an editor, DialogTestContext passes that on to the ComponentUi() registry, and the test fetches
 * the window from the registry's active(). The registry is shared between tests, so the fixture
 * resets it before and after each one. Typical use is Add, open at Inside, Type and Enter, then
 * Settle where work is posted or deleted later.
 */
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "core/components/component_array.h"
#include "core/component_ui_registry.h"
#include "core/dialogs/component_dialog.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/teditnum.h"
#include "recording_context.h"
#include "test_environment.h"

// A recording context whose UI hooks reach the component UI registry, as the
// program's context does.
class DialogTestContext : public RecordingContext {
 public:
  // The base class sees the request too, but its result is dropped: the registry's answer tells
  // the part whether an editor opened.
  bool openComponentEditor(TComponentBase& c, EditAction a, int x, int y) override {
    RecordingContext::openComponentEditor(c, a, x, y);
    return ComponentUi().open(c, a, x, y);
  }
  bool openComponentValueEditor(TComponentBase& c, int x, int y, void* owner) override {
    return ComponentUi().openValueEditor(c, QPoint(x, y), static_cast<QWidget*>(owner));
  }
  void closeActiveComponentDialog() override { ComponentUi().closeActive(); }
  void openGroupDialog(TComponentGroup& group, GroupDialog which, int x, int y) override {
    ComponentUi().openGroup(group, which, x, y);
  }
  bool hasActiveComponentDialog() const override { return ComponentUi().active() != nullptr; }
  void componentAboutToBeDestroyed(TComponentBase& c) override {
    ComponentUi().componentAboutToBeDestroyed(c);
  }
  void redraw() override { ++redraws; }
  int redraws = 0;
};

class DialogFixture : public testing::Test {
 protected:
  void SetUp() override {
    ComponentUi().reset();
    ComponentUi().setDefaultOwner(nullptr);
    design = std::make_unique<TGenFilter>(ctx, false);
    // Shown so that Deactivate has a real window to hand the activation to.
    other.resize(50, 50);
    other.show();
  }
  void TearDown() override {
    // Dialogs go first because they edit parts the design owns. The registry is reset last, since
    // parts being destroyed can still reach it through the context.
    CloseAll();
    design.reset();
    ComponentUi().reset();
  }

  // The design holds the new part; the returned pointer is only for access. It is null when the
  // part made for typeId is not a T, though the part has been added all the same.
  template <class T = TComponentBase>
  T* Add(int typeId) {
    TComponentBase* c = CreateComponent(typeId, design.get());
    design->components.Append(c);
    design->components.Rebuild();
    return dynamic_cast<T*>(c);
  }
  static QPoint Inside(const TComponentBase& c) {
    return {(c.bounds.left + c.bounds.right) / 2, (c.bounds.top + c.bounds.bottom) / 2};
  }
  // A left click in the part's middle, as on the schematic: the window it
  // opened, or null when none or another kind opened.
  template <class Dialog>
  static Dialog* ClickOpens(TComponentBase& c) {
    const QPoint p = Inside(c);
    if (!c.Click(p.x(), p.y())) return nullptr;
    return qobject_cast<Dialog*>(ComponentUi().active());
  }
  // "type X": the field's whole text replaced.
  static void Type(QLineEdit* e, const QString& text) {
    // Key events are used because QLineEdit does not emit textEdited for setText, so handlers of
    // user edits would not run.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
  }
  static void Enter(QWidget* e) { QTest::keyClick(e, Qt::Key_Return); }
  // Another top-level window takes the activation from the dialog.
  void Deactivate(QWidget* dialog) {
    // The dialog is made active first, otherwise it would have no activation to lose.
    QApplication::setActiveWindow(dialog);
    QApplication::setActiveWindow(&other);
    QCoreApplication::processEvents();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      // processEvents does not carry out deleteLater, so those deletions are sent explicitly.
      // Repeating the round catches events that a deletion or handler posts in turn.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  static void CloseAll() {
    // Only ComponentDialog windows are closed; the helper window stays open.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<ComponentDialog*>(w)) w->close();
    Settle();
  }
  static int VisibleDialogs() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<ComponentDialog*>(w) && w->isVisible()) ++n;
    return n;
  }
  // Saves a picture of a dialog for inspection.
  static void Grab(QWidget* w, const QString& name) {
    w->grab().save(QString::fromStdString(TestOutputPath(name.toStdString() + ".png")));
  }

  // Declared before design, which is built with a reference to it, so that it is destroyed after
  // the design.
  DialogTestContext ctx;
  std::unique_ptr<TGenFilter> design;
  QWidget other;
};
