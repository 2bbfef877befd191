#pragma once
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "core/document/app_context.h"
#include "core/components/num_field.h"
#include "tool_picture.h"

class TComp;
class TComponentGroup;
class TComponentBase;

// The GUI side of the model's UI hooks: which window opens for which kind of
// component and request, where it appears, and the one component dialog
// that may be open at a time (the active component dialog). It also keeps
// each kind's tool-button picture, registered beside its window.
class ComponentUiRegistry {
 public:
  // What the model asked for. Click and Edit come from the schematic with a
  // point in schematic pixels; EditValue from a parameter grid at a screen
  // point.
  struct Request {
    TComponentBase& component;
    AppContext::EditAction action;
    bool valueEdit = false;  // the grid's EditValue
    QPoint click;            // screen: the mouse, or the grid cell
    QRect bounds;            // screen: the part's bounds (empty for a grid)
    QWidget* owner = nullptr;
  };
  // An opener makes the window, places it and says whether it becomes the
  // active component dialog (tracked); null when the kind has none.
  struct Opening {
    QWidget* window = nullptr;
    bool tracked = true;
  };
  using Opener = std::function<Opening(const Request&)>;

  // Replaces an earlier opener of the same type.
  void registerOpener(int typeId, Opener opener);
  // The window that edits a component's group name (EditName, every kind).
  void registerNameEditor(Opener opener) { nameEditor_ = std::move(opener); }
  // The group windows: the window for a group and request at a screen point.
  using GroupOpener = std::function<Opening(TComponentGroup&, AppContext::GroupDialog, QPoint)>;
  void registerGroupOpener(GroupOpener opener) { groupOpener_ = std::move(opener); }
  // A dotted frame around a group, in schematic pixels (the schematic draws it).
  void setFocusFrameDrawer(std::function<void(QRect)> drawer) { focusFrame_ = std::move(drawer); }
  bool contains(int typeId) const;
  // The kinds with a window, in type order.
  std::vector<int> typeIds() const;

  // The picture on the kind's tool button; replaces an earlier one. Every
  // kind with a button registers one, with or without a window.
  void registerToolPicture(int typeId, ToolPicture picture);
  // Empty for a kind that registered none.
  ToolPicture toolPicture(int typeId) const;

  // Schematic pixels to screen: through the widget the schematic registers
  // (its top-left is pixel 0,0), or a mapping of its own when it scrolls.
  void setSchematicWidget(QWidget* widget);
  void setPixelMapper(std::function<QPoint(QPoint)> mapper) { mapper_ = std::move(mapper); }
  QPoint toScreen(int x, int y) const;
  // Owner of the windows opened from the schematic (the main window).
  void setDefaultOwner(QWidget* owner) { defaultOwner_ = owner; }
  QWidget* defaultOwner() const { return defaultOwner_; }

  // The hooks. True when a window opened.
  bool open(TComponentBase& component, AppContext::EditAction action, int x, int y);
  bool openValueEditor(TComponentBase& component, QPoint screen, QWidget* owner);
  bool openGroup(TComponentGroup& group, AppContext::GroupDialog which, int x, int y);
  void showFocusFrame(QRect pixels);
  // The in-place editor of one parameter; notifies notifyTarget with (2, 1)
  // when set, else posts to the main window. Untracked, bound to the
  // parameter's component.
  // view, when set, replaces the parameter's format and display scale.
  QWidget* openParameterEditor(TComp& param, QPoint screen, double step, double bigStep,
                               EMode mode, QObject* notifyTarget, QWidget* owner,
                               const ParameterValueView& view = {});

  // The in-place editor opened last by openValueEditor or
  // openParameterEditor while it is open (its opener follows its edits).
  QWidget* lastValueEditor() const { return lastValueEditor_; }

  // The active component dialog.
  QWidget* active() const { return active_; }
  void setActive(QWidget* w);
  // Closes the active dialog and every other window bound to a part (the
  // small windows opened from it), so none outlives the design.
  void closeActive();
  // A closing dialog clears the slot only when it still holds it.
  void clearIfActive(QWidget* w);
  // Sends an update code (the optimizer's 0x200) to the active dialog.
  void postToActive(int code);

  // Windows bound to a component close, uncommitted, before it goes away.
  // Every window that edits a part is bound: the component dialogs, the
  // group windows, the name, value and parameter editors.
  void bind(QWidget* window, TComponentBase* component);
  // The part a window is bound to, or null.
  TComponentBase* boundComponent(const QWidget* window) const;
  void componentAboutToBeDestroyed(TComponentBase& component);

  // Shows an opened window; a tracked one becomes the active component
  // dialog and the one active before closes.
  void present(const Opening& opening);

  // Forgets the active dialog, bindings and mapping (tests).
  void reset();

 private:

  std::map<int, Opener> openers_;
  std::map<int, ToolPicture> toolPictures_;
  Opener nameEditor_;
  GroupOpener groupOpener_;
  std::function<void(QRect)> focusFrame_;
  std::function<QPoint(QPoint)> mapper_;
  QPointer<QWidget> defaultOwner_;
  QPointer<QWidget> active_;
  QPointer<QWidget> lastValueEditor_;
  std::vector<std::pair<QPointer<QWidget>, TComponentBase*>> bound_;
};

// The program-wide registry; RegisterAllUis (kinds/all_uis.h) fills it at
// start-up.
ComponentUiRegistry& ComponentUi();
