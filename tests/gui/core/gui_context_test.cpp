#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <vector>

#include "core/component_editor_registry.h"
#include "core/gui_context.h"
#include "core/update_event.h"
#include "recording_context.h"
#include "scripted_prompter.h"

namespace {

class UpdateReceiver : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == UpdateEvent::EventType()) {
      codes.push_back(static_cast<UpdateEvent*>(e)->code());
      return true;
    }
    return QObject::event(e);
  }
  std::vector<int> codes;
};

AppPaths TestPaths() { return AppPaths(MakeTestDir("res"), MakeTestDir("cfg"), MakeTestDir("tmp")); }

// The registry only hands the component along, so any object stands in.
struct StandIn {
  int typeId;
};
TComponentBase& AsComponent(StandIn& s) { return *reinterpret_cast<TComponentBase*>(&s); }
int TypeOfStandIn(const TComponentBase& c) { return reinterpret_cast<const StandIn&>(c).typeId; }

}  // namespace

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
  EXPECT_EQ(receiver.codes, (std::vector<int>{27, 2}));
  EXPECT_EQ(&context.prompter(), &prompter);
}

TEST(GuiContext, PostingToAGoneReceiverIsHarmless) {
  ScriptedPrompter prompter;
  auto receiver = std::make_unique<UpdateReceiver>();
  GuiContext context(TestPaths(), prompter, receiver.get(), nullptr);
  receiver.reset();
  context.postUpdate(27);
  QCoreApplication::processEvents();
}

TEST(GuiContext, ActiveComponentDialogIsClosedAndForgotten) {
  ScriptedPrompter prompter;
  GuiContext context(TestPaths(), prompter, nullptr, nullptr);
  EXPECT_FALSE(context.hasActiveComponentDialog());
  context.closeActiveComponentDialog();  // nothing open: nothing happens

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
  ComponentEditorRegistry editors;
  editors.setTypeReader(TypeOfStandIn);
  struct Call {
    void* component;
    AppContext::EditAction action;
    int x, y;
    QWidget* parent;
  };
  std::vector<Call> calls;
  editors.registerOpener(3, [&calls](TComponentBase& c, AppContext::EditAction a, int x, int y,
                                     QWidget* parent) {
    calls.push_back({&c, a, x, y, parent});
    return true;
  });

  ScriptedPrompter prompter;
  QWidget owner;
  GuiContext context(TestPaths(), prompter, nullptr, &owner, &editors);
  StandIn resistor{3}, unknown{99};
  EXPECT_TRUE(context.openComponentEditor(AsComponent(resistor), AppContext::EditAction::ShiftEdit, 120, 48));
  EXPECT_FALSE(context.openComponentEditor(AsComponent(unknown), AppContext::EditAction::Click, 0, 0));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].component, &resistor);
  EXPECT_EQ(calls[0].action, AppContext::EditAction::ShiftEdit);
  EXPECT_EQ(calls[0].x, 120);
  EXPECT_EQ(calls[0].y, 48);
  EXPECT_EQ(calls[0].parent, &owner);

  EXPECT_TRUE(editors.contains(3));
  EXPECT_FALSE(editors.contains(99));
  // Without a type reader nothing can be routed.
  ComponentEditorRegistry bare;
  bare.registerOpener(3, [](TComponentBase&, AppContext::EditAction, int, int, QWidget*) { return true; });
  EXPECT_FALSE(bare.open(AsComponent(resistor), AppContext::EditAction::Click, 0, 0, nullptr));
  EXPECT_TRUE(bare.open(3, AsComponent(resistor), AppContext::EditAction::Click, 0, 0, nullptr));
}
