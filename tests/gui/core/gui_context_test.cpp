/*
 * Exercises GuiContext and the component editor registry with small real widgets in place of the
 * application's windows. Updates travel through Qt's event queue, so the tests run the queue
 * themselves before looking at what arrived. The registry returned by ComponentUi() is shared
 * between tests; those that use it reset it first and leave nothing in it that refers to their own
 * locals. Widgets that may delete themselves are watched through QPointer.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/comp.h"
#include "core/components/component_base.h"
#include "core/component_ui_registry.h"
#include "core/dialogs/tcompdialog.h"
#include "core/document/gen_filter.h"
#include "core/gui_context.h"
#include "core/teditnum.h"
#include "core/update_event.h"
#include "recording_context.h"
#include "scripted_prompter.h"

namespace {

// Stands in for the window that receives updates and keeps their codes in order of arrival.
class UpdateReceiver : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == UpdateEvent::EventType()) {
      codes.push_back(static_cast<UpdateEvent*>(e)->code());
      // True marks the event as handled; events of other types go on to QObject.
      return true;
    }
    return QObject::event(e);
  }
  std::vector<int> codes;
};

AppPaths TestPaths() { return AppPaths(MakeTestDir("res"), MakeTestDir("cfg"), MakeTestDir("tmp")); }


}  // namespace

// The type must be the same on each call, since a receiver recognises an update by comparing
// against it.
TEST(UpdateEvent, TypeIsRegisteredOnceInTheUserRange) {
  const QEvent::Type type = UpdateEvent::EventType();
  EXPECT_GE(type, QEvent::User);
  EXPECT_LE(type, QEvent::MaxUser);
  EXPECT_EQ(UpdateEvent::EventType(), type);
  EXPECT_EQ(UpdateEvent(5).type(), type);
}

TEST(GuiContext, PostedUpdateArrivesAfterEventsAreProcessed) {
  ScriptedPrompter prompter;
  UpdateReceiver receiver;
  GuiContext context(TestPaths(), prompter, &receiver, nullptr);

  context.postUpdate(27);
  context.postUpdate(2);
  EXPECT_TRUE(receiver.codes.empty());  // posted, not sent
  QCoreApplication::processEvents();
  // Both codes arrive, in the order posted; neither replaces the other.
  EXPECT_EQ(receiver.codes, (std::vector<int>{27, 2}));
  EXPECT_EQ(&context.prompter(), &prompter);
}

TEST(GuiContext, PostingToAGoneReceiverIsHarmless) {
  ScriptedPrompter prompter;
  auto receiver = std::make_unique<UpdateReceiver>();
  GuiContext context(TestPaths(), prompter, receiver.get(), nullptr);
  // The context was given a plain pointer to the receiver, which dies here before the post. There
  // is nothing to expect below: the test passes if nothing crashes.
  receiver.reset();
  context.postUpdate(27);
  QCoreApplication::processEvents();
}

TEST(GuiContext, ActiveComponentDialogIsClosedAndForgotten) {
  ScriptedPrompter prompter;
  GuiContext context(TestPaths(), prompter, nullptr, nullptr);
  EXPECT_FALSE(context.hasActiveComponentDialog());
  context.closeActiveComponentDialog();  // nothing open: nothing happens

  // A widget on the stack without WA_DeleteOnClose is only hidden by closing, so it can still be
  // asked whether it is visible and be used again further down.
  QWidget dialog;
  dialog.show();
  context.setActiveComponentDialog(&dialog);
  EXPECT_TRUE(context.hasActiveComponentDialog());
  context.closeActiveComponentDialog();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(context.hasActiveComponentDialog());

  // A dialog clears the slot only while it holds it.
  QWidget other;
  context.setActiveComponentDialog(&dialog);
  context.clearActiveComponentDialog(&other);
  EXPECT_EQ(context.activeComponentDialog(), &dialog);
  context.clearActiveComponentDialog(&dialog);
  EXPECT_FALSE(context.hasActiveComponentDialog());

  // A deleted dialog leaves no dangling entry.
  auto* shortLived = new QWidget;
  context.setActiveComponentDialog(shortLived);
  delete shortLived;
  EXPECT_FALSE(context.hasActiveComponentDialog());
}

TEST(GuiContext, EditRequestsGoThroughTheRegistry) {
  ComponentUiRegistry& registry = ComponentUi();
  registry.reset();
  struct Call {
    void* component;
    AppContext::EditAction action;
    QPoint click;
    QWidget* owner;
  };
  std::vector<Call> calls;
  QWidget opened;
  // The call for the ground part below ends up in this opener, while the wire has none registered
  // and its request returns false.
  registry.registerOpener(3, [&](const ComponentUiRegistry::Request& r) {
    calls.push_back({&r.component, r.action, r.click, r.owner});
    // The false leaves the opened widget untracked, which is why active() is still null after the
    // call.
    return ComponentUiRegistry::Opening{&opened, false};
  });

  ScriptedPrompter prompter;
  QWidget owner;
  GuiContext context(TestPaths(), prompter, nullptr, &owner);
  RecordingContext model;
  TGenFilter design(model, false);
  // Declared after the design they are created for, so both parts are destroyed before it.
  std::unique_ptr<TComponentBase> ground(CreateComponent(CT_GND, &design));
  std::unique_ptr<TComponentBase> wire(CreateComponent(CT_WIRE, &design));
  EXPECT_TRUE(context.openComponentEditor(*ground, AppContext::EditAction::ShiftEdit, 120, 48));
  EXPECT_FALSE(context.openComponentEditor(*wire, AppContext::EditAction::Click, 0, 0));
  // Stops the test here if the count is wrong, as calls[0] would not exist when no call was made.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].component, ground.get());
  EXPECT_EQ(calls[0].action, AppContext::EditAction::ShiftEdit);
  EXPECT_EQ(calls[0].click, QPoint(120, 48));  // no schematic registered: pixels as they are
  EXPECT_EQ(calls[0].owner, &owner);
  EXPECT_EQ(registry.active(), nullptr);  // untracked

  EXPECT_TRUE(registry.contains(3));
  EXPECT_FALSE(registry.contains(99));
  // The opener holds references to calls and opened, which end with this test while the registry
  // lives on, so it is replaced by null.
  registry.registerOpener(3, nullptr);
}

// A small window that edits a part (here the in-place value editor) goes
// with the component dialog, and closes unbound when its part goes away:
// what is typed into it then writes nowhere.
TEST(GuiContext, PartEditorsCloseWithTheDialogAndBeforeTheirPart) {
  ComponentUiRegistry& registry = ComponentUi();
  registry.reset();
  RecordingContext model;
  TGenFilter design(model, false);
  std::unique_ptr<TComponentBase> part(CreateComponent(CT_RESISTOR, &design));
  // Starts at 8.0, the value expected again at the end.
  TComp value(part.get(), StepMode::TenthOfValue, "R", 8.0, 0.01, 1e6, "%1.2f", "%1.2f", "Ohm", 1.0);
  QWidget dialog;
  dialog.show();
  registry.setActive(&dialog);
  // The editor may be deleted when it closes. The QPointer then turns null, so the check after
  // closeActive() accepts either a deleted or a hidden editor.
  QPointer<QWidget> editor =
      registry.openParameterEditor(value, QPoint(), 1.01, 1.1, EMode::Multiplicative, nullptr, nullptr);
  ASSERT_TRUE(editor && editor->isVisible());
  registry.closeActive();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(!editor || !editor->isVisible());

  QPointer<TCompDialog> again = qobject_cast<TCompDialog*>(
      registry.openParameterEditor(value, QPoint(), 1.01, 1.1, EMode::Multiplicative, nullptr, nullptr));
  ASSERT_TRUE(again);
  registry.componentAboutToBeDestroyed(*part);
  EXPECT_TRUE(!again || !again->isVisible());
  // If the closed editor still exists, 47 is typed into it and committed; the value must stay at
  // 8.0 because the editor no longer belongs to the part.
  if (again) {
    again->comp()->setText("47");
    again->comp()->DoExit();
  }
  EXPECT_EQ(value.val, 8.0);
  // Deletions asked for with deleteLater() are carried out now, while the value and its part still
  // exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  registry.reset();
}
